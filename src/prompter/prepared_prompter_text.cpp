/*
 * Turns a chapter document and the prompter settings into a laid-out text and the positions
 * measured on it. prepare() compares its inputs with cached copies and, on a difference, stores
 * them and calls build(), which collects the formats (base, rich text, headings), lays the string
 * out and reads line and chapter positions from the result. The caches must be filled before
 * build() runs, because it and applyRichText() read them. Words, formats and positions share the
 * document's character offsets, so characters may be replaced one for one but not inserted or
 * removed.
 */
#include "prompter/prepared_prompter_text.h"

#include "model/error.h"
#include "model/prompter_font.h"
#include "model/rich_script.h"
#include "model/rtf_reader.h"
#include "prompter/font_points.h"

#include <QColor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QStringView>
#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {

// The ticker ignores the alignment setting: centred or right-aligned in its huge layout width, the
// text would start millions of units from the origin. Unknown names fall back to left.
ParagraphStyle::Alignment alignmentFor(const ReadingLayout& layout)
{
    if (layout.horizontal)
        return ParagraphStyle::Alignment::left;
    if (layout.alignment == QLatin1String("center"))
        return ParagraphStyle::Alignment::center;
    if (layout.alignment == QLatin1String("right"))
        return ParagraphStyle::Alignment::right;
    if (layout.alignment == QLatin1String("justified"))
        return ParagraphStyle::Alignment::justified;
    return ParagraphStyle::Alignment::left;
}

QColor textColor(const PrompterSettings& settings)
{
    // NaN is caught first because std::clamp would hand it through unchanged.
    auto unit = [](double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(settings.textRed)), float(unit(settings.textGreen)),
        float(unit(settings.textBlue)), float(unit(settings.textOpacity)));
}

// Equal rich texts are usually one shared buffer; comparing the bytes is the exception.
bool sameBytes(const std::optional<QByteArray>& a, const std::optional<QByteArray>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return (a->constData() == b->constData() && a->size() == b->size()) || *a == *b;
}

bool isLabelColor(const QColor& color)
{
    const QPalette palette = QGuiApplication::palette();
    return color == palette.color(QPalette::WindowText) || color == palette.color(QPalette::Text);
}

