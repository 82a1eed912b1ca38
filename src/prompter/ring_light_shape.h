#pragma once

#include "model/ring_light_spec.h"

#include <QPainterPath>
#include <QRectF>

namespace mirovane {

// The ring light as a path inside a rectangle: the band between its outer and inner frame
// (filled by the odd-even rule), or its outer edge alone.
struct RingLightShape {
    RingLightSpec spec;
    bool outlineOnly = false;

    QPainterPath path(const QRectF& rect) const;
};

} // namespace mirovane
