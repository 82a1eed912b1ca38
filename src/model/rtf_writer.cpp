/*
 * Turns formatted text into one RTF group in two passes. The first walks the spans and reduces
 * each format to a Style of table indexes and flags, filling the font and colour tables on the
 * way. The second writes the header, the finished tables and then the escaped text, with new
 * control words where the style changes. The passes cannot be merged, because RTF puts its tables
 * ahead of the text that refers to them.
 */
#include "model/rtf_writer.h"

#include "model/hex_digit.h"
#include "model/rtf_code_page.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QTextDocument>
#include <algorithm>

namespace mirovane {

namespace {

// RTF counts font sizes in half points: 24 is 12 points, and the cap of 3276 is 1638 points.
constexpr int defaultHalfPoints = 24;
constexpr int maxHalfPoints = 3276;

// Fonts and colours are table indexes, so a Style has meaning only beside the Tables object that
// made it.
struct Style {
    int font = 0;
    int halfPoints = defaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int foreground = 0; // colour table index; 0 is the automatic colour
    int background = 0;

    // Comparing indexes is enough, since the tables give equal fonts and equal colours the same
    // index.
    bool operator==(const Style&) const = default;
};

struct Segment {
    qsizetype start = 0;
    qsizetype length = 0;
    Style style;
};

// The high half of the byte picks the first digit and the low half the second: 0xE4 becomes \'e4.
void appendHexByte(QByteArray& out, unsigned char byte)
{
    out += "\\'";
    out += kLowerHexDigits[byte >> 4];
    out += kLowerHexDigits[byte & 0x0F];
}

// Escapes characters so that every reader gets back the same UTF-16 units: Windows-1252 bytes
// where that page has the character, \u with a "?" fallback otherwise (also for each half of a
// surrogate pair), and \' for control characters, which RTF would otherwise drop.
void appendText(QByteArray& out, QStringView text)
{
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        switch (unit) {
        case u'\\':
            out += "\\\\";
            continue;
        case u'{':
            out += "\\{";
            continue;
        case u'}':
            out += "\\}";
            continue;
        case u'\t':
            // The space ends the control word and is swallowed by the reader; without it a
            // following "x" would make the word \tabx. The newline after \par does the same job.
            out += "\\tab ";
            continue;
        case u'\n':
            out += "\\par\n";
            continue;
        case QChar::LineSeparator:
            out += "\\line ";
            continue;
        default:
            break;
        }
        if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else if (unit < 0x80) {
            // Only control characters and 0x7F get this far: a carriage return becomes \'0d.
            appendHexByte(out, static_cast<unsigned char>(unit));
        } else if (const auto byte = RtfCodePage::encodeWindows1252(unit)) {
            appendHexByte(out, *byte);
        } else {
            out += "\\u";
            out += QByteArray::number(unit > 0x7FFF ? int(unit) - 0x10000 : int(unit));
            out += '?';
        }
    }
}

// Takes the first listed family only. An empty result makes fontIndex fall back to entry 0.
QString familyOf(const QTextCharFormat& format)
{
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    return families.isEmpty() ? QString() : families.first().trimmed();
}

std::optional<QRgb> colorOf(const QTextCharFormat& format, QTextFormat::Property property)
{
    if (!format.hasProperty(property))
        return std::nullopt;
    const QBrush brush = format.brushProperty(property);
    if (brush.style() == Qt::NoBrush || !brush.color().isValid())
        return std::nullopt;
    // Full alpha for every colour, so that two which differ only in transparency share one table
    // entry.
    return brush.color().rgb() | 0xFF000000u;
}

// Index 0 is reserved in both tables: Helvetica for text without a family, and the automatic
// colour. styleOf adds entries as it meets them, so it must have seen every span before write puts
// the tables out.
class Tables {
public:
    Tables() { m_fonts.append(QStringLiteral("Helvetica")); }

