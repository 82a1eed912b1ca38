/*
 * Draws the notch bar's closed outline, running clockwise from the top left corner, with a radius
 * that follows the bar's height.
 */
#include "prompter/notch_silhouette.h"

#include <algorithm>

namespace mirovane {

double NotchSilhouette::radius(double height)
{
    // A third of the height, up to the maximum: a height of 30 gives at most 10.
    return std::min(height / 3.0, maximumRadius);
}

QPainterPath NotchSilhouette::path(const QRectF& r)
{
    const double radius = NotchSilhouette::radius(r.height());
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.top());
    // The ear curves inwards, so below it the body is narrower than the rectangle by one ear on
    // each side.
    path.quadTo(QPointF(r.right() - ear, r.top()), QPointF(r.right() - ear, r.top() + ear));
    path.lineTo(r.right() - ear, r.bottom() - radius);
    path.quadTo(QPointF(r.right() - ear, r.bottom()), QPointF(r.right() - ear - radius, r.bottom()));
    path.lineTo(r.left() + ear + radius, r.bottom());
    path.quadTo(QPointF(r.left() + ear, r.bottom()), QPointF(r.left() + ear, r.bottom() - radius));
    path.lineTo(r.left() + ear, r.top() + ear);
    path.quadTo(QPointF(r.left() + ear, r.top()), QPointF(r.left(), r.top()));
    path.closeSubpath();
    return path;
}

}  // namespace mirovane
