/*
 * Reads an RTF document in a single pass into text with character formats. read() checks the
 * signature and hands over to Parser, whose run() sends each byte to the handler for braces,
 * control sequences or literal text. A stack of groups holds the current formatting and
 * destination, and appendText() uses its top entry to decide where characters go. Escaped bytes
 * are gathered first and decoded together, so pending bytes must be flushed before the group state
 * changes or other text is added. Fonts and colours stay numbers until finish() resolves them
 * against the completed tables.
 */
#include "model/rtf_reader.h"

#include "model/error.h"
#include "model/hex_digit.h"
#include "model/rtf_code_page.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

namespace mirovane {

namespace {

// Deeper groups are still matched but share the state of the deepest kept one, so that a
// hostile document cannot make the reader's memory grow with its nesting.
constexpr int maxGroupDepth = 512;
// RTF control words have at most 32 letters; longer runs of letters are consumed but unknown.
constexpr int maxWordLength = 32;
// Fallback characters after \u are one or two in practice; a larger \uc would only eat text.
constexpr int maxUnicodeSkip = 16;
// Word's largest font size, in half points.
constexpr int maxHalfPoints = 3276;
// Equals 12 points. It applies at the start, after \plain, and when \fs has no positive value.
constexpr int defaultHalfPoints = 24;

// The actions that control words lead to. Many words share one action, so apply() needs a case per
// action and not per word.
enum class Keyword : std::uint8_t {
    skipDestination,
    fontTable,
    colorTable,
    unicodePair, // \upr: an ANSI group followed by its Unicode twin \ud
    unicodeTwin,
    paragraph,
    lineBreak,
    tab,
    character,
    plain,
    bold,
    italic,
    underline,
    underlineNone,
    strike,
    font,
    fontSize,
    foreground,
    background,
    defaultFont,
    ansiCodePage,
    ansi,
    mac,
    pc,
    pca,
    unicodeSkip,
    unicode,
    binary,
    fontCharset,
    fontCodePage,
    red,
    green,
    blue,
};

// One row of the keyword table. Table cells map to tabs and table rows to paragraphs, so an RTF
// table comes out as lines of tab-separated text.
struct KeywordEntry {
    std::string_view word;
    Keyword keyword;
    // Read only for Keyword::character; the other rows leave it at 0.
    char16_t character = 0;
};

// Sorted by word for the binary search in lookup().
constexpr std::array keywords = std::to_array<KeywordEntry>({
    { "aftncn", Keyword::skipDestination },
    { "aftnsep", Keyword::skipDestination },
    { "aftnsepc", Keyword::skipDestination },
    { "annotation", Keyword::skipDestination },
    { "ansi", Keyword::ansi },
    { "ansicpg", Keyword::ansiCodePage },
    { "atnauthor", Keyword::skipDestination },
    { "atndate", Keyword::skipDestination },
    { "atnid", Keyword::skipDestination },
    { "atnref", Keyword::skipDestination },
    { "atntime", Keyword::skipDestination },
    { "author", Keyword::skipDestination },
    { "b", Keyword::bold },
    { "bin", Keyword::binary },
    { "blue", Keyword::blue },
    { "bullet", Keyword::character, 0x2022 },
    { "buptim", Keyword::skipDestination },
    { "cb", Keyword::background },
    { "cell", Keyword::tab },
    { "cf", Keyword::foreground },
    { "chcbpat", Keyword::background },
    { "colorschememapping", Keyword::skipDestination },
    { "colortbl", Keyword::colorTable },
    { "comment", Keyword::skipDestination },
    { "company", Keyword::skipDestination },
    { "cpg", Keyword::fontCodePage },
    { "creatim", Keyword::skipDestination },
    { "datastore", Keyword::skipDestination },
    { "deff", Keyword::defaultFont },
    { "doccomm", Keyword::skipDestination },
    { "docvar", Keyword::skipDestination },
    { "emdash", Keyword::character, 0x2014 },
    { "emspace", Keyword::character, 0x2003 },
    { "endash", Keyword::character, 0x2013 },
    { "enspace", Keyword::character, 0x2002 },
    { "f", Keyword::font },
    { "fcharset", Keyword::fontCharset },
    { "filetbl", Keyword::skipDestination },
    { "fldinst", Keyword::skipDestination },
    { "fonttbl", Keyword::fontTable },
    { "footer", Keyword::skipDestination },
    { "footerf", Keyword::skipDestination },
    { "footerl", Keyword::skipDestination },
    { "footerr", Keyword::skipDestination },
    { "footnote", Keyword::skipDestination },
    { "fs", Keyword::fontSize },
    { "ftncn", Keyword::skipDestination },
    { "ftnsep", Keyword::skipDestination },
    { "ftnsepc", Keyword::skipDestination },
    { "generator", Keyword::skipDestination },
    { "green", Keyword::green },
    { "header", Keyword::skipDestination },
    { "headerf", Keyword::skipDestination },
    { "headerl", Keyword::skipDestination },
    { "headerr", Keyword::skipDestination },
    { "highlight", Keyword::background },
    { "i", Keyword::italic },
    { "info", Keyword::skipDestination },
    { "keywords", Keyword::skipDestination },
    { "latentstyles", Keyword::skipDestination },
    { "ldblquote", Keyword::character, 0x201C },
    { "line", Keyword::lineBreak },
    { "listoverridetable", Keyword::skipDestination },
    { "listtable", Keyword::skipDestination },
    { "lquote", Keyword::character, 0x2018 },
    { "ltrmark", Keyword::character, 0x200E },
    { "mac", Keyword::mac },
    { "manager", Keyword::skipDestination },
    { "nestcell", Keyword::tab },
    { "nestrow", Keyword::paragraph },
    { "nonshppict", Keyword::skipDestination },
    { "object", Keyword::skipDestination },
    { "operator", Keyword::skipDestination },
    { "page", Keyword::paragraph },
    { "par", Keyword::paragraph },
    { "pc", Keyword::pc },
    { "pca", Keyword::pca },
    { "pgdsctbl", Keyword::skipDestination },
    { "pict", Keyword::skipDestination },
    { "plain", Keyword::plain },
    { "pn", Keyword::skipDestination },
    { "printim", Keyword::skipDestination },
    { "private", Keyword::skipDestination },
    { "qmspace", Keyword::character, 0x2005 },
    { "rdblquote", Keyword::character, 0x201D },
    { "red", Keyword::red },
    { "revtbl", Keyword::skipDestination },
    { "revtim", Keyword::skipDestination },
    { "row", Keyword::paragraph },
    { "rquote", Keyword::character, 0x2019 },
    { "rsidtbl", Keyword::skipDestination },
    { "rtlmark", Keyword::character, 0x200F },
    { "sect", Keyword::paragraph },
    { "shp", Keyword::skipDestination },
    { "strike", Keyword::strike },
    { "striked", Keyword::strike },
    { "stylesheet", Keyword::skipDestination },
    { "subject", Keyword::skipDestination },
    { "tab", Keyword::tab },
    { "template", Keyword::skipDestination },
    { "themedata", Keyword::skipDestination },
    { "title", Keyword::skipDestination },
    { "u", Keyword::unicode },
    { "uc", Keyword::unicodeSkip },
    { "ud", Keyword::unicodeTwin },
    { "ul", Keyword::underline },
    { "uld", Keyword::underline },
    { "uldash", Keyword::underline },
    { "uldashd", Keyword::underline },
    { "uldashdd", Keyword::underline },
    { "uldb", Keyword::underline },
    { "ulhwave", Keyword::underline },
    { "ulldash", Keyword::underline },
    { "ulnone", Keyword::underlineNone },
    { "ulth", Keyword::underline },
    { "ulthd", Keyword::underline },
    { "ulthdash", Keyword::underline },
    { "ulthdashd", Keyword::underline },
    { "ulthdashdd", Keyword::underline },
    { "ulthldash", Keyword::underline },
    { "ululdbwave", Keyword::underline },
    { "ulw", Keyword::underline },
    { "ulwave", Keyword::underline },
    { "upr", Keyword::unicodePair },
    { "userprops", Keyword::skipDestination },
    { "xmlnstbl", Keyword::skipDestination },
    { "zwbo", Keyword::character, 0x200B },
    { "zwj", Keyword::character, 0x200D },
    { "zwnbo", Keyword::character, 0x2060 },
    { "zwnj", Keyword::character, 0x200C },
});

// An entry added out of order would make the binary search miss words without any error at run
// time, so the build stops here instead.
static_assert(std::ranges::is_sorted(keywords, {}, &KeywordEntry::word));

// Returns null for an unknown word. The comparison is case-sensitive: "par" is found, "PAR" is
// not.
const KeywordEntry* lookup(std::string_view word)
{
    const auto it = std::lower_bound(keywords.begin(), keywords.end(), word,
        [](const KeywordEntry& entry, std::string_view value) { return entry.word < value; });
    return it != keywords.end() && it->word == word ? &*it : nullptr;
}

// Covers ASCII only and ignores the locale, so a byte above 0x7F ends a control word.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The formatting in force for a stretch of text. It is compared as a whole to decide whether new
// text continues the last run, so a new attribute also separates runs.
struct CharState {
    int font = -1; // number in the font table; -1 until \f or \plain names one
    int halfPoints = defaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int foreground = 0; // index in the colour table; 0 is the automatic colour
    int background = 0;

