/*
 * Gives the rich text tests a small comparable picture of character formatting and a way back to a
 * Qt format. Look::of reduces a QTextCharFormat to a Look and formatOf builds a format from one,
 * so tests can write expected attributes by hand and compare them with ==. PrintTo makes a
 * mismatch readable in the GoogleTest output.
 */
#pragma once

#include "model/attributed_text.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <optional>
#include <ostream>

namespace mirovane::test {

// The attributes of one character that the RTF codec promises to keep, with RTF's defaults
// (12 points) where a format leaves them open.
struct Look {
    QString family;
    double size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<QRgb> foreground;
    std::optional<QRgb> background;

    bool operator==(const Look&) const = default;

    static Look of(const QTextCharFormat& format)
    {
        Look look;
        const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
        // value(0) gives an empty name when the format has no families, where first() would need a
        // non-empty list.
        look.family = families.value(0);
        if (format.fontPointSize() > 0)
            look.size = format.fontPointSize();
        // Weights from DemiBold upwards count as bold, since bold in RTF is merely on or off.
        look.bold = format.fontWeight() > QFont::Medium;
        look.italic = format.fontItalic();
        look.underline = format.fontUnderline();
        look.strike = format.fontStrikeOut();
        // An unset brush reports black, so without this check a missing colour would look like a
        // chosen black.
        if (format.hasProperty(QTextFormat::ForegroundBrush))
            look.foreground = format.foreground().color().rgb();
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            look.background = format.background().color().rgb();
        return look;
    }

    static Look at(const AttributedText& text, qsizetype position) { return of(text.formatAt(position)); }
};

inline void PrintTo(const Look& look, std::ostream* out)
{
    *out << '{' << look.family.toStdString() << ' ' << look.size << (look.bold ? " bold" : "")
         << (look.italic ? " italic" : "") << (look.underline ? " underline" : "") << (look.strike ? " strike" : "");
    if (look.foreground)
        *out << " fg " << QColor(*look.foreground).name().toStdString();
    if (look.background)
        *out << " bg " << QColor(*look.background).name().toStdString();
    *out << '}';
}

// Opposite of Look::of. The size is written even when it is the default, so a plain Look still
// yields a format with a property; unformatted text needs an empty QTextCharFormat instead.
inline QTextCharFormat formatOf(const Look& look)
{
    QTextCharFormat format;
    if (!look.family.isEmpty())
        format.setFontFamilies({ look.family });
    format.setFontPointSize(look.size);
    if (look.bold)
        format.setFontWeight(QFont::Bold);
    if (look.italic)
        format.setFontItalic(true);
    if (look.underline)
        format.setFontUnderline(true);
    if (look.strike)
        format.setFontStrikeOut(true);
    if (look.foreground)
        format.setForeground(QColor(*look.foreground));
    if (look.background)
        format.setBackground(QColor(*look.background));
    return format;
}

} // namespace mirovane::test
