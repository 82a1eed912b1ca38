#include "model/ring_light_spec.h"

#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {

// Limits to [low, high]; a value that is not a number takes the low end.
double limited(double value, double low, double high)
{
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, high);
}

} // namespace

RingLightSpec::Frames RingLightSpec::frames(const QRectF& rect) const
{
    const double s = limited(size, 0.2, 3.0);
    const double cx = rect.x() + rect.width() * limited(centerX, -0.5, 1.5);
    const double cy = rect.y() + rect.height() * limited(centerY, -0.5, 1.5);

    Frames result;
    if (round) {
        const double d = s * std::min(rect.width(), rect.height());
        result.outer = QRectF(cx - d / 2, cy - d / 2, d, d);
        result.radius = 0;
    } else {
        const double w = rect.width() * s;
        const double h = rect.height() * s;
        result.outer = QRectF(cx - w / 2, cy - h / 2, w, h);
        result.radius = 0.14 * std::min(w, h);
    }
    // Never thicker than half the shorter side less a point, so that a hole always remains.
    const double t = std::min(std::min(result.outer.width(), result.outer.height()) * 0.5 - 1, width);
    result.inner = QRectF(
        result.outer.x() + t, result.outer.y() + t, result.outer.width() - 2 * t, result.outer.height() - 2 * t);
    return result;
}

} // namespace mirovane