    bool operator==(const CharState&) const = default;
};

// Decides what becomes of a group's characters: `text` keeps them, `fontTable` collects them as a
// font name, and the others discard them. In the colour table only the semicolons and the colour
// words matter.
enum class Destination : std::uint8_t { text, skip, fontTable, colorTable, unicodePair };

// Everything that a closing brace must restore. openGroup() copies the top entry, so a nested
// group starts with its parent's formatting and destination, and its own changes vanish with it.
struct Group {
    CharState chars;
    Destination destination = Destination::text;
    int unicodeSkip = 1;
};

struct Font {
    QString family;
    // Empty when the font names no page of its own; its bytes are then read in the document's
    // page.
    std::optional<int> codePage;
    bool bold = false; // from a PostScript-style name such as "Helvetica-Bold"
    bool italic = false;
};

// Cocoa names fonts by PostScript name ("Helvetica-BoldOblique"); the family is the part before
// the style suffix, and the suffix tells the traits.
Font fontFromName(const QString& name)
{
    Font font;
    font.family = name;
    const qsizetype dash = name.lastIndexOf(u'-');
    // No dash, a leading dash or a space in the name means that it is not in PostScript style, and
    // the name is kept whole.
    if (dash <= 0 || name.contains(u' '))
        return font;
    const QString suffix = name.mid(dash + 1);
    static const QStringList styleWords { QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Oblique"),
        QStringLiteral("Regular"), QStringLiteral("Roman"), QStringLiteral("Light"), QStringLiteral("Medium"),
        QStringLiteral("Book"), QStringLiteral("Semibold"), QStringLiteral("Black"), QStringLiteral("Heavy"),
        QStringLiteral("Thin"), QStringLiteral("Plain") };
    // Removes the known style words and looks at what is left. "Helvetica-BoldOblique" leaves
    // nothing and gives the family "Helvetica", bold and italic; "Name-Condensed" leaves
    // "Condensed", so the dash counts as part of the family name.
    QString rest = suffix;
    for (const QString& word : styleWords)
        rest.remove(word, Qt::CaseInsensitive);
    if (!rest.isEmpty())
        return font;
    font.family = name.left(dash);
    font.bold = suffix.contains(QLatin1String("Bold"), Qt::CaseInsensitive)
        || suffix.contains(QLatin1String("Black"), Qt::CaseInsensitive)
        || suffix.contains(QLatin1String("Heavy"), Qt::CaseInsensitive);
    font.italic = suffix.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
        || suffix.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
    return font;
}

// Holds all the state of one reading and is meant for a single run(). It keeps only a view of the
// data, so the bytes must outlive it.
class Parser {
public:
    explicit Parser(QByteArrayView data)
        : m_data(data)
    {
    }

