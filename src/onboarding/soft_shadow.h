#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSizeF>

namespace mirovane {

// The blurred shadow (or glow) of a rounded rectangle of `size`, kept per size, shape, colour and
// ratio. The pixmap is larger than the rectangle by `margin()` on every side; draw it at the
// rectangle's top left minus that margin (plus the shadow's offset).
//
// Away from the corners a blurred rounded rectangle is the same column (and row) over and over, so
// one blur of a small rectangle per shape serves every larger size: its corners are copied and its
// middle repeated, pixel for pixel what a blur of the large one gives. A spotlight that grows over
// a move so costs row copies per frame, never a blur.
class SoftShadow {
public:
    static QPixmap rounded(
        QSizeF size, double corner, double blurRadius, const QColor& colour, double ratio, double strokeWidth = 0);
    static double margin(double blurRadius) { return blurRadius * 2 + 2; }

    // The same image blurred in full at this size, without reuse (what `rounded` must equal).
    static QImage blurred(
        QSizeF size, double corner, double blurRadius, const QColor& colour, double ratio, double strokeWidth = 0);
};

} // namespace mirovane
