#include "model/nan_safe_clamp.h"
#include "model/script_role_style.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

namespace mirovane {

QTextCharFormat ScriptRoleStyle::attributes(const QFont& baseFont, double opacity) const
{
    const double factor = nanSafeClamp(scale, 0.4, 2.0);
    QFont font = baseFont;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));

    // A style name would outrank the weight and slant asked for below when Qt matches the font.
    const bool changesWeight = bold != font.bold();
    const bool changesSlant = italic != (font.style() != QFont::StyleNormal);
    if (changesWeight || changesSlant)
        font.setStyleName(QString());
    if (changesWeight)
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
    if (changesSlant)
        font.setItalic(italic);

    // QColor holds alpha only from 0 to 1, so the opacity is limited to that range here.
    const double alpha = nanSafeClamp(opacity, 0.0, 1.0);
    const QColor color
        = QColor::fromRgbF(static_cast<float>(nanSafeClamp(red, 0, 1)), static_cast<float>(nanSafeClamp(green, 0, 1)),
            static_cast<float>(nanSafeClamp(blue, 0, 1)), static_cast<float>(alpha));
    QColor background = color;
    background.setAlphaF(static_cast<float>(nanSafeClamp(backgroundOpacity, 0, 1) * alpha));

    QTextCharFormat format;
    // Decorations such as underline belong to the text, not to the role's font: leave them out.
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    // The face is always given in full, so that it replaces the face of the text it is laid over.
    format.setFontFamilies(font.families().isEmpty() ? QStringList { font.family() } : font.families());
    format.setFontWeight(font.weight());
    format.setFontItalic(font.italic());
    if (font.pointSizeF() > 0)
        format.setFontPointSize(font.pointSizeF());
    format.clearProperty(QTextFormat::FontUnderline);
    format.clearProperty(QTextFormat::TextUnderlineStyle);
    format.clearProperty(QTextFormat::FontOverline);
    format.clearProperty(QTextFormat::FontStrikeOut);
    format.setForeground(color);
    format.setBackground(background);
    return format;
}

} // namespace mirovane
