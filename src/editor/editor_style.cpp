#include "editor/editor_style.h"

#include "model/prompter_font.h"
#include "prompter/font_points.h"

#include <QBrush>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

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

QTextBlockFormat EditorStyle::headingParagraph(const QTextBlockFormat& paragraph)
{
    QTextBlockFormat format = paragraph;
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
        format.setLineHeight(0, QTextBlockFormat::LineDistanceHeight);
    format.setTopMargin(6);
    format.setBottomMargin(8);
    return format;
}

double EditorStyle::lineHeight(const QFont& font)
{
    return QFontMetricsF(font).lineSpacing();
}

QSizeF EditorStyle::textInset(const PrompterSettings& settings, double width, double referenceWidth)
{
    const ReadingLayout& layout = settings.layout;
    const double reference = referenceWidth >= 0 ? referenceWidth : width;
    const double avail = reference - layout.marginLeft - layout.marginRight;
    const double a80 = std::max(avail, 80.0);
    const double column = layout.horizontal ? a80 : std::max(a80 * settings.textWidth, 80.0);
    const double own = std::max(width - layout.marginLeft - layout.marginRight, 80.0);
    const double half = (own - std::min(own, column)) / 2;
    return { std::max(layout.marginLeft + half, 0.0), std::max(layout.marginTop + 6, 6.0) };
}

AttributedText EditorStyle::storageCopy(const AttributedText& text, double fontSize)
{
    const double base = qtPointSize(std::max(fontSize, 1.0));
    const double factor = storedBaseSize / base;
    AttributedText copy;
    text.forEachSpan([&](qsizetype start, qsizetype length, const QTextCharFormat& format) {
        if (format.properties().isEmpty()) {
            copy.append(text.text.mid(start, length));
            return;
        }
        QTextCharFormat stored = format;
        const double size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : base;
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
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return true;
    const QBrush brush = format.foreground();
    if (brush.style() != Qt::SolidPattern)
        return true;
    const QColor colour = brush.color().toRgb();
    if (!colour.isValid())
        return true;
    return colour.redF() > 0.95f && colour.greenF() > 0.95f && colour.blueF() > 0.95f;
}

} // namespace mirovane