    // `start` must point at an opening brace: the handlers use group() without a check, and only
    // openGroup() puts the first entry on the stack.
    AttributedText run(qsizetype start)
    {
        m_pos = start;
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos];
            switch (c) {
            case '{':
                ++m_pos;
                openGroup();
                break;
            case '}':
                ++m_pos;
                // Whatever follows the brace that closes the document is left unread.
                if (closeGroup())
                    return finish();
                break;
            case '\\':
                ++m_pos;
                controlSequence();
                break;
            case '\r':
            case '\n':
                ++m_pos;
                break;
            default:
                literal();
                break;
            }
        }
        return finish();
    }

private:
    Group& group() { return m_groups.last(); }

    void openGroup()
    {
        // Pending bytes belong to the enclosing group and have to be written with its state,
        // before the new one goes on the stack.
        flushBytes();
        m_unicodeFallback = 0;
        m_ignorableNext = false;
        if (m_groups.isEmpty()) {
            m_groups.append(Group());
            return;
        }
        // Braces beyond the limit are only counted. With 515 nested groups the stack stays at 512
        // and the counter reaches 3; the first three closing braces then bring it back to 0 before
        // the stack shrinks.
        if (m_groups.size() >= maxGroupDepth) {
            ++m_overflowDepth;
            return;
        }
        m_groups.append(m_groups.last());
    }

