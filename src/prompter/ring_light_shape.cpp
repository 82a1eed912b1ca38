/*
 * Builds the ring's path from the spec's frames, as ellipses or rounded rectangles.
 */
#include "prompter/ring_light_shape.h"

#include <algorithm>

namespace mirovane {

QPainterPath RingLightShape::path(const QRectF& rect) const
{
    const RingLightSpec::Frames frames = spec.frames(rect);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (spec.round) {
        path.addEllipse(frames.outer);
        if (!outlineOnly)
            path.addEllipse(frames.inner);
        return path;
    }
    path.addRoundedRect(frames.outer, frames.radius, frames.radius);
    if (!outlineOnly) {
        // The inner radius is capped at half the shorter side: radius 20 in a 100 by 30 frame
        // becomes 15.
        const double inner = std::min(frames.radius, std::min(frames.inner.width(), frames.inner.height()) * 0.5);
        path.addRoundedRect(frames.inner, inner, inner);
    }
    return path;
}

} // namespace mirovane
