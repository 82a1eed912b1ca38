#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace mirovane {

// The circular glass surface behind a button: `tint` filled when prominent, else white at 0.08;
// a 1.5 pt border of `ring` when given, else a 1 pt border of white at 0.12. Any button may draw
// it under its label; GlassIconButton does.
struct GlassButtonSurface {
    bool prominent = false;
    QColor tint;
    // Invalid: no ring.
    QColor ring;

    QColor fill() const;
    QColor border() const;
    double borderWidth() const;

    // Draws the surface into the circle inscribed in `rect`.
    void paint(QPainter& painter, const QRectF& rect) const;
};

} // namespace mirovane
