/*
 * Lays styled text out into lines that can be measured, hit-tested and drawn. The constructor does
 * the whole layout: the string is split into paragraphs and these into pieces with a QTextLayout
 * each, whose lines are then stacked downwards and recorded with their rectangles and character
 * ranges. The queries binary-search those lines, which are in order both of text and of y, and
 * reach the pieces through lineRefs_, which has one entry for each entry of lines_. A width of at
 * least unboundedWidth selects the ticker form, where pieces sit side by side in a row; smaller
 * widths wrap each paragraph.
 */
#include "prompter/prompter_text_layout.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <limits>

namespace mirovane {

// A run of text laid out by one QTextLayout: a whole paragraph, or one piece of a ticker line.
struct PrompterTextLayout::Piece {
    // Counted in the whole string. Positions inside the piece's layout start at 0, so a text
    // position is start plus the local one.
    qsizetype start = 0;
    qsizetype length = 0;
    double x = 0; // offset of a ticker piece along its line
    bool unbroken = false; // no break opportunity inside
    QList<QTextLayout::FormatRange> formats;
    QTextCharFormat endFormat; // what follows the piece (its separator) is set in
    QTextLayout layout;
};

namespace {

// Ticker pieces are cut after a blank near this many characters.
constexpr qsizetype kPieceLength = 200;
// Wider than any piece, narrower than the largest width Qt's fixed-point lines can hold.
constexpr double kPieceLineWidth = 4'000'000.0;
// Qt looks ahead to the next break opportunity for every line it makes, so a run without one
// costs time in the square of its length; longer runs end a piece (and so a line) here.
constexpr qsizetype kLongestUnbrokenRun = 500;

// The length leaves out the separator, whose own length is 0 only for the last paragraph.
struct ParagraphSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype separatorLength = 0;
    ParagraphStyle style;
};

// Returns 0 where no paragraph ends. A carriage return with its line feed counts as one separator
// of length 2, so the pair does not leave an empty paragraph in between.
qsizetype separatorLengthAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c == u'\n' || c == QChar::ParagraphSeparator)
        return 1;
    if (c == u'\r')
        return i + 1 < text.size() && text.at(i + 1) == u'\n' ? 2 : 1;
    return 0;
}

Qt::Alignment qtAlignment(ParagraphStyle::Alignment alignment)
{
    switch (alignment) {
    case ParagraphStyle::Alignment::center:
        return Qt::AlignHCenter;
    case ParagraphStyle::Alignment::right:
        return Qt::AlignRight;
    case ParagraphStyle::Alignment::justified:
        return Qt::AlignJustify;
    case ParagraphStyle::Alignment::left:
        break;
    }
    return Qt::AlignLeft;
}

// Where a ticker piece that starts at `from` ends: after the last blank before the length limit,
// else after the next blank, else at the limit (never inside a surrogate pair).
qsizetype pieceEnd(const QString& text, qsizetype from, qsizetype end)
{
    if (end - from <= kPieceLength)
        return end;
    qsizetype cut = from + kPieceLength;
    // The blank stays at the end of its piece. Going back stops at a quarter of the limit, so that
    // an early blank does not make a tiny piece: from 0, the ends 200 down to 51 are tried.
    for (qsizetype i = cut; i > from + kPieceLength / 4; --i) {
        if (text.at(i - 1).isSpace())
            return i;
    }
    for (qsizetype i = cut; i < std::min(end, from + 4 * kPieceLength); ++i) {
        if (text.at(i - 1).isSpace())
            return i;
    }
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return cut;
}

// A cut never splits a surrogate pair or parts a mark from its base.
qsizetype keptTogether(const QString& text, qsizetype cut, qsizetype floor)
{
    // Stopping at floor + 1 leaves at least one character before the cut, so the loop in
    // forcedBreaks advances even through a run of nothing but marks. The cut must lie before the
    // end of the text, since the character at it is read.
    while (cut > floor + 1
        && (text.at(cut - 1).isHighSurrogate() || text.at(cut).isLowSurrogate() || text.at(cut).isMark()))
        --cut;
    return cut;
}