    // True when the outermost group closed, which ends the document.
    bool closeGroup()
    {
        flushBytes();
        m_unicodeFallback = 0;
        m_ignorableNext = false;
        if (m_overflowDepth > 0) {
            --m_overflowDepth;
            return false;
        }
        // Commits a last font entry that has no closing semicolon. If the semicolon was there, the
        // entry is already closed and the call does nothing.
        if (group().destination == Destination::fontTable)
            commitFont();
        m_groups.removeLast();
        return m_groups.isEmpty();
    }

    bool consumeFallback()
    {
        if (m_unicodeFallback == 0)
            return false;
        --m_unicodeFallback;
        return true;
    }

    // A run of ordinary bytes; ASCII goes out in one piece, other bytes through the code page.
    void literal()
    {
        const char c = m_data[m_pos];
        // Comes before the other checks, so that a fallback character has no effect at all; even a
        // semicolon in the font table does not end the entry then.
        if (consumeFallback()) {
            ++m_pos;
            return;
        }
        const auto byte = static_cast<unsigned char>(c);
        // Returns without flushing, since the next byte may be the second half of the same
        // multi-byte character.
        if (byte >= 0x80) {
            ++m_pos;
            addByte(byte);
            return;
        }
        flushBytes();
        m_ignorableNext = false;
        const Destination destination = group().destination;
        if (destination == Destination::skip || destination == Destination::unicodePair) {
            // Skipped destinations such as pictures are mostly long hex runs: pass them in one go.
            ++m_pos;
            while (m_pos < m_data.size() && m_data[m_pos] != '\\' && m_data[m_pos] != '{' && m_data[m_pos] != '}')
                ++m_pos;
            return;
        }
        // In the two tables a semicolon is a separator and not text: it completes the current font
        // or colour.
        if (c == ';' && (destination == Destination::fontTable || destination == Destination::colorTable)) {
            ++m_pos;
            if (destination == Destination::fontTable)
                commitFont();
            else
                commitColor();
            return;
        }
        // Has to be tested before the control bytes below, which are dropped.
        if (c == '\t') {
            ++m_pos;
            appendText(QStringLiteral("\t"));
            return;
        }
        if (byte < 0x20 || byte == 0x7F) {
            ++m_pos;
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_data.size()) {
            const char next = m_data[m_pos];
            const auto value = static_cast<unsigned char>(next);
            // Stops at a semicolon in every destination, because in the font table it must be seen
            // on its own. "Arial;" is therefore read as "Arial" and then ";".
            if (value < 0x20 || value >= 0x7F || next == '\\' || next == '{' || next == '}' || next == ';')
                break;
            ++m_pos;
        }
        // Only a semicolon in a destination other than the tables gets here with nothing consumed.
        // It is taken as a single character, without which the loop in run() would never move on.
        if (m_pos == start) {
            ++m_pos;
            appendText(QString(QLatin1Char(c)));
            return;
        }
        appendText(QString::fromLatin1(m_data.sliced(start, m_pos - start)));
    }

