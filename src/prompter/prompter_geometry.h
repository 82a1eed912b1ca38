#pragma once

#include "model/prompter_settings.h"

#include <QPointF>
#include <QRectF>

namespace mirovane {

// Where the prompter canvas puts things, in its own coordinates (y grows downwards).
namespace PrompterGeometry {

// The area inside the layout margins, at least 80 × 80 points.
QRectF viewport(const QRectF& bounds, const PrompterSettings& settings);

// The point the text's origin is drawn at, so that the text point at `offset` along the reading
// direction sits on the reading line; `textWidth` is the laid-out column width.
QPointF readingOrigin(const QRectF& viewport, const PrompterSettings& settings, double textWidth, double offset);

} // namespace PrompterGeometry

} // namespace mirovane