// Where a piece of a paragraph begins, and whether all of it lies inside a run without a break
// opportunity, which Qt can then break anywhere without looking ahead.
struct Cut {
    qsizetype at = 0;
    bool unbroken = false;
};

// The cuts after the paragraph's first piece: inside every run of more than kLongestUnbrokenRun
// characters that offers no line break opportunity, and at the start of such a run, which could
// not have shared a line with the text before it anyway. Ordinary text is only scanned for blanks.
std::vector<Cut> forcedBreaks(const QString& text, qsizetype start, qsizetype end)
{
    std::vector<Cut> cuts;
    qsizetype run = 0;
    bool longRun = false;
    // A blank resets the count, so text with no blank-free run above the limit returns without the
    // cost of a boundary finder.
    for (qsizetype i = start; i < end && !longRun; ++i) {
        run = text.at(i).isSpace() ? 0 : run + 1;
        longRun = run > kLongestUnbrokenRun;
    }
    if (!longRun)
        return cuts;
    // The finder counts from the paragraph's start, which is why start is added to each cut. It
    // returns -1 after the last boundary, and that ends the loop.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.constData() + start, end - start);
    qsizetype previous = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        if (next - previous > kLongestUnbrokenRun) {
            if (previous > 0)
                cuts.push_back({ start + previous, true });
            else
                cuts.push_back({ start, true }); // marks the first piece; dropped below
            // With start 0, a run from 10 to 1210 gives cuts at 10, 510 and 1010. The first two
            // are marked unbroken; the last is not, because its piece has only 200 characters of
            // the run left and may go on into ordinary text.
            while (next - previous > kLongestUnbrokenRun) {
                previous = keptTogether(text, start + previous + kLongestUnbrokenRun, start + previous) - start;
                cuts.push_back({ start + previous, next - previous > kLongestUnbrokenRun });
            }
        }
        previous = next;
    }
    return cuts;
}

struct LineMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

LineMetrics metricsOf(const QTextLine& line)
{
    // A negative leading counts as 0, so it cannot shrink the line height summed from these
    // values.
    return { line.ascent(), line.descent(), std::max(0.0, double(line.leading())) };
}

} // namespace

PrompterTextLayout::PrompterTextLayout(StyledText text, double width)
    : text_(std::move(text))
    , width_(width)
{
    layOut();
}

// Defined here, where Piece is complete, because destroying the unique pointers in pieces_ needs
// the full type.
PrompterTextLayout::~PrompterTextLayout() = default;

