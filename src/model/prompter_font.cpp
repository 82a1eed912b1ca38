/*
 * Lists the faces of an installed font family and builds the font the prompter draws with.
 * members() asks QFontDatabase for the styles and reads each face's raw "OS/2" and "name" tables
 * for its width and PostScript name; select() then drops and sorts, and faces() joins the two.
 * baseFont() goes the other way, from a stored PostScript name back to a style. No state is kept,
 * so each call queries the font database again.
 */
#include "model/prompter_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace mirovane {

namespace {

// Font tables are big-endian: the bytes 0x01 0x90 give 400. An offset outside the table gives 0,
// so callers can read from a missing or short table without a check of their own.
quint16 readUInt16(const QByteArray& table, qsizetype offset)
{
    if (offset < 0 || offset + 2 > table.size())
        return 0;
    return static_cast<quint16>(
        (static_cast<unsigned char>(table[offset]) << 8) | static_cast<unsigned char>(table[offset + 1]));
}

// The PostScript name (name ID 6) from a font's "name" table; empty when it has none.
QString postScriptName(const QByteArray& table)
{
    // The table starts with a 6-byte header, whose count and string storage offset are read here.
    // Records of 12 bytes follow, so record 2 starts at 6 + 2 * 12 = 30.
    const quint16 count = readUInt16(table, 2);
    const quint16 storage = readUInt16(table, 4);
    QString fallback;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        // The count comes from the font, so a table shorter than it promises ends the loop here.
        if (record + 12 > table.size())
            break;
        const quint16 platform = readUInt16(table, record);
        const quint16 nameId = readUInt16(table, record + 6);
        const quint16 length = readUInt16(table, record + 8);
        const qsizetype offset = qsizetype(storage) + readUInt16(table, record + 10);
        if (nameId != 6 || offset + length > table.size())
            continue;
        const QByteArray bytes = table.mid(offset, length);
        // Platforms 0 and 3 store UTF-16 and win at once. A platform 1 name has one byte per
        // character and is kept as the fallback while later records are searched.
        if (platform == 0 || platform == 3) {
            QString name;
            // The condition j + 1 < size leaves out an odd last byte.
            for (qsizetype j = 0; j + 1 < bytes.size(); j += 2)
                name.append(QChar(readUInt16(bytes, j)));
            if (!name.isEmpty())
                return name;
        } else if (platform == 1 && fallback.isEmpty()) {
            fallback = QString::fromLatin1(bytes);
        }
    }
    return fallback;
}

bool namesCondensedStyle(const QString& style)
{
    return style.contains(QLatin1String("Condensed"), Qt::CaseInsensitive)
        || style.contains(QLatin1String("Narrow"), Qt::CaseInsensitive)
        || style.contains(QLatin1String("Compressed"), Qt::CaseInsensitive);
}

// QFontInfo reports the family the system font really resolves to, which may differ from the one
// requested.
QString resolvedFamily(const QString& family)
{
    if (!family.isEmpty())
        return family;
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPointSize(12);
    return QFontInfo(system).family();
}

} // namespace

int PrompterFont::weightOnFaceScale(int qtWeight)
{
    static constexpr std::array<std::pair<int, int>, 9> table { {
        { 100, 2 },
        { 200, 3 },
        { 300, 3 },
        { 400, 5 },
        { 500, 6 },
        { 600, 8 },
        { 700, 9 },
        { 800, 10 },
        { 900, 12 },
    } };
    // min_element keeps the first of equal distances, so a tie goes to the lighter entry: 450 is
    // 50 away from both 400 and 500 and gives 5, not 6.
    const auto nearest = std::min_element(table.begin(), table.end(), [qtWeight](const auto& a, const auto& b) {
        return std::abs(a.first - qtWeight) < std::abs(b.first - qtWeight);
    });
    return nearest->second;
}

QList<PrompterFont::Member> PrompterFont::members(const QString& family)
{
    QList<Member> result;
    if (family.isEmpty())
        return result;
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString& style : styles) {
        const QFont font = QFontDatabase::font(family, style, 12);
        Member member;
        member.style = style;
        member.weight = weightOnFaceScale(QFontDatabase::weight(family, style));
        // Qt reports oblique faces as not italic, but as a font of oblique style.
        if (font.style() != QFont::StyleNormal || QFontDatabase::italic(family, style))
            member.traits |= italicTrait;
        if (namesCondensedStyle(style) || namesCondensedStyle(QFontInfo(font).styleName()))
            member.traits |= condensedTrait;
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid()) {
            const QByteArray os2 = raw.fontTable("OS/2");
            const quint16 widthClass = readUInt16(os2, 6);
            // Width classes 1 to 4 are narrower than the normal 5. The 0 read from a missing table
            // falls outside the range and sets no trait.
            if (widthClass >= 1 && widthClass <= 4)
                member.traits |= condensedTrait;
            member.name = postScriptName(raw.fontTable("name"));
        }
        // Builds a name in the usual PostScript form: "Open Sans" with "Bold Italic" gives
        // "OpenSans-BoldItalic". This also covers a raw font that is not valid.
        if (member.name.isEmpty())
            member.name = QString(family + u'-' + style).remove(u' ');
        result.append(member);
    }
    return result;
}

QList<PrompterFont::Face> PrompterFont::select(const QList<Member>& members)
{
    QList<Face> result;
    QStringList seen;
    for (const Member& member : members) {
        if (member.traits & (italicTrait | condensedTrait))
            continue;
        if (seen.contains(member.style))
            continue;
        seen.append(member.style);
        result.append({ member.name, member.style, member.weight });
    }
    // Weights 200 and 300 both map to 3, so the title decides their order.
    std::stable_sort(result.begin(), result.end(), [](const Face& a, const Face& b) {
        if (a.weight != b.weight)
            return a.weight < b.weight;
        return a.title < b.title;
    });
    return result;
}

QList<PrompterFont::Face> PrompterFont::faces(const QString& family)
{
    return select(members(resolvedFamily(family)));
}

QFont PrompterFont::baseFont(const QString& family, const QString& face, double pointSize)
{
    if (!face.isEmpty()) {
        const QString inFamily = resolvedFamily(family);
        // Searches members(), not faces(), so the name of an italic or condensed face is found as
        // well.
        for (const Member& member : members(inFamily)) {
            if (member.name == face) {
                // The database call takes a whole point size, so 12 is a placeholder and the
                // fractional size is set afterwards.
                QFont font = QFontDatabase::font(inFamily, member.style, 12);
                font.setPointSizeF(pointSize);
                return font;
            }
        }
    }
    if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
        QFont font(family);
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        font.setPointSizeF(pointSize);
        return font;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(QFont::DemiBold);
    font.setItalic(false);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace mirovane
