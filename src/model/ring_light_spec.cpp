/*
 * Computes the outer and inner outlines of a ring light inside a rectangle, limiting size and
 * centre on the way and leaving the stored values alone.
 */
#include "model/ring_light_spec.h"

#include "model/nan_safe_clamp.h"

#include <algorithm>

namespace mirovane {

RingLightSpec::Frames RingLightSpec::frames(const QRectF& rect) const
{
    const double s = nanSafeClamp(size, 0.2, 3.0);
    const double cx = rect.x() + rect.width() * nanSafeClamp(centerX, -0.5, 1.5);
    const double cy = rect.y() + rect.height() * nanSafeClamp(centerY, -0.5, 1.5);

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
    // With the default values in a 200 x 100 rect, d is 92 and t is min(45, 120) = 45, which
    // leaves a hole of 2 x 2.
    result.inner = QRectF(
        result.outer.x() + t, result.outer.y() + t, result.outer.width() - 2 * t, result.outer.height() - 2 * t);
    return result;
}

} // namespace mirovane