// Expects pieces_, lines_ and lineRefs_ to be empty, as it only appends. The order of steps
// matters: styles need the paragraphs, formats need the pieces, and lines need both.
void PrompterTextLayout::layOut()
{
    const QString& string = text_.string;
    const bool unbounded = width_ >= unboundedWidth;

    // Paragraphs; an empty text still has one empty paragraph, as an empty page has one line.
    std::vector<ParagraphSpan> paragraphs;
    // The end of the string closes a paragraph too, so "a\n" gives two: one at 0 of length 1 with
    // a separator of 1, and an empty one at 2.
    for (qsizetype i = 0, start = 0;;) {
        const qsizetype separator = i < string.size() ? separatorLengthAt(string, i) : 0;
        if (i == string.size() || separator > 0) {
            paragraphs.push_back({ start, i - start, separator, text_.paragraph });
            if (i == string.size())
                break;
            i += separator;
            start = i;
        } else {
            ++i;
        }
    }
    // Finds the last paragraph that starts at or before the offset; an offset inside a separator
    // belongs to the paragraph before it.
    auto paragraphAt = [&paragraphs](qsizetype offset) {
        auto it = std::upper_bound(paragraphs.begin(), paragraphs.end(), offset,
            [](qsizetype value, const ParagraphSpan& p) { return value < p.start; });
        return std::max<qsizetype>(it - paragraphs.begin() - 1, 0);
    };
    for (const auto& [range, style] : text_.paragraphStyles) {
        for (auto p = paragraphAt(range.location); p < qsizetype(paragraphs.size()); ++p) {
            if (paragraphs[p].start >= range.end())
                break;
            // A paragraph takes the style that covers its first character. In "ab\ncd" a style on
            // characters 1 to 3 misses the first paragraph and sets the second, which starts at 3.
            // Where styles overlap, the later entry wins.
            if (range.contains(paragraphs[p].start))
                paragraphs[p].style = style;
        }
    }

    // Pieces, in text order.
    std::vector<std::pair<qsizetype, qsizetype>> paragraphPieces; // first piece, count
    for (const ParagraphSpan& paragraph : paragraphs) {
        const qsizetype first = qsizetype(pieces_.size());
        const qsizetype end = paragraph.start + paragraph.length;
        // Ticker pieces are already kept short by pieceEnd, so only wrapped paragraphs are
        // searched for long runs.
        const std::vector<Cut> cuts = unbounded ? std::vector<Cut>() : forcedBreaks(string, paragraph.start, end);
        auto cut = cuts.begin();
        bool unbroken = false;
        // A cut at the paragraph's own start only describes the first piece. It is used up here,
        // or the loop below would make a piece of length 0 from it.
        if (cut != cuts.end() && cut->at == paragraph.start)
            unbroken = (cut++)->unbroken;
        qsizetype from = paragraph.start;
        // The body runs at least once, so an empty paragraph still gets a piece and with it a
        // line.
        do {
            auto piece = std::make_unique<Piece>();
            piece->start = from;
            piece->unbroken = unbroken;
            if (unbounded) {
                piece->length = pieceEnd(string, from, end) - from;
            } else if (cut != cuts.end()) {
                piece->length = cut->at - from;
                // A cut's flag describes the piece that begins there, so it is kept for the next
                // round, after this piece has taken the old value.
                unbroken = (cut++)->unbroken;
            } else {
                piece->length = end - from;
            }
            from += piece->length;
            pieces_.push_back(std::move(piece));
        } while (from < end);
        paragraphPieces.emplace_back(first, qsizetype(pieces_.size()) - first);
    }

    auto pieceAtOffset = [this](qsizetype offset) {
        auto it = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
            [](qsizetype value, const std::unique_ptr<Piece>& p) { return value < p->start; });
        return std::max<qsizetype>(it - pieces_.begin() - 1, 0);
    };
    for (const QTextLayout::FormatRange& format : text_.formats) {
        if (format.length <= 0)
            continue;
        const qsizetype rangeEnd = qsizetype(format.start) + format.length;
        for (auto p = pieceAtOffset(format.start); p < qsizetype(pieces_.size()); ++p) {
            Piece& piece = *pieces_[p];
            if (piece.start >= rangeEnd)
                break;
            // Formats are clipped to the piece and shifted to its local positions: a format on 150
            // to 250 becomes 0 to 50 in a piece that starts at 200.
            const qsizetype from = std::max<qsizetype>(format.start, piece.start);
            const qsizetype to = std::min(rangeEnd, piece.start + piece.length);
            if (to > from)
                piece.formats.append({ int(from - piece.start), int(to - from), format.format });
            const qsizetype end = piece.start + piece.length;
            // True when the format covers the character right after the piece. Merging in list
            // order lets later formats override earlier ones.
            if (format.start <= end && end < rangeEnd)
                piece.endFormat.merge(format.format);
        }
    }

    double y = 0;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        const ParagraphSpan& paragraph = paragraphs[p];
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        // Ticker lines are laid out kPieceLineWidth wide, so centring would push the glyphs about
        // two million points to the right.
        option.setAlignment(unbounded ? Qt::AlignLeft : qtAlignment(paragraph.style.alignment));
        const auto [first, count] = paragraphPieces[p];
        for (qsizetype k = first; k < first + count; ++k) {
            Piece& piece = *pieces_[k];
            QString line = string.mid(piece.start, piece.length);
            // A line separator would be drawn as a box; it keeps its place as a blank.
            line.replace(QChar::LineSeparator, QChar::Space);
            piece.layout.setText(line);
            // An empty piece has no characters to carry a format, so its line gets its height from
            // this font.
            piece.layout.setFont(piece.endFormat.font());
            QTextOption pieceOption = option;
            if (piece.unbroken)
                pieceOption.setWrapMode(QTextOption::WrapAnywhere);
            piece.layout.setTextOption(pieceOption);
            piece.layout.setFormats(piece.formats);
            piece.layout.setCacheEnabled(true);
            piece.layout.beginLayout();
            for (QTextLine qline = piece.layout.createLine(); qline.isValid(); qline = piece.layout.createLine())
                qline.setLineWidth(unbounded ? kPieceLineWidth : width_);
            piece.layout.endLayout();
        }
        layOutParagraph(first, count, paragraph.separatorLength, paragraph.style, y);
    }

    double left = std::numeric_limits<double>::infinity();
    double right = 0;
    for (const Line& line : lines_) {
        left = std::min(left, line.rect.left());
        right = std::max(right, line.rect.right());
    }
    // The height is the full y, paragraph spacing included. Empty text reports a null rectangle
    // although it still has a line in lines_.
    usedRect_ = string.isEmpty() ? QRectF() : QRectF(left, 0, std::max(0.0, right - left), y);
}