// The script's RTF in reading form, through the model's codec.
std::optional<RichTextRuns> renderRtf(const QByteArray& rtf)
{
    // An Error from the codec means no rich text, so the script keeps its base formatting; other
    // exceptions pass through.
    try {
        AttributedText rendered = RichScript::rendered(RtfReader::read(rtf));
        return RichTextRuns { std::move(rendered.text), std::move(rendered.runs) };
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace

// These copies are what prepare() compares. A setting that build() starts to read has to be added
// here too, or changing it would leave the old layout in place.
PreparedPrompterText::LayoutSettings::LayoutSettings(const PrompterSettings& settings)
    : horizontal(settings.layout.horizontal)
    , alignment(settings.layout.alignment)
    , textWidth(settings.textWidth)
    , fontSize(settings.fontSize)
    , fontFamily(settings.fontFamily)
    , fontFace(settings.fontFace)
    , lineSpacing(settings.lineSpacing)
    , textRed(settings.textRed)
    , textGreen(settings.textGreen)
    , textBlue(settings.textBlue)
    , textOpacity(settings.textOpacity)
    , headingStyle(settings.headingStyle)
    , showChapterHeadings(settings.showChapterHeadings)
{
}

PreparedPrompterText::PreparedPrompterText(RichTextRenderer richRenderer)
    : richRenderer_(richRenderer ? std::move(richRenderer) : RichTextRenderer(renderRtf))
{
}

QFont PreparedPrompterText::baseFont(const PrompterSettings& settings)
{
    return PrompterFont::baseFont(settings.fontFamily, settings.fontFace, qtPointSize(settings.fontSize));
}

double PreparedPrompterText::defaultLineHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent() + std::max(0.0, metrics.leading());
}

double PreparedPrompterText::layoutWidth(const PrompterSettings& settings, double viewportWidth)
{
    // Independent of the viewport, so resizing the window alone does not rebuild the ticker.
    if (settings.layout.horizontal)
        return horizontalWidth;
    // A viewport of 1000 with a textWidth of 0.8 gives 800; a very narrow one stops at 80.
    return std::max(viewportWidth * settings.textWidth, 80.0);
}

bool PreparedPrompterText::prepare(const PrompterSettings& settings, const ChapterDocument& document,
    const std::optional<QByteArray>& richText, double viewportWidth)
{
    const double width = layoutWidth(settings, viewportWidth);
    // The first call counts as a change even when the document equals the default-constructed
    // cache, so the words are tokenized at least once.
    const bool documentChanged = !(document == cachedDocument_) || builds_ == 0;
    if (!documentChanged && sameBytes(richText, cachedRich_) && cachedSettings_
        && *cachedSettings_ == LayoutSettings(settings) && width == cachedWidth_)
        return false;

    // The words depend only on the text and its headings, so a new font or width keeps them.
    if (documentChanged)
        followWords_ = SpeechFollower::tokenize(document.text, document.headingRanges);
    cachedRich_ = richText;
    cachedDocument_ = document;
    cachedSettings_.emplace(settings);
    cachedWidth_ = width;
    build(settings, document, richText);
    ++builds_;
    return true;
}

void PreparedPrompterText::build(
    const PrompterSettings& settings, const ChapterDocument& document, const std::optional<QByteArray>& richText)
{
    const bool horizontal = settings.layout.horizontal;
    const QFont font = baseFont(settings);
    const double points = fontPoints(font);

    ParagraphStyle paragraph;
    paragraph.lineSpacing = std::max(settings.lineSpacing, 0.0);
    paragraph.alignment = alignmentFor(settings.layout);
    // Negative spacing becomes a fixed line height, with equal minimum and maximum. With a natural
    // height of 48 at 40 points, a spacing of -10 gives 38, while -40 would give 8 and is raised
    // to half the points, 20.
    if (settings.lineSpacing < 0) {
        const double height = std::max(defaultLineHeight(font) + settings.lineSpacing, points * 0.5);
        paragraph.minimumLineHeight = height;
        paragraph.maximumLineHeight = height;
    }

    attributed_ = StyledText();
    attributed_.string = document.text;
    if (horizontal) {
        // The ticker is one line; blanks keep every offset where it was.
        for (QChar& c : attributed_.string) {
            if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator)
                c = QChar::Space;
        }
    }
    attributed_.paragraph = paragraph;

    QTextCharFormat base;
    base.setFont(font, QTextCharFormat::FontPropertiesAll);
    base.setForeground(textColor(settings));
    attributed_.formats.append({ 0, int(attributed_.string.size()), base });

    if (richText && richRenderer_)
        applyRichText(*richText, font, settings);

    for (const TextRange& range : document.headingRanges) {
        QTextCharFormat heading = settings.headingStyle.attributes(font, settings.textOpacity);
        // Hidden headings keep their characters, since removing them would shift every later
        // offset. They shrink to a quarter of the base size, at least 4 points, and turn
        // transparent: 40 points become 10.
        if (!settings.showChapterHeadings) {
            QFont small = font;
            setFontPoints(small, std::max(points * 0.25, 4.0));
            heading.setFont(small, QTextCharFormat::FontPropertiesAll);
            heading.setForeground(Qt::transparent);
            heading.setBackground(Qt::transparent);
        }
        attributed_.formats.append({ int(range.location), int(range.length), heading });
        ParagraphStyle headingParagraph = paragraph;
        // Takes back the fixed height that negative spacing put into the copied paragraph, as it
        // was computed for the body font.
        headingParagraph.minimumLineHeight = 0;
        headingParagraph.maximumLineHeight = 0;
        headingParagraph.spacingBefore = 6;
        headingParagraph.spacingAfter = 8;
        attributed_.paragraphStyles.append({ range, headingParagraph });
    }

    textLayout_ = std::make_shared<const PrompterTextLayout>(attributed_, horizontal ? horizontalWidth : cachedWidth_);
    const QRectF used = textLayout_->usedRect();
    // The height means the extent along the reading direction, which on the ticker is the used
    // width.
    textHeight_ = horizontal ? used.width() : used.height();

    linePositions_.clear();
    scrollPlanLines_.clear();
    for (const PrompterTextLayout::Line& line : textLayout_->lines()) {
        const QStringView text = QStringView(attributed_.string).mid(line.range.location, line.range.length);
        // Blank lines are left out of both lists, so an index means the same line in each.
        if (text.trimmed().isEmpty())
            continue;
        linePositions_.append({ line.range, line.rect });
        scrollPlanLines_.append({ line.range, line.rect.top() });
    }

    chapterPositions_.clear();
    const qsizetype length = attributed_.string.size();
    for (const Chapter& chapter : document.chapters) {
        const qsizetype s = chapter.start;
        double position = 0;
        if (length > 0) {
            if (horizontal) {
                // A chapter starting at or past the end gets an empty range instead of one
                // reaching beyond the text.
                const qsizetype count = std::clamp<qsizetype>(length - s, 0, 1);
                position = textLayout_->bounds({ s, count }).left();
            } else {
                // A start at the very end is measured on the last character: with 100 characters,
                // start 100 looks up the line of character 99.
                const qsizetype character = std::min(std::max<qsizetype>(length - 1, 0), s);
                const int index = textLayout_->lineIndexForCharacter(character);
                position = index >= 0 ? textLayout_->lines()[index].rect.top() : 0;
            }
        }
        // Each chapter gets an entry, even in an empty text, so indices here match those of
        // document.chapters.
        chapterPositions_.append({ s, position });
    }
}