    // Handles what follows a backslash: a control word if a letter comes next, otherwise a symbol
    // of one character. A backslash at the very end of the data is ignored.
    void controlSequence()
    {
        if (m_pos >= m_data.size())
            return;
        const char c = m_data[m_pos];
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++m_pos;
        // Does not flush, so that the bytes of consecutive escapes collect and are decoded
        // together. \'e9 gives 14 * 16 + 9 = 233.
        if (c == '\'') {
            // A byte needs two hex digits; a cut-off escape is dropped with the digit it has.
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_pos < m_data.size()) {
                const int digit = hexDigitValue(static_cast<unsigned char>(m_data[m_pos]));
                if (digit < 0)
                    break;
                value = value * 16 + digit;
                ++m_pos;
                ++digits;
            }
            // The whole escape counts as one fallback character, not as four.
            if (digits == 2 && !consumeFallback())
                addByte(static_cast<unsigned char>(value));
            return;
        }
        flushBytes();
        // Only remembered here; the control word that follows decides whether the group is
        // skipped.
        if (c == '*') {
            m_ignorableNext = true;
            return;
        }
        m_ignorableNext = false;
        if (consumeFallback())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            appendText(QString(QLatin1Char(c)));
            break;
        case ';':
            // An escaped semicolon is text even in the font and colour tables.
            appendText(QStringLiteral(";"));
            break;
        case '~':
            appendText(QString(QChar(0x00A0)));
            break;
        case '_':
            appendText(QString(QChar(0x2011)));
            break;
        case '-':
            appendText(QString(QChar(0x00AD)));
            break;
        // A backslash before a line end means a new paragraph. With CR LF the CR produces it and
        // run() passes over the LF, so only one line feed results.
        case '\r':
        case '\n':
            appendText(QStringLiteral("\n"));
            break;
        default:
            break;
        }
    }

    // Reads the letters, an optional number and one delimiting space, then decides by the group's
    // destination whether the word takes effect.
    void controlWord()
    {
        // Bytes read so far must be decoded with the formatting, font and destination that applied
        // before this word.
        flushBytes();
        const qsizetype start = m_pos;
        while (m_pos < m_data.size() && isLetter(m_data[m_pos]))
            ++m_pos;
        const qsizetype letters = m_pos - start;
        const std::string_view word(m_data.data() + start, static_cast<size_t>(letters));

        std::optional<int> parameter;
        bool negative = false;
        // A hyphen is a sign only if a digit follows. In "\b-x" it stays in the data and is read
        // as text.
        if (m_pos + 1 < m_data.size() && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        if (m_pos < m_data.size() && isDigit(m_data[m_pos])) {
            std::int64_t value = 0;
            while (m_pos < m_data.size() && isDigit(m_data[m_pos])) {
                // Caps the value after each digit. A capped value times ten plus nine still fits
                // 64 bits, and its negative fits an int, so a number of any length is harmless to
                // the arithmetic.
                value = std::min<std::int64_t>(value * 10 + (m_data[m_pos] - '0'), std::numeric_limits<int>::max());
                ++m_pos;
            }
            parameter = static_cast<int>(negative ? -value : value);
        }
        // Exactly one space belongs to the control word; a second one is text.
        if (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;

        const KeywordEntry* entry = letters <= maxWordLength ? lookup(word) : nullptr;
        // Comes before the destination checks, because the raw bytes have to be jumped over in
        // skipped groups too. A brace among them would otherwise upset the matching of groups.
        if (entry && entry->keyword == Keyword::binary) {
            // Binary data is never text; its length is believed only as far as the data goes.
            const qsizetype length = std::max(0, parameter.value_or(0));
            m_pos += std::min(length, m_data.size() - m_pos);
            consumeFallback();
            return;
        }

        const bool ignorable = m_ignorableNext;
        m_ignorableNext = false;
        Group& current = group();
        // Inside a skipped group no word has any effect, so the skipping lasts until that group
        // closes. Groups nested in it inherit the destination.
        if (current.destination == Destination::skip)
            return;
        if (current.destination == Destination::unicodePair) {
            if (entry && entry->keyword == Keyword::unicodeTwin)
                current.destination = Destination::text;
            return;
        }
        // An unknown word is ignored and its group's text is kept, unless \* came before it, which
        // marks the whole group as one to skip.
        if (!entry) {
            if (ignorable)
                current.destination = Destination::skip;
            return;
        }
        if (ignorable && entry->keyword != Keyword::unicodeTwin) {
            current.destination = Destination::skip;
            return;
        }
        if (consumeFallback())
            return;
        apply(*entry, parameter);
    }

    // Carries out a known word on the innermost group. It is reached only for words that are
    // neither in skipped content nor part of a fallback.
    void apply(const KeywordEntry& entry, std::optional<int> parameter)
    {
        Group& current = group();
        CharState& chars = current.chars;
        // A toggle without a number switches on, as does any number but 0: \b and \b1 start bold,
        // \b0 ends it.
        const bool on = parameter.value_or(1) != 0;
        switch (entry.keyword) {
        case Keyword::skipDestination:
            current.destination = Destination::skip;
            break;
        case Keyword::fontTable:
            current.destination = Destination::fontTable;
            m_fontOpen = false;
            break;
        case Keyword::colorTable:
            current.destination = Destination::colorTable;
            m_colorSeen = false;
            break;
        case Keyword::unicodePair:
            current.destination = Destination::unicodePair;
            break;
        case Keyword::unicodeTwin:
            break;
        case Keyword::paragraph:
            appendText(QStringLiteral("\n"));
            break;
        case Keyword::lineBreak:
            // A forced line break within a paragraph becomes U+2028, which keeps it distinct from
            // the line feed that ends a paragraph.
            appendText(QString(QChar(QChar::LineSeparator)));
            break;
        case Keyword::tab:
            appendText(QStringLiteral("\t"));
            break;
        case Keyword::character:
            appendText(QString(QChar(entry.character)));
            break;
        case Keyword::plain:
            // Also sets the font back to -1, which stands for the document's default font.
            chars = CharState();
            break;
        case Keyword::bold:
            chars.bold = on;
            break;
        case Keyword::italic:
            chars.italic = on;
            break;
        case Keyword::underline:
            chars.underline = on;
            break;
        case Keyword::underlineNone:
            chars.underline = false;
            break;
        case Keyword::strike:
            chars.strike = on;
            break;
        case Keyword::font:
            // The same word has two meanings: in the font table it begins an entry, elsewhere it
            // selects one. Beginning an entry first stores a previous one that is still open.
            if (current.destination == Destination::fontTable) {
                commitFont();
                m_fontOpen = true;
                m_fontNumber = parameter.value_or(0);
                m_fontName.clear();
                m_fontCodePage.reset();
            } else {
                chars.font = parameter.value_or(0);
            }
            break;
        case Keyword::fontSize:
            // \fs28 stands for 14 points. A missing, zero or negative size gives the default, and
            // larger values stop at the limit.
            chars.halfPoints = parameter.value_or(0) > 0 ? std::min(*parameter, maxHalfPoints) : defaultHalfPoints;
            break;
        case Keyword::foreground:
            chars.foreground = parameter.value_or(0);
            break;
        case Keyword::background:
            chars.background = parameter.value_or(0);
            break;
        case Keyword::defaultFont:
            m_defaultFont = parameter.value_or(0);
            break;
        case Keyword::ansiCodePage:
            if (parameter)
                m_ansiCodePage = *parameter;
            break;
        // The character-set words all write the same field, so the last one read applies. In
        // "\ansi\ansicpg1250" the page ends up as 1250.
        case Keyword::ansi:
            m_ansiCodePage = RtfCodePage::windows1252;
            break;
        case Keyword::mac:
            m_ansiCodePage = 10000;
            break;
        case Keyword::pc:
            m_ansiCodePage = 437;
            break;
        case Keyword::pca:
            m_ansiCodePage = 850;
            break;
        case Keyword::unicodeSkip:
            current.unicodeSkip = std::clamp(parameter.value_or(1), 0, maxUnicodeSkip);
            break;
        case Keyword::unicode:
            if (parameter) {
                int value = *parameter;
                if (value < 0)
                    value += 0x10000;
                if (value > 0 && value <= 0xFFFF)
                    appendText(QString(QChar(char16_t(value))));
            }
            // Set even if the value produced no character, since the fallback is in the data all
            // the same.
            m_unicodeFallback = current.unicodeSkip;
            break;
        case Keyword::binary:
            break;
        case Keyword::fontCharset:
            if (current.destination == Destination::fontTable && parameter)
                m_fontCodePage = RtfCodePage::forCharset(*parameter);
            break;
        // Writes the same field as \fcharset, so whichever comes later in the entry counts.
        case Keyword::fontCodePage:
            if (current.destination == Destination::fontTable && parameter)
                m_fontCodePage = *parameter;
            break;
        case Keyword::red:
        case Keyword::green:
        case Keyword::blue:
            if (current.destination == Destination::colorTable) {
                // Components are limited to a byte: \red300 becomes 255.
                const int value = std::clamp(parameter.value_or(0), 0, 255);
                if (entry.keyword == Keyword::red)
                    m_color.setRed(value);
                else if (entry.keyword == Keyword::green)
                    m_color.setGreen(value);
                else
                    m_color.setBlue(value);
                m_colorSeen = true;
            }
            break;
        }
    }

    // Picks the page for the next byte: within the font table the page of the entry being read,
    // then that of the selected or default font, and finally the document's. It looks fonts up at
    // once, so a font's page counts only for text after its table entry.
    int currentCodePage() const
    {
        const Group& current = m_groups.last();
        if (current.destination == Destination::fontTable && m_fontCodePage)
            return *m_fontCodePage;
        const int number = current.chars.font >= 0 ? current.chars.font : m_defaultFont;
        const auto font = m_fonts.constFind(number);
        if (font != m_fonts.cend() && font->codePage)
            return *font->codePage;
        return m_ansiCodePage;
    }

    void addByte(unsigned char byte)
    {
        m_ignorableNext = false;
        const Destination destination = group().destination;
        // Bytes in other destinations would be discarded anyway, so they are not even collected.
        if (destination != Destination::text && destination != Destination::fontTable)
            return;
        const int page = currentCodePage();
        // The pending bytes share one page. If the page changes, the old ones are decoded first
        // with theirs.
        if (!m_pendingBytes.isEmpty() && page != m_pendingPage)
            flushBytes();
        m_pendingPage = page;
        m_pendingBytes.append(static_cast<char>(byte));
    }

    // Writes the decoded text through the group that is on top now, so callers must flush before
    // they change that group or add text of their own.
    void flushBytes()
    {
        if (m_pendingBytes.isEmpty())
            return;
        // Creates the decoder for a page on first use and finds it again later.
        auto page = m_codePages.try_emplace(m_pendingPage, m_pendingPage).first;
        const QString decoded = page->second.decode(m_pendingBytes);
        m_pendingBytes.clear();
        appendText(decoded);
    }

    // The single point through which characters reach the text or a font name; the destination of
    // the top group decides which.
    void appendText(const QString& characters)
    {
        if (characters.isEmpty())
            return;
        const Group& current = group();
        if (current.destination == Destination::fontTable) {
            // Characters in the font table before the first \f belong to no entry and are dropped.
            if (m_fontOpen)
                m_fontName += characters;
            return;
        }
        if (current.destination != Destination::text)
            return;
        // Opens a run only if the formatting differs from that of the last one. As empty strings
        // have already returned, no run is ever empty.
        if (m_runs.isEmpty() || !(m_runs.last().chars == current.chars))
            m_runs.append({ m_text.size(), current.chars });
        m_text += characters;
    }

    // Can be called repeatedly: a semicolon, the next \f and a closing brace all end an entry, and
    // only the first of them stores it. A later entry with the same number replaces the earlier
    // one.
    void commitFont()
    {
        if (!m_fontOpen)
            return;
        m_fontOpen = false;
        Font font = fontFromName(m_fontName.trimmed());
        font.codePage = m_fontCodePage;
        m_fonts.insert(m_fontNumber, font);
    }

    void commitColor()
    {
        // An entry without components is stored as an invalid colour to keep the numbering. In
        // "{\colortbl;\red255;}" index 0 is the automatic colour and index 1 is red.
        m_colors.append(m_colorSeen ? m_color : QColor());
        // Starts the next entry from black, so components it leaves out count as 0.
        m_color = QColor(0, 0, 0);
        m_colorSeen = false;
    }

    // Resolves numbers to real fonts and colours. Attributes that are off stay unset and are not
    // written as false.
    QTextCharFormat format(const CharState& chars) const
    {
        QTextCharFormat format;
        const auto font = m_fonts.constFind(chars.font >= 0 ? chars.font : m_defaultFont);
        const bool hasFont = font != m_fonts.cend();
        if (hasFont && !font->family.isEmpty())
            format.setFontFamilies({ font->family });
        format.setFontPointSize(chars.halfPoints / 2.0);
        // Bold may come from \b or from the font's name, and either is enough; italic works the
        // same way.
        if (chars.bold || (hasFont && font->bold))
            format.setFontWeight(QFont::Bold);
        if (chars.italic || (hasFont && font->italic))
            format.setFontItalic(true);
        if (chars.underline)
            format.setFontUnderline(true);
        if (chars.strike)
            format.setFontStrikeOut(true);
        // An automatic, unknown or empty colour is invalid and leaves the property unset.
        if (const QColor color = colorAt(chars.foreground); color.isValid())
            format.setForeground(color);
        if (const QColor color = colorAt(chars.background); color.isValid())
            format.setBackground(color);
        return format;
    }

    QColor colorAt(int index) const { return index > 0 && index < m_colors.size() ? m_colors[index] : QColor(); }

    AttributedText finish()
    {
        // After a complete document the stack is empty and closeGroup() has flushed already;
        // flushing needs a group. If the data breaks off early, the last bytes are still pending
        // here.
        if (!m_groups.isEmpty())
            flushBytes();
        AttributedText result;
        for (qsizetype i = 0; i < m_runs.size(); ++i) {
            const qsizetype start = m_runs[i].start;
            // A run ends where the next one starts, the last at the end of the text. For "ab{\b
            // cd}e" the starts are 0, 2 and 4.
            const qsizetype end = i + 1 < m_runs.size() ? m_runs[i + 1].start : m_text.size();
            result.append(m_text.mid(start, end - start), format(m_runs[i].chars));
        }
        return result;
    }

    struct Run {
        qsizetype start = 0;
        CharState chars;
    };

    // The read position below only moves forward and may not pass the end of this view.
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    QList<Group> m_groups;
    // Must be 0 before closeGroup() removes an entry from the stack.
    int m_overflowDepth = 0;
    bool m_ignorableNext = false;
    int m_unicodeFallback = 0;

    int m_ansiCodePage = RtfCodePage::windows1252;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    QList<QColor> m_colors;

    // These four describe the font entry being read and reach m_fonts through commitFont().
    bool m_fontOpen = false;
    int m_fontNumber = 0;
    QString m_fontName;
    std::optional<int> m_fontCodePage;

    QColor m_color { 0, 0, 0 };
    bool m_colorSeen = false;

    // Bytes not yet decoded, all in the page m_pendingPage.
    QByteArray m_pendingBytes;
    int m_pendingPage = RtfCodePage::windows1252;
    std::map<int, RtfCodePage> m_codePages;

    QString m_text;
    QList<Run> m_runs;
};

} // namespace

AttributedText RtfReader::read(QByteArrayView rtf)
{
    qsizetype start = 0;
    if (rtf.startsWith("\xEF\xBB\xBF"))
        start = 3;
    // Blanks before the opening brace are tolerated, as is a UTF-8 byte order mark in front of
    // them.
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\t' || rtf[start] == '\r' || rtf[start] == '\n'))
        ++start;
    // Throws for empty input and for anything that is not RTF. It also guarantees the opening
    // brace that Parser::run() relies on.
    if (!rtf.sliced(start).startsWith("{\\rtf"))
        throw Error { QString::fromLatin1(errorDomain), 1, QStringLiteral("Die Datei ist kein RTF-Dokument.") };
    return Parser(rtf).run(start);
}

} // namespace mirovane
