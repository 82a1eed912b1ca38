/*
 * Turns measured symbol and title widths into segment rectangles and a control size; place() and
 * size() both build on labelWidth() with the same gap and outer inset, so the last rectangle ends
 * one outer inset short of size()'s width.
 */
#include "shell/glass/glass_segmented_layout.h"

#include <algorithm>

namespace mirovane {

double GlassSegmentedLayout::inset(const Segment& segment)
{
    return (segment.symbolWidth > 0 && !segment.showsTitle) ? symbolInset : textInset;
}

double GlassSegmentedLayout::labelWidth(const Segment& segment)
{
    double width = 0;
    if (segment.symbolWidth > 0)
        width += segment.symbolWidth;
    if (segment.showsTitle) {
        if (width > 0)
            width += labelSpacing;
        width += segment.titleWidth;
    }
    // A 14-wide symbol with a 30-wide title measures 14 + 5 + 30 + 2 × 12 = 73.
    return width + 2 * inset(segment);
}

QList<QRectF> GlassSegmentedLayout::place(const QList<Segment>& segments, double height)
{
    QList<QRectF> rects;
    rects.reserve(segments.size());
    const double segmentHeight = std::max(height - 2 * outerInset, 0.0);
    double x = outerInset;
    for (const Segment& segment : segments) {
        const double width = labelWidth(segment);
        rects.append(QRectF(x, outerInset, width, segmentHeight));
        x += width + gap;
    }
    return rects;
}

QSizeF GlassSegmentedLayout::size(const QList<Segment>& segments, double height)
{
    double width = 2 * outerInset;
    for (const Segment& segment : segments)
        width += labelWidth(segment);
    // Without segments the gap count would be −1 and take 2 off the width.
    if (!segments.isEmpty())
        width += gap * double(segments.size() - 1);
    return QSizeF(width, height);
}

} // namespace mirovane