// Gathers the lines of the paragraph's pieces into rows, then gives each row a common baseline and
// appends one entry to lines_ and one to lineRefs_, moving y down by the row's height. The layouts
// of all these pieces must be finished first.
void PrompterTextLayout::layOutParagraph(
    qsizetype firstPiece, qsizetype pieceCount, qsizetype separatorLength, const ParagraphStyle& style, double& y)
{
    // Rows of (first piece, piece count, line inside the piece): a paragraph's own lines, or
    // the ticker's pieces gathered into lines no longer than the width.
    struct Row {
        int piece;
        int count;
        int line;
    };
    QList<Row> rows;
    if (width_ < unboundedWidth) {
        for (qsizetype k = firstPiece; k < firstPiece + pieceCount; ++k) {
            for (int i = 0; i < pieces_[k]->layout.lineCount(); ++i)
                rows.append({ int(k), 1, i });
        }
    } else {
        double x = 0;
        for (qsizetype k = firstPiece; k < firstPiece + pieceCount; ++k) {
            const QTextLine qline = pieces_[k]->layout.lineAt(0);
            // Testing x > 0 keeps a piece that is wider than the whole width from opening a second
            // row while the current one is still empty.
            if (x > 0 && x + qline.naturalTextWidth() > width_) {
                x = 0;
                rows.append({ int(k), 0, 0 });
            }
            if (rows.isEmpty())
                rows.append({ int(k), 0, 0 });
            // Within a row x grows from piece to piece, which the binary search in pieceAt depends
            // on.
            pieces_[k]->x = x;
            x += qline.horizontalAdvance();
            ++rows.last().count;
        }
    }

    for (int r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        LineMetrics metrics;
        for (int k = row.piece; k < row.piece + row.count; ++k) {
            const LineMetrics m = metricsOf(pieces_[k]->layout.lineAt(row.line));
            metrics.ascent = std::max(metrics.ascent, m.ascent);
            metrics.descent = std::max(metrics.descent, m.descent);
            metrics.leading = std::max(metrics.leading, m.leading);
        }
        double content = metrics.ascent + metrics.descent + metrics.leading;
        // A limit of 0 means none, and the maximum is applied last, so it wins over a larger
        // minimum: a natural 25 with minimum 30 and maximum 28 gives 28.
        if (style.minimumLineHeight > 0)
            content = std::max(content, style.minimumLineHeight);
        if (style.maximumLineHeight > 0)
            content = std::min(content, style.maximumLineHeight);
        const bool first = r == 0;
        const bool last = r == rows.size() - 1;
        const double before = first ? style.spacingBefore : 0.0;
        // The spacing before goes to the first row and the spacing after to the last, while line
        // spacing is added below every row, the last included.
        const double height = before + content + style.lineSpacing + (last ? style.spacingAfter : 0.0);
        // Lines squeezed below their natural height keep their descent and lose room above.
        const double baseline = y + before + content - metrics.descent - metrics.leading;

        Line entry;
        double left = std::numeric_limits<double>::infinity();
        double right = 0;
        for (int k = row.piece; k < row.piece + row.count; ++k) {
            Piece& piece = *pieces_[k];
            QTextLine qline = piece.layout.lineAt(row.line);
            // Pieces with different ascents share the baseline: at baseline 135 a line with ascent
            // 20 starts at 115 and one with ascent 12 at 123. The y is stored in the line itself,
            // so drawing adds only the origin and the piece's x.
            qline.setPosition(QPointF(0, baseline - qline.ascent()));
            const QRectF natural = qline.naturalTextRect();
            // Pieces without visible width do not stretch the row, but the first one always
            // counts, so that left does not stay infinite.
            if (natural.width() > 0 || k == row.piece) {
                left = std::min(left, piece.x + natural.x());
                right = std::max(right, piece.x + natural.x() + natural.width());
            }
        }
        const Piece& head = *pieces_[row.piece];
        const Piece& tail = *pieces_[row.piece + row.count - 1];
        const QTextLine headLine = head.layout.lineAt(row.line);
        const QTextLine tailLine = tail.layout.lineAt(row.line);
        entry.range.location = head.start + headLine.textStart();
        // The last row takes in the separator, so the line ranges follow each other without gaps:
        // "ab\ncd" gives 0 to 3 and 3 to 5.
        entry.range.length = tail.start + tailLine.textStart() + tailLine.textLength() - entry.range.location
            + (last ? separatorLength : 0);
        entry.rect = QRectF(left, y, std::max(0.0, right - left), height);
        lines_.append(entry);
        lineRefs_.append({ row.piece, row.count, row.line });
        y += height;
    }
}

