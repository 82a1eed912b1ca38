#pragma once

#include <QPainterPath>
#include <QRectF>

namespace mirovane {

// Rounded rectangles and capsules with continuous corners: each corner is a superellipse arc that
// starts further along the edge than a circular arc of the same radius and meets the edge
// without a jump in curvature, cutting the diagonal as deep as the circle would. Paths are made
// once per size and radius and then moved into place.
struct ContinuousShape {
    static QPainterPath roundedRect(const QRectF& rect, double radius);
    static QPainterPath capsule(const QRectF& rect);

    // How far along each edge a corner of `radius` reaches in a rectangle of `size`.
    static double cornerExtent(const QSizeF& size, double radius);
};

} // namespace mirovane
