/*
 * Turns the canvas bounds and the layout settings into the inset text area, and turns that area
 * and a scroll offset into the point the text is drawn from.
 */
#include "prompter/prompter_geometry.h"

#include <algorithm>

namespace mirovane::PrompterGeometry {

QRectF viewport(const QRectF& bounds, const PrompterSettings& settings)
{
    const ReadingLayout& layout = settings.layout;
    return QRectF(layout.marginLeft, layout.marginTop,
        std::max(bounds.width() - layout.marginLeft - layout.marginRight, 80.0),
        std::max(bounds.height() - layout.marginTop - layout.marginBottom, 80.0));
}

QPointF readingOrigin(const QRectF& viewport, const PrompterSettings& settings, double textWidth, double offset)
{
    const double position = settings.readingPosition;
    if (settings.layout.horizontal)
        return { viewport.left() + position * viewport.width() - offset,
            viewport.center().y() - settings.fontSize * 0.5 };
    // A viewport at top 20, 400 high, with position 0.25 and offset 300 gives 20 + 100 - 300 =
    // -180.
    return { viewport.center().x() - textWidth * 0.5, viewport.top() + position * viewport.height() - offset };
}

} // namespace mirovane::PrompterGeometry
