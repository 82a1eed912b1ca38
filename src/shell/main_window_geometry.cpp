/*
 * Turns the edge, the column switches, the editing mode and the size into rectangles, in one pass
 * that keeps no state between calls. A horizontal bar first cuts the workspace down. Visible
 * columns then take its sides, a rail stands just inside them, and the editor fills what the
 * reserves leave. Rectangles of parts that are off stay default and so empty.
 */
#include "shell/main_window_geometry.h"

namespace mirovane {

MainWindowGeometry MainWindowGeometry::compute(const Inputs& in)
{
    MainWindowGeometry g;
    const bool vertical = in.edge == StudioEdge::left || in.edge == StudioEdge::right;
    g.railReserve = vertical ? railWidth + padding : 0;
    g.leftReserve
        = (in.scriptsVisible ? scriptsWidth + padding : 0) + (in.edge == StudioEdge::left ? g.railReserve : 0);
    g.rightReserve
        = (in.inspectorVisible ? inspectorWidth + padding : 0) + (in.edge == StudioEdge::right ? g.railReserve : 0);
    g.stageTopInset = in.edge == StudioEdge::top ? 80 : 52;
    g.stageBottomInset = in.edge == StudioEdge::bottom ? 80 : 14;

    const QRect content(QPoint(0, 0), in.size);
    const QRect inner = content.adjusted(padding, safeTop + padding, -padding, -padding);
    g.workspace = inner;
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 and - 1. At 1200 x 800
    // the bar starts at 734 and the workspace ends at row 719, which leaves 14 rows free.
    if (in.edge == StudioEdge::bottom) {
        g.bar = QRect(inner.left(), inner.bottom() + 1 - barHeight, inner.width(), barHeight);
        g.workspace.setBottom(g.bar.top() - padding - 1);
    } else if (in.edge == StudioEdge::top) {
        g.bar = QRect(inner.left(), inner.top(), inner.width(), barHeight);
        g.workspace.setTop(g.bar.bottom() + 1 + padding);
    }

    // The column row starts 34 below the workspace's top, clear of the top bar, unless the bar
    // itself is at the top.
    const int rowTop = g.workspace.top() + (in.edge == StudioEdge::top ? 0 : 34);
    // A very low window gives an empty row, not a negative height.
    const int rowHeight = std::max(0, g.workspace.bottom() + 1 - rowTop);
    int left = g.workspace.left();
    if (in.scriptsVisible) {
        g.scripts = QRect(left, rowTop, scriptsWidth, rowHeight);
        left += scriptsWidth + padding;
    }
    int right = g.workspace.right() + 1;
    if (in.inspectorVisible) {
        g.inspector = QRect(right - inspectorWidth, rowTop, inspectorWidth, rowHeight);
        right -= inspectorWidth + padding;
    }
    if (in.edge == StudioEdge::left)
        g.rail = QRect(left, rowTop, railWidth, rowHeight);
    else if (in.edge == StudioEdge::right)
        g.rail = QRect(right - railWidth, rowTop, railWidth, rowHeight);

    if (in.editing) {
        g.editor = QRect(g.workspace.left() + g.leftReserve, g.workspace.top(),
            std::max(0, g.workspace.width() - g.leftReserve - g.rightReserve), g.workspace.height());
        // Ignores the reserves, so showing a column does not change the width the text measures
        // against.
        g.editorReferenceWidth = g.workspace.width();
    }
    if (in.edge == StudioEdge::top)
        g.topFade = QRect(0, 0, in.size.width(), fadeHeight);
    if (in.edge == StudioEdge::bottom)
        g.bottomFade = QRect(0, in.size.height() - fadeHeight, in.size.width(), fadeHeight);
    g.topBar = QRect(0, 0, in.size.width(), topBarHeight);
    return g;
}

} // namespace mirovane
