#pragma once

#include "model/text_range.h"
#include "prompter/styled_text.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <optional>

class QPainter;
class QTextLayout;

namespace mirovane {

// Attributed text laid out once, at a fixed width, in text coordinates: origin at the top-left of
// the text, y growing downwards. Shared by the stage canvas and the notch bar. Paragraphs end at
// "\n", "\r\n", "\r" and U+2029; the separator belongs to the last line of its paragraph, so
// every character offset of the string is an offset here too. A run of more than a few hundred
// characters without a break opportunity is broken where it reaches that length, so that the
// work per line stays bounded; the string itself is never changed.
//
// A width of at least `unboundedWidth` is the ticker's single endless line: each paragraph is
// set as a row of short pieces side by side (wrapping only past the width), so that neither
// Qt's fixed-point line limit nor the drawing of one huge line gets in the way.
class PrompterTextLayout {
public:
    // One laid-out line (a line fragment). `rect` takes x and width from the line's used area and
    // y and height from the whole fragment, including line and paragraph spacing.
    struct Line {
        TextRange range;
        QRectF rect;
    };

    static constexpr double unboundedWidth = 1'000'000.0;

    PrompterTextLayout(StyledText text, double width);
    ~PrompterTextLayout();
    PrompterTextLayout(const PrompterTextLayout&) = delete;
    PrompterTextLayout& operator=(const PrompterTextLayout&) = delete;

    const StyledText& text() const { return text_; }
    qsizetype length() const { return text_.string.size(); }
    double width() const { return width_; }

    // Every line fragment in text order, blank ones included.
    const QList<Line>& lines() const { return lines_; }

    // The union of the lines' used areas: its height is the text's length down the page, its
    // width the longest line.
    QRectF usedRect() const { return usedRect_; }

    // The union of the rectangles that enclose the characters of `range` (cut to the text), or a
    // zero rectangle when nothing of it is laid out.
    QRectF bounds(TextRange range) const;

    // The index of the line holding `character` (the last line for the end of the text); -1 when
    // there are no lines.
    int lineIndexForCharacter(qsizetype character) const;

    // The character of the glyph nearest `point`, when that glyph's box grown by `tolerance` on
    // every side contains the point.
    std::optional<qsizetype> characterNear(QPointF point, double tolerance) const;

    // Draws the lines that meet `clip` with the text's origin at `origin`, both in the painter's
    // current coordinates. Only those lines are touched, so the cost follows the visible text.
    void draw(QPainter& painter, QPointF origin, const QRectF& clip) const;

private:
    struct Piece;
    struct LineRef {
        int firstPiece = 0;
        int pieceCount = 1;
        int line = 0; // index of the line inside its piece's layout
    };

    void layOut();
    void layOutParagraph(
        qsizetype start, qsizetype length, qsizetype separatorLength, const ParagraphStyle& style, double& y);
    int firstLineReaching(double y) const;
    // The piece of `ref` whose extent holds the x position, or the nearest one.
    int pieceAt(const LineRef& ref, double x) const;

    StyledText text_;
    double width_ = 0;
    std::vector<std::unique_ptr<Piece>> pieces_;
    QList<Line> lines_;
    QList<LineRef> lineRefs_;
    QRectF usedRect_;
};

} // namespace mirovane
