#pragma once

#include <QPainterPath>
#include <QRectF>

namespace mirovane {

// The outline of the notch bar: a tab 24 points narrower than its rectangle with rounded bottom
// corners, whose top corners flare out into concave 12-point ears that meet the top edge at the
// full width, so the bar looks as if it grew out of the screen's edge.
struct NotchSilhouette {
    static constexpr double ear = 12;
    static constexpr double maximumRadius = 22;

    // The bottom corner radius for a rectangle of this height.
    static double radius(double height);
    static QPainterPath path(const QRectF& rect);
};

} // namespace mirovane
