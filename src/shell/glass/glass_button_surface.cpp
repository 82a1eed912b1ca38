/*
 * Draws a round button background in two passes, a filled disc and then a border just inside its
 * edge. The small getters choose the colours and the width from the struct's fields. paint() saves
 * and restores the painter, so the caller can draw its icon on top with its own state.
 */
#include "shell/glass/glass_button_surface.h"

#include "shell/glass/glass_look.h"

#include <QPainter>

namespace mirovane {

QColor GlassButtonSurface::fill() const
{
    return prominent ? tint : GlassLook::white(0.08);
}

QColor GlassButtonSurface::border() const
{
    return ring.isValid() ? ring : GlassLook::white(0.12);
}

double GlassButtonSurface::borderWidth() const
{
    return ring.isValid() ? 1.5 : 1.0;
}

void GlassButtonSurface::paint(QPainter& painter, const QRectF& rect) const
{
    const double side = std::min(rect.width(), rect.height());
    const QRectF circle(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawEllipse(circle);
    const double width = borderWidth();
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the path moves in by half the width: 1.5 moves it by 0.75 a
    // side and the outer edge stays on the circle.
    painter.setPen(QPen(border(), width));
    painter.drawEllipse(circle.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    painter.restore();
}

} // namespace mirovane
