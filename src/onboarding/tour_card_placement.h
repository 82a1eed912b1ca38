#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

namespace mirovane {

// Where the tour's explanation card (360 points wide) has its centre in an overlay of W × H:
// below the spotlight when there is room, else above, else beside it, clamped into the window.
QPointF tourCardCentre(double width, double height, const std::optional<QRectF>& spotlight);

} // namespace mirovane
