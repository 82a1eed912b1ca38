#pragma once

#include <QList>
#include <QRectF>

namespace mirovane {

// Where GlassSegmented puts its segments, from measured label widths; pure arithmetic, in points.
struct GlassSegmentedLayout {
    static constexpr double outerInset = 3;
    static constexpr double gap = 2;
    static constexpr double labelSpacing = 5;
    static constexpr double symbolInset = 10;
    static constexpr double textInset = 12;
    static constexpr double fontSize = 12;

    struct Segment {
        double symbolWidth = 0; // 0: no symbol
        double titleWidth = 0;
        bool showsTitle = true;
    };

    // A segment shows its title unless icon-only is on and it has a symbol.
    static bool showsTitle(bool iconOnly, bool hasSymbol) { return !(iconOnly && hasSymbol); }
    // Horizontal inset of a label: 10 for a lone symbol, 12 otherwise.
    static double inset(const Segment& segment);
    static double labelWidth(const Segment& segment);

    // The segments' rectangles left to right; the first starts at the outer inset.
    static QList<QRectF> place(const QList<Segment>& segments, double height);
    // The control's size: segments, gaps and the outer inset on both sides, at `height`.
    static QSizeF size(const QList<Segment>& segments, double height);
};

} // namespace mirovane
