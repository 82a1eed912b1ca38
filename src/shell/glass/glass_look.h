#pragma once

#include <QColor>
#include <QMargins>

class QPainter;
class QRectF;

namespace mirovane {

// The numbers and the shared drawing of the glass surfaces, in points. The platform's
// ultra-thin material has no counterpart a widget could draw cheaply (it would have to sample
// and blur what lies behind it), so glass is the solid theme colour made translucent.
struct GlassLook {
    // Opacity of the material stand-in over the stage.
    static constexpr double materialOpacity = 0.8;
    static constexpr double hairline = 0.7;
    // The opacity every glass piece takes while disabled.
    static constexpr double disabledOpacity = 0.45;

    // Panel shadow: black at 0.22, blur radius 18, 8 points downwards.
    static constexpr double shadowOpacity = 0.22;
    static constexpr double shadowBlurRadius = 18;
    static constexpr double shadowOffsetY = 8;
    // How far the shadow reaches beyond the panel's shape on each side.
    static QMargins shadowMargins();

    // The translucent material, or the solid theme colour under reduce transparency.
    static QColor material(bool reduceTransparency);

    // A hairline border of `width` in `colour`, drawn inside the edge of the continuous rounded
    // rectangle `rect` with corner `radius`.
    static void strokeInside(QPainter& painter, const QRectF& rect, double radius, double width, const QColor& colour);

    static QColor white(double opacity);
};

} // namespace mirovane