    Style styleOf(const QTextCharFormat& format)
    {
        Style style;
        style.font = fontIndex(familyOf(format));
        // Without a positive point size the default stays. 10.25 points gives 20.5, rounded to 21
        // half points, which is 10.5 points.
        if (const double size = format.fontPointSize(); size > 0)
            style.halfPoints = std::clamp(qRound(size * 2), 1, maxHalfPoints);
        // The output knows bold only as on or off: demi-bold and heavier count as on, medium and
        // lighter as off.
        style.bold = format.fontWeight() > QFont::Medium;
        style.italic = format.fontItalic();
        // Wavy, dotted and other underline styles all end up as a plain underline.
        style.underline = format.fontUnderline() || format.underlineStyle() != QTextCharFormat::NoUnderline;
        style.strike = format.fontStrikeOut();
        if (const auto color = colorOf(format, QTextFormat::ForegroundBrush))
            style.foreground = colorIndex(*color);
        if (const auto color = colorOf(format, QTextFormat::BackgroundBrush))
            style.background = colorIndex(*color);
        return style;
    }

    void write(QByteArray& out) const
    {
        out += "{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            // A bare semicolon would end the name.
            const QStringList parts = m_fonts[i].split(u';');
            for (qsizetype part = 0; part < parts.size(); ++part) {
                if (part > 0)
                    out += "\\'3b";
                appendText(out, parts[part]);
            }
            out += ";}";
        }
        // The semicolon right after \colortbl is the empty entry 0, the automatic colour; this is
        // why colorIndex counts from 1.
        out += "}\n{\\colortbl;";
        for (const QRgb color : m_colors) {
            out += "\\red" + QByteArray::number(qRed(color)) + "\\green" + QByteArray::number(qGreen(color)) + "\\blue"
                + QByteArray::number(qBlue(color)) + ';';
        }
        out += "}\n";
    }

private:
    int fontIndex(const QString& family)
    {
        if (family.isEmpty())
            return 0;
        // The match is exact, so "Arial" and "arial" get an entry each.
        qsizetype index = m_fonts.indexOf(family);
        if (index < 0) {
            index = m_fonts.size();
            m_fonts.append(family);
        }
        return static_cast<int>(index);
    }

    int colorIndex(QRgb color)
    {
        qsizetype index = m_colors.indexOf(color);
        if (index < 0) {
            index = m_colors.size();
            m_colors.append(color);
        }
        return static_cast<int>(index) + 1;
    }

    QStringList m_fonts;
    QList<QRgb> m_colors;
};

void appendStyle(QByteArray& out, const Style& style)
{
    // \plain clears whatever the run before switched on, so the flags below need writing only when
    // set and no run has to be closed.
    out += "\\plain\\f" + QByteArray::number(style.font) + "\\fs" + QByteArray::number(style.halfPoints);
    if (style.bold)
        out += "\\b";
    if (style.italic)
        out += "\\i";
    if (style.underline)
        out += "\\ul";
    if (style.strike)
        out += "\\strike";
    if (style.foreground > 0)
        out += "\\cf" + QByteArray::number(style.foreground);
    if (style.background > 0) {
        // Cocoa reads \cb, Word and LibreOffice \chcbpat.
        const QByteArray index = QByteArray::number(style.background);
        out += "\\chcbpat" + index + "\\cb" + index;
    }
    out += ' ';
}

} // namespace

QByteArray RtfWriter::write(const AttributedText& text)
{
    Tables tables;
    QList<Segment> segments;
    text.forEachSpan([&](qsizetype start, qsizetype length, const QTextCharFormat& format) {
        segments.append({ start, length, tables.styleOf(format) });
    });

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    tables.write(out);
    out += "\\pard";
    std::optional<Style> current;
    for (const Segment& segment : segments) {
        // Neighbouring spans whose formats reduce to the same style share one run. Nothing is
        // current at first, so the first segment writes its style even if it is the default.
        if (!current || !(*current == segment.style)) {
            appendStyle(out, segment.style);
            current = segment.style;
        }
        appendText(out, QStringView(text.text).mid(segment.start, segment.length));
    }
    out += '}';
    return out;
}

QByteArray RtfWriter::write(const QTextDocument& document)
{
    return write(AttributedText::fromDocument(document));
}

} // namespace mirovane
