/*
 * Starts from the middle of the overlay, moves the card's centre next to the spotlight if there is
 * one, and clamps last, so the branches need not mind the window's edges.
 */
#include "onboarding/tour_card_placement.h"

#include <algorithm>

namespace mirovane {

QPointF tourCardCentre(double width, double height, const std::optional<QRectF>& spotlight)
{
    double x = width / 2;
    double y = height / 2;
    if (spotlight) {
        const QRectF& r = *spotlight;
        if (height > r.bottom() + 170) {
            x = r.center().x();
            y = r.bottom() + 112;
        } else if (r.top() - 170 > 0) {
            x = r.center().x();
            y = r.top() - 112;
        } else {
            y = height / 2;
            // With r.right() at 300 the centre is 508 if the window is wider than that, else it
            // goes left of the spotlight.
            x = width > r.right() + 180 + 28 ? r.right() + 180 + 28 : r.left() - 180 - 28;
        }
    }
    // In this order: a window narrower than the card puts its centre at W − 196.
    x = std::max(x, 196.0);
    y = std::max(y, 110.0);
    x = std::min(x, width - 196);
    y = std::min(y, height - 110);
    return { x, y };
}

} // namespace mirovane