// Finds the last piece in the row that starts at or before x, or the row's first piece when x lies
// to the left of it.
int PrompterTextLayout::pieceAt(const LineRef& ref, double x) const
{
    auto begin = pieces_.begin() + ref.firstPiece;
    auto end = begin + ref.pieceCount;
    auto it
        = std::upper_bound(begin, end, x, [](double value, const std::unique_ptr<Piece>& p) { return value < p->x; });
    return int(std::max<qsizetype>(it - pieces_.begin() - 1, ref.firstPiece));
}

// Unites the range's parts on all its lines into one rectangle, which is why drawHighlights asks
// line by line for the read text. Ends outside the text are clamped, and an empty range gives a
// null rectangle.
QRectF PrompterTextLayout::bounds(TextRange range) const
{
    const qsizetype from = std::clamp<qsizetype>(range.location, 0, length());
    const qsizetype to = std::clamp<qsizetype>(range.end(), 0, length());
    if (to <= from || lines_.isEmpty())
        return {};
    QRectF united;
    for (int index = std::max(lineIndexForCharacter(from), 0); index < lines_.size(); ++index) {
        const Line& line = lines_[index];
        if (line.range.location >= to)
            break;
        const LineRef& ref = lineRefs_[index];
        for (int k = ref.firstPiece; k < ref.firstPiece + ref.pieceCount; ++k) {
            const Piece& piece = *pieces_[k];
            const QTextLine qline = piece.layout.lineAt(ref.line);
            const qsizetype lineStart = piece.start + qline.textStart();
            const qsizetype lineEnd = lineStart + qline.textLength();
            const bool tail = k == ref.firstPiece + ref.pieceCount - 1;
            // The separator belongs to the tail of its line and encloses a sliver at its end.
            const qsizetype a = std::max(from, lineStart);
            const qsizetype b = std::min(to, tail ? line.range.end() : lineEnd);
            if (b <= a)
                continue;
            // Both ends are held to the line's own text, so a range holding only the separator
            // gives a rectangle of width 0 that still has the line's height and therefore is not
            // null.
            const double x1 = piece.x + qline.cursorToX(int(std::min(a, lineEnd) - piece.start));
            const double x2 = piece.x + qline.cursorToX(int(std::min(b, lineEnd) - piece.start));
            // In right-to-left text the later cursor position lies further left, hence the minimum
            // and the absolute difference.
            const QRectF rect(std::min(x1, x2), line.rect.y(), std::abs(x2 - x1), line.rect.height());
            united = united.isNull() ? rect : united.united(rect);
        }
    }
    return united.isNull() ? QRectF() : united;
}

