/*
 * Supplies the glass colours, the inside border stroke and the shadow's margins as stateless
 * helpers.
 */
#include "shell/glass/glass_look.h"

#include "app/mirovane_theme.h"
#include "shell/glass/continuous_shape.h"

#include <QPainter>
#include <cmath>

namespace mirovane {

QMargins GlassLook::shadowMargins()
{
    // The downward offset moves reach from the top to the bottom: 18 and 8 give left 18, top 10,
    // right 18, bottom 26.
    const int reach = int(std::ceil(shadowBlurRadius));
    const int offset = int(std::lround(shadowOffsetY));
    return QMargins(reach, reach - offset, reach, reach + offset);
}

QColor GlassLook::material(bool reduceTransparency)
{
    QColor colour = MirovaneTheme::fallbackSolid();
    if (!reduceTransparency)
        colour.setAlphaF(float(materialOpacity));
    return colour;
}

void GlassLook::strokeInside(QPainter& painter, const QRectF& rect, double radius, double width, const QColor& colour)
{
    // A pen straddles its path, so insetting by half the width keeps the stroke within `rect`.
    const double half = width / 2;
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    if (inner.isEmpty())
        return;
    painter.strokePath(ContinuousShape::roundedRect(inner, std::max(radius - half, 0.0)), QPen(colour, width));
}

QColor GlassLook::white(double opacity)
{
    QColor colour(Qt::white);
    colour.setAlphaF(float(opacity));
    return colour;
}

} // namespace mirovane