void PreparedPrompterText::applyRichText(const QByteArray& rtf, const QFont& baseFont, const PrompterSettings& settings)
{
    // The spelling is compared with the cached document text and not with attributed_.string,
    // where the ticker has already turned line breaks into spaces.
    const std::optional<RichTextRuns> rich = richRenderer_(rtf);
    // The runs are trusted only when they spell exactly the reading text, so that every offset
    // of the document applies to them.
    if (!rich || rich->text != cachedDocument_.text)
        return;
    const int length = int(attributed_.string.size());
    const double points = fontPoints(baseFont);
    for (const QTextLayout::FormatRange& run : rich->runs) {
        // Runs are cut to the text: in 100 characters, a run at 95 of length 10 covers 95 to 100.
        // Runs left empty are skipped.
        const int start = std::clamp(run.start, 0, length);
        const int end = std::clamp(run.start + run.length, start, length);
        if (end <= start)
            continue;
        const QTextCharFormat& source = run.format;
        QTextCharFormat format;
        if (source.hasProperty(QTextFormat::FontPointSize) || source.hasProperty(QTextFormat::FontWeight)
            || source.hasProperty(QTextFormat::FontItalic) || source.hasProperty(QTextFormat::FontFamilies)) {
            QFont font = baseFont;
            // A run takes its family from the base font and changes only weight, slant and size.
            // Semibold and heavier runs become at least bold, and a base font that is heavier
            // still keeps its weight.
            if (source.fontWeight() >= QFont::DemiBold)
                font.setWeight(std::max(font.weight(), QFont::Bold));
            if (source.fontItalic())
                font.setItalic(true);
            const double richPoints = source.hasProperty(QTextFormat::FontPointSize) ? source.fontPointSize() : 15.0;
            // Sizes scale relative to 15 points, which maps to the base size: with a 40-point
            // base, a run of 30 points becomes 80, and a run without a size stays at 40.
            setFontPoints(font, richPoints * points / 15.0);
            format.setFont(font, QTextCharFormat::FontPropertiesAll);
        }
        if (source.hasProperty(QTextFormat::TextUnderlineStyle))
            format.setUnderlineStyle(source.underlineStyle());
        if (source.hasProperty(QTextFormat::FontStrikeOut))
            format.setFontStrikeOut(source.fontStrikeOut());
        if (source.hasProperty(QTextFormat::BackgroundBrush))
            format.setBackground(source.background());
        if (source.hasProperty(QTextFormat::ForegroundBrush)) {
            QColor color = source.foreground().color().toRgb();
            // Label colours and near-white, with each channel above 0.95 (243 of 255 and up), are
            // dropped so that the prompter's own text colour stays. Other colours are kept but
            // take the prompter's opacity.
            const bool nearlyWhite = color.redF() > 0.95f && color.greenF() > 0.95f && color.blueF() > 0.95f;
            if (color.isValid() && !isLabelColor(source.foreground().color()) && !nearlyWhite) {
                color.setAlphaF(float(std::clamp(settings.textOpacity, 0.0, 1.0)));
                format.setForeground(color);
            }
        }
        attributed_.formats.append({ start, end - start, format });
    }
}

} // namespace mirovane