int PrompterTextLayout::lineIndexForCharacter(qsizetype character) const
{
    if (lines_.isEmpty())
        return -1;
    auto it = std::upper_bound(lines_.begin(), lines_.end(), character,
        [](qsizetype value, const Line& line) { return value < line.range.location; });
    return int(std::max<qsizetype>(it - lines_.begin() - 1, 0));
}

// Finds the first line whose bottom is at or below y; the result equals the number of lines when y
// is below them all, so callers must check it before indexing.
int PrompterTextLayout::firstLineReaching(double y) const
{
    auto it = std::lower_bound(
        lines_.begin(), lines_.end(), y, [](const Line& line, double value) { return line.rect.bottom() < value; });
    return int(it - lines_.begin());
}

std::optional<qsizetype> PrompterTextLayout::characterNear(QPointF point, double tolerance) const
{
    if (lines_.isEmpty() || text_.string.isEmpty())
        return std::nullopt;
    int index = std::min(firstLineReaching(point.y()), int(lines_.size()) - 1);
    // For a point between two lines the nearer one is taken, and the lower one on a tie.
    if (index > 0 && point.y() < lines_[index].rect.top()
        && lines_[index].rect.top() - point.y() > point.y() - lines_[index - 1].rect.bottom())
        --index;
    const LineRef& ref = lineRefs_[index];
    const Piece& piece = *pieces_[pieceAt(ref, point.x())];
    const QTextLine qline = piece.layout.lineAt(ref.line);
    // An empty line has no character to return, and the clamp below needs first to be no greater
    // than last.
    if (qline.textLength() <= 0)
        return std::nullopt;
    const int first = qline.textStart();
    const int last = first + qline.textLength() - 1;
    const int local = std::clamp(qline.xToCursor(point.x() - piece.x, QTextLine::CursorOnCharacter), first, last);
    const double x1 = piece.x + qline.cursorToX(local);
    const double x2 = piece.x + qline.cursorToX(local + 1);
    const QRectF& rect = lines_[index].rect;
    const QRectF glyph(std::min(x1, x2), rect.y(), std::abs(x2 - x1), rect.height());
    // Clamping has turned a point beyond the line's end into its last character, so the distance
    // is checked here. A glyph from 10 to 18 with a tolerance of 4 accepts x = 21 but not 23.
    if (!glyph.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point))
        return std::nullopt;
    return piece.start + local;
}

void PrompterTextLayout::draw(QPainter& painter, QPointF origin, const QRectF& clip) const
{
    // The clip is in the painter's coordinates and the lines are in the text's, so the origin is
    // subtracted. Starting at the first line that reaches the clip and stopping below it keeps the
    // cost to the lines in view.
    for (int index = firstLineReaching(clip.top() - origin.y()); index < lines_.size(); ++index) {
        const Line& line = lines_[index];
        const QRectF placed = line.rect.translated(origin);
        if (placed.top() > clip.bottom())
            break;
        if (line.range.length == 0 || placed.right() < clip.left() || placed.left() > clip.right())
            continue;
        const LineRef& ref = lineRefs_[index];
        // In a long ticker row, drawing starts with the piece under the clip's left edge and ends
        // at the first one beyond its right edge.
        const int first = ref.pieceCount > 1 ? pieceAt(ref, clip.left() - origin.x()) : ref.firstPiece;
        for (int k = first; k < ref.firstPiece + ref.pieceCount; ++k) {
            const Piece& piece = *pieces_[k];
            if (piece.x + origin.x() > clip.right())
                break;
            piece.layout.lineAt(ref.line).draw(&painter, origin + QPointF(piece.x, 0));
        }
    }
}

} // namespace mirovane
