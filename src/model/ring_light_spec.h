#pragma once

#include <QRectF>

namespace mirovane {

// Ring-light geometry; frames() applies the limits, the record itself keeps what it was given.
struct RingLightSpec {
    double size = 0.92;
    double width = 120.0;
    bool round = true;
    double brightness = 1.0;
    double centerX = 0.5;
    double centerY = 0.5;

    struct Frames {
        QRectF outer;
        QRectF inner;
        double radius = 0.0;
    };

    Frames frames(const QRectF& rect) const;

    bool operator==(const RingLightSpec&) const = default;
};

} // namespace mirovane
