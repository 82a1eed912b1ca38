#pragma once

#include <QColor>
#include <QPixmap>
#include <QSizeF>

namespace mirovane {

// The blurred shadow (or glow) of a rounded rectangle of `size`, drawn once per size, shape,
// colour and ratio and then kept. The pixmap is larger than the rectangle by `margin()` on every
// side; draw it at the rectangle's top left minus that margin (plus the shadow's offset).
class SoftShadow {
public:
    static QPixmap rounded(
        QSizeF size, double corner, double blurRadius, const QColor& colour, double ratio, double strokeWidth = 0);
    static double margin(double blurRadius) { return blurRadius * 2 + 2; }
};

} // namespace mirovane
