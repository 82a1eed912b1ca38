/*
 * Turns the prompter's settings into fonts, paragraph formats, insets and colours for the editor,
 * and finds a scale that keeps a long text within tallestDocument. For that, displayScale() calls
 * estimatedHeight() repeatedly, which scales the settings and adds up wrapped lines from character
 * widths instead of laying out the document. The estimate shares paragraph() with the real
 * formatting but repeats the heading rules by hand, so the two must change together. storageCopy()
 * stands apart and converts font sizes for saved text.
 */
#include "editor/editor_style.h"

#include "model/chapter_document.h"
#include "model/prompter_font.h"
#include "prompter/font_points.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace mirovane {

QFont EditorStyle::baseFont(const PrompterSettings& settings)
{
    // Settings count sizes in device-independent pixels, as the prompter draws them.
    return PrompterFont::baseFont(settings.fontFamily, settings.fontFace, qtPointSize(settings.fontSize));
}

QTextBlockFormat EditorStyle::paragraph(const PrompterSettings& settings, double lineHeight)
{
    QTextBlockFormat format;
    Qt::Alignment alignment = Qt::AlignLeft;
    // A horizontal layout stays left-aligned whatever the setting says, and so does an unknown
    // alignment name.
    if (!settings.layout.horizontal) {
        const QString& name = settings.layout.alignment;
        if (name == QLatin1String("center"))
            alignment = Qt::AlignHCenter;
        else if (name == QLatin1String("right"))
            alignment = Qt::AlignRight;
        else if (name == QLatin1String("justified"))
            alignment = Qt::AlignJustify;
    }
    format.setAlignment(alignment);
    if (settings.lineSpacing < 0) {
        const double fixed = std::max(lineHeight + settings.lineSpacing, settings.fontSize * 0.5);
        format.setLineHeight(fixed, QTextBlockFormat::FixedHeight);
    } else {
        format.setLineHeight(settings.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    }
    return format;
}

QTextBlockFormat EditorStyle::headingParagraph(const QTextBlockFormat& paragraph, double scale)
{
    QTextBlockFormat format = paragraph;
    // A height fixed for body text would squeeze a larger heading, so headings return to their
    // natural height.
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
        format.setLineHeight(0, QTextBlockFormat::LineDistanceHeight);
    // Together with the bottom margin this makes 14, the figure estimatedHeight() adds for each
    // heading.
    format.setTopMargin(6 * scale);
    format.setBottomMargin(8 * scale);
    return format;
}

PrompterSettings EditorStyle::displaySettings(const PrompterSettings& settings, double scale)
{
    // Only the font size and the line spacing are scaled; margins and role styles stay as they are
    // set.
    PrompterSettings shown = settings;
    shown.fontSize = settings.fontSize * scale;
    shown.lineSpacing = settings.lineSpacing * scale;
    return shown;
}

namespace {

bool endsParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Advances of the characters met so far, the wider of regular and bold.
class AdvanceTable {
public:
    AdvanceTable(const QFont& font, double tabStop)
        : m_regular(font)
        , m_bold(boldOf(font))
        , m_tabStop(tabStop)
        , m_table(0x10000, -1.f)
    {
    }

    double operator()(QChar c)
    {
        float& entry = m_table[c.unicode()];
        if (entry < 0) {
            if (c == u'\t')
                entry = float(m_tabStop);
            else if (c.isSurrogate())
                // Half of a character from some fallback font: count it as a whole square.
                entry = float(m_regular.height());
            else
                entry = float(std::max(m_regular.horizontalAdvance(c), m_bold.horizontalAdvance(c)));
        }
        return entry;
    }

private:
    static QFont boldOf(QFont font)
    {
        // A named style would take precedence over the weight, so it is cleared before bold is
        // asked for.
        font.setStyleName(QString());
        font.setWeight(QFont::Bold);
        return font;
    }

    QFontMetricsF m_regular;
    QFontMetricsF m_bold;
    double m_tabStop;
    std::vector<float> m_table;
};

// Lines of one paragraph wrapped greedily at word boundaries in `width`; `factor` scales every
// advance (a role line's size).
qsizetype wrappedLines(QStringView paragraph, double width, double factor, AdvanceTable& advance)
{
    qsizetype lines = 1;
    double x = 0;
    double word = 0;
    double widest = 0;
    qsizetype letters = 0;
    auto place = [&] {
        if (letters == 0)
            return;
        // A word at the start of a line does not open another one, even if it is too wide.
        if (x > 0 && x + word > width) {
            ++lines;
            x = 0;
        }
        if (word > width) {
            // Broken anywhere: at least one character a line, however narrow the column.
            const qsizetype perLine = std::max<qsizetype>(1, qsizetype(width / widest));
            // The line the word starts on is already counted: 25 letters at 10 a line need 3 lines
            // and add 2. The widest letter sets how many fit, so the count leans high.
            lines += (letters + perLine - 1) / perLine - 1;
            // Marks the line as full, so the next word starts a new one.
            x = width;
        } else {
            x += word;
        }
        word = 0;
        widest = 0;
        letters = 0;
    };
    for (const QChar c : paragraph) {
        const double a = advance(c) * factor;
        // A space widens the line but never wraps by itself; the next word finds the line too long
        // and moves down.
        if (c.isSpace()) {
            place();
            x += a;
        } else {
            word += a;
            widest = std::max(widest, a);
            ++letters;
        }
    }
    // The last word has no space after it to place it.
    place();
    return lines;
}

// The height of one line as the document lays it out, leading included.
double laidOutLineHeight(const QFont& font)
{
    QTextLayout layout(QStringLiteral("Xg"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    // Wide enough that the sample stays on one line, since only its height matters.
    line.setLineWidth(1e6);
    layout.endLayout();
    return std::max(line.height(), QFontMetricsF(font).lineSpacing());
}

} // namespace

double EditorStyle::estimatedHeight(
    const QString& text, const PrompterSettings& settings, double width, double scale)
{
    const PrompterSettings shown = displaySettings(settings, scale);
    const QFont font = baseFont(shown);
    const double natural = laidOutLineHeight(font);
    const QTextBlockFormat format = paragraph(shown, lineHeight(font));
    const bool fixed = format.lineHeightType() == QTextBlockFormat::FixedHeight;
    const double spacing = std::max(shown.lineSpacing, 0.0);
    const double plainLine = fixed ? format.lineHeight() : natural + spacing;
    const double noteScale = std::clamp(settings.noteStyle.scale, 0.4, 2.0);
    const double headingScale = std::clamp(settings.headingStyle.scale, 0.4, 2.0);
    // Stage directions keep a fixed line height like plain text, while headings below do not,
    // because headingParagraph() removes it.
    const double noteLine = fixed
        ? plainLine
        : std::max(natural, laidOutLineHeight(settings.noteStyle.attributes(font, 1).font())) + spacing;
    const double headingLine
        = std::max(natural, laidOutLineHeight(settings.headingStyle.attributes(font, 1).font())) + spacing;
    // Both of a heading's spaces, as if they never collapsed into their neighbours'.
    const double headingSpace = 14 * scale;
    // A column of zero or negative width would upset the line count.
    width = std::max(width, 1.0);
    AdvanceTable advance(font, 80);

    double height = 0;
    const qsizetype size = text.size();
    qsizetype start = 0;
    // The end itself counts as a start, so an empty text has one line and a text ending in a
    // newline has an empty last one.
    while (start <= size) {
        qsizetype end = start;
        while (end < size && !endsParagraph(text[end]))
            ++end;
        const QStringView paragraph = QStringView(text).mid(start, end - start);
        ScriptLine::Kind kind = ScriptLine::Kind::ordinary;
        const QStringView trimmed = paragraph.trimmed();
        // Only lines beginning with > or # are copied into a QString and classified, which spares
        // long scripts a copy for each paragraph.
        if (!trimmed.isEmpty() && (trimmed.front() == u'>' || trimmed.front() == u'#'))
            kind = ScriptLine::classify(paragraph.toString());
        switch (kind) {
        case ScriptLine::Kind::heading:
            height += double(wrappedLines(paragraph, width, headingScale, advance)) * headingLine + headingSpace;
            break;
        case ScriptLine::Kind::stageDirection:
            height += double(wrappedLines(paragraph, width, noteScale, advance)) * noteLine;
            break;
        case ScriptLine::Kind::ordinary:
            height += double(wrappedLines(paragraph, width, 1, advance)) * plainLine;
            break;
        }
        // A carriage return and newline pair is one ending; taken singly they would add an empty
        // paragraph.
        if (end < size && text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return height;
}

double EditorStyle::displayScale(const QString& text, const PrompterSettings& settings, double width)
{
    // Scales are whole multiples of 1/256, which a double holds exactly, so the comparisons with a
    // step are exact.
    constexpr double step = 1.0 / 256;
    double scale = 1;
    double height = estimatedHeight(text, settings, width, scale);
    // The height grows with the scale at a power between 1 (paragraphs of one line) and 2
    // (wrapped text); each round takes the power the last two rounds showed.
    double power = 2;
    for (int round = 0; round < 16 && height > tallestDocument && scale > step; ++round) {
        // At power 2 a text four times too tall gives 0.5 × 0.99 = 0.495, which the next line
        // rounds down to 126/256. The one percent allows for error in the prediction.
        const double wanted = scale * std::pow(tallestDocument / height, 1 / power) * 0.99;
        // Each round goes down by at least one step, so the search cannot stall and `scale / next`
        // stays above 1 for the logarithm below.
        const double next = std::max(step, std::min(scale - step, std::floor(wanted / step) * step));
        const double nextHeight = estimatedHeight(text, settings, width, next);
        // If half the scale gives a third of the height, the power is log 3 / log 2, about 1.58.
        if (nextHeight > 0 && height > nextHeight)
            power = std::clamp(std::log(height / nextHeight) / std::log(scale / next), 1.0, 2.0);
        scale = next;
        height = nextHeight;
    }
    // The search also ends at one step or after 16 rounds, so an extremely long text may still
    // exceed the limit.
    return scale;
}

double EditorStyle::lineHeight(const QFont& font)
{
    return QFontMetricsF(font).lineSpacing();
}

QSizeF EditorStyle::textInset(const PrompterSettings& settings, double width, double referenceWidth)
{
    const ReadingLayout& layout = settings.layout;
    // A negative reference width means the column is measured against `width` itself.
    const double reference = referenceWidth >= 0 ? referenceWidth : width;
    const double avail = reference - layout.marginLeft - layout.marginRight;
    const double a80 = std::max(avail, 80.0);
    const double column = layout.horizontal ? a80 : std::max(a80 * settings.textWidth, 80.0);
    const double own = std::max(width - layout.marginLeft - layout.marginRight, 80.0);
    // Centres the column in the editor's own width. With a width of 1000, side margins of 100 and
    // textWidth 0.5, the column is 400 of 800, half is 200 and the left inset 300. An editor
    // narrower than the column gets no extra inset.
    const double half = (own - std::min(own, column)) / 2;
    return { std::max(layout.marginLeft + half, 0.0), std::max(layout.marginTop + 6, 6.0) };
}

AttributedText EditorStyle::storageCopy(const AttributedText& text, double fontSize)
{
    // The lower bound keeps a font size of 0 from becoming the divisor below.
    const double base = qtPointSize(std::max(fontSize, 1.0));
    const double factor = storedBaseSize / base;
    AttributedText copy;
    text.forEachSpan([&](qsizetype start, qsizetype length, const QTextCharFormat& format) {
        // Text without formatting is copied bare, so it gains no explicit font size.
        if (format.properties().isEmpty()) {
            copy.append(text.text.mid(start, length));
            return;
        }
        QTextCharFormat stored = format;
        const double size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : base;
        // Sizes keep their ratio to the base: a run twice the base size is stored at twice
        // storedBaseSize, rounded to whole points and never below 1.
        stored.setFontPointSize(std::max(1.0, std::round(size * factor)));
        // The base font may be semibold; only the bold trait is bold to other readers of the RTF.
        if (format.hasProperty(QTextFormat::FontWeight))
            stored.setFontWeight(format.fontWeight() >= QFont::Bold ? QFont::Bold : QFont::Normal);
        copy.append(text.text.mid(start, length), stored);
    });
    return copy;
}

QColor EditorStyle::textColour(const PrompterSettings& settings)
{
    return QColor::fromRgbF(float(std::clamp(settings.textRed, 0.0, 1.0)),
        float(std::clamp(settings.textGreen, 0.0, 1.0)), float(std::clamp(settings.textBlue, 0.0, 1.0)));
}

bool EditorStyle::showsAsTextColour(const QTextCharFormat& format)
{
    // Text with no colour of its own takes the text colour, and so do gradients, patterns and
    // invalid colours.
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return true;
    const QBrush brush = format.foreground();
    if (brush.style() != Qt::SolidPattern)
        return true;
    const QColor colour = brush.color().toRgb();
    if (!colour.isValid())
        return true;
    // Near-white counts as uncoloured: 243 of 255 in each channel passes, 242 does not.
    return colour.redF() > 0.95f && colour.greenF() > 0.95f && colour.blueF() > 0.95f;
}

} // namespace mirovane
