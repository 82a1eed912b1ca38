/*
 * Parses the bytes of a JSON document into a QJsonValue by recursive descent, throwing a
 * LibraryError at the first violation. A single position moves forward through the bytes: the
 * first byte of a value picks the routine that reads it, and each routine leaves the position just
 * behind what it consumed. Containers call back into the value routine with their depth, while one
 * counter runs across the whole document; both have limits. Strings are checked completely before
 * they are decoded, so the decoding step needs few checks of its own.
 */
#include "model/json_parser.h"

#include "model/hex_digit.h"
#include "model/library_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <utility>
#include <vector>

namespace mirovane {

namespace {

// Borrows the bytes without copying them, so the QByteArray must outlive the parser. Position and
// value count are not reset, so one instance reads one document.
class Parser {
public:
    explicit Parser(const QByteArray& bytes)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.constData()))
        , m_size(bytes.size())
    {
    }

    QJsonValue document()
    {
        // A UTF-8 byte order mark is skipped only at the very start; elsewhere outside a string
        // these bytes fail as an invalid value or an unexpected character.
        if (m_size >= 3 && m_data[0] == 0xEF && m_data[1] == 0xBB && m_data[2] == 0xBF)
            m_pos = 3;
        skipSpace();
        QJsonValue result = value(0);
        skipSpace();
        // One value makes up the document. In "1 2" the position stops at the 2, which is not the
        // end, so the input is refused.
        if (m_pos != m_size)
            fail(QStringLiteral("unerwartete Zeichen nach dem Ende"));
        return result;
    }

private:
    // The message names the byte at m_pos. Code that looks ahead with its own index therefore sets
    // m_pos to the offending byte first where it wants that byte reported.
    [[noreturn]] void fail(const QString& reason) const
    {
        throw LibraryError::make(LibraryError::notJson,
            QStringLiteral("Die Bibliotheksdatei ist nicht lesbar (%1 bei Byte %2).").arg(reason).arg(m_pos));
    }

    [[noreturn]] void failTruncated() const { fail(QStringLiteral("unvollständig")); }

    void skipSpace()
    {
        while (m_pos < m_size) {
            const unsigned char c = m_data[m_pos];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return;
            ++m_pos;
        }
    }

    // Counts before the value is built, so that input with a huge number of tiny values stops at
    // the limit instead of filling memory first.
    void count()
    {
        if (++m_values > JsonParser::maximumValues)
            fail(QStringLiteral("zu viele Werte"));
    }

    // Expects white space to be skipped already. Depth is the number of containers around this
    // value: the top-level value gets 0, so an outermost array or object runs at depth 1.
    QJsonValue value(int depth)
    {
        if (m_pos >= m_size)
            failTruncated();
        count();
        switch (m_data[m_pos]) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return string();
        case 't':
            literal("true");
            return true;
        case 'f':
            literal("false");
            return false;
        case 'n':
            literal("null");
            return QJsonValue::Null;
        default:
            return number();
        }
    }

    // Compares byte by byte: "tru" at the end of the input is reported as incomplete, "trux" as
    // invalid. What follows the word is left to the caller, so "truex" fails there on the x.
    void literal(const char* word)
    {
        for (const char* p = word; *p; ++p, ++m_pos) {
            if (m_pos >= m_size)
                failTruncated();
            if (m_data[m_pos] != static_cast<unsigned char>(*p))
                fail(QStringLiteral("ungültiger Wert"));
        }
    }

    QJsonObject object(int depth)
    {
        // The check comes before any member is read, which bounds the recursion and with it the
        // stack that nested input can use.
        if (depth > JsonParser::maximumDepth)
            fail(QStringLiteral("zu tief verschachtelt"));
        ++m_pos;
        std::vector<std::pair<QString, QJsonValue>> members;
        skipSpace();
        // The empty object is handled only here. After a comma the loop insists on a quote, so
        // {"a":1,} is refused.
        if (m_pos < m_size && m_data[m_pos] == '}') {
            ++m_pos;
            return QJsonObject();
        }
        for (;;) {
            skipSpace();
            if (m_pos >= m_size)
                failTruncated();
            if (m_data[m_pos] != '"')
                fail(QStringLiteral("Name erwartet"));
            // Names count towards the limit as well: {"a":1} uses three, for the object, the name
            // and the number.
            count();
            QString key = string();
            skipSpace();
            if (m_pos >= m_size)
                failTruncated();
            if (m_data[m_pos] != ':')
                fail(QStringLiteral("„:“ erwartet"));
            ++m_pos;
            skipSpace();
            members.emplace_back(std::move(key), value(depth));
            skipSpace();
            if (m_pos >= m_size)
                failTruncated();
            if (m_data[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_data[m_pos] == '}') {
                ++m_pos;
                break;
            }
            fail(QStringLiteral("„,“ oder „}“ erwartet"));
        }
        // Inserting in the object's own key order appends each member, so that objects with very
        // many members do not cost quadratic time; of duplicate keys the last one wins.
        std::stable_sort(
            members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QJsonObject result;
        // The stable sort keeps equal names in file order, so skipping an entry whose successor
        // has the same name leaves the last one: {"a":1,"a":2} yields 2.
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i + 1 < members.size() && members[i + 1].first == members[i].first)
                continue;
            result.insert(members[i].first, members[i].second);
        }
        return result;
    }

    QJsonArray array(int depth)
    {
        if (depth > JsonParser::maximumDepth)
            fail(QStringLiteral("zu tief verschachtelt"));
        ++m_pos;
        QJsonArray result;
        skipSpace();
        // Only an empty array may close here. In [1,] the loop asks for another value after the
        // comma, and the bracket fails as an invalid one.
        if (m_pos < m_size && m_data[m_pos] == ']') {
            ++m_pos;
            return result;
        }
        for (;;) {
            skipSpace();
            result.append(value(depth));
            skipSpace();
            if (m_pos >= m_size)
                failTruncated();
            if (m_data[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_data[m_pos] == ']') {
                ++m_pos;
                return result;
            }
            fail(QStringLiteral("„,“ oder „]“ erwartet"));
        }
    }

    char16_t hexEscape(qsizetype at) const
    {
        if (at + 4 > m_size)
            failTruncated();
        int unit = 0;
        for (qsizetype i = at; i < at + 4; ++i) {
            const int digit = hexDigitValue(m_data[i]);
            if (digit < 0)
                fail(QStringLiteral("ungültige Escape-Sequenz"));
            unit = unit * 16 + digit;
        }
        return static_cast<char16_t>(unit);
    }

    // Length of the valid UTF-8 sequence at `at`, or 0 when it is not valid (overlong forms,
    // surrogates and code points above U+10FFFF included).
    qsizetype utf8Length(qsizetype at) const
    {
        // The second byte carries the special limits: E0 needs at least A0 and F0 at least 90,
        // which excludes overlong forms; ED allows at most 9F, which excludes surrogates; F4
        // allows at most 8F, which ends the range at U+10FFFF. Lead bytes C0, C1 and F5 upwards
        // match no branch.
        const unsigned char c = m_data[at];
        qsizetype length;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return 0;
        }
        // Must precede the reads below, which would otherwise run past the input when a sequence
        // is cut off at its end.
        if (at + length > m_size)
            return 0;
        if (m_data[at + 1] < low || m_data[at + 1] > high)
            return 0;
        for (qsizetype i = 2; i < length; ++i) {
            if (m_data[at + i] < 0x80 || m_data[at + i] > 0xBF)
                return 0;
        }
        return length;
    }

    QString string()
    {
        // First pass: find the closing quote and check the bytes; the second pass decodes.
        const qsizetype start = ++m_pos;
        // Stays true while the string holds neither escapes nor bytes from 0x80 up; then bytes and
        // UTF-16 units correspond one to one and the second pass is skipped.
        bool plain = true;
        qsizetype p = start;
        for (;;) {
            if (p >= m_size) {
                m_pos = p;
                failTruncated();
            }
            const unsigned char c = m_data[p];
            if (c == '"')
                break;
            if (c < 0x20) {
                m_pos = p;
                fail(QStringLiteral("Steuerzeichen in Zeichenkette"));
            }
            if (c == '\\') {
                plain = false;
                // Steps over the escaped byte too, so that \" does not end the string. After a
                // backslash as the last byte, p lands beyond the end, which the check at the top
                // of the loop catches. Whether the escape is a known one is decided while
                // decoding.
                p += 2;
            } else if (c >= 0x80) {
                plain = false;
                const qsizetype length = utf8Length(p);
                if (length == 0) {
                    m_pos = p;
                    fail(QStringLiteral("ungültiges UTF-8"));
                }
                p += length;
            } else {
                ++p;
            }
        }
        const qsizetype end = p;
        // Set before decoding, since neither the plain return nor the loop below moves the
        // position again on success.
        m_pos = end + 1;
        if (plain)
            return QString::fromLatin1(reinterpret_cast<const char*>(m_data + start), end - start);

        // UTF-16 never needs more units than the UTF-8 form has bytes.
        QString result(end - start, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(result.data());
        char16_t* const first = out;
        // Reads continuation bytes without bounds checks because the first pass has validated each
        // sequence. That also makes the lead byte alone enough to tell the length.
        for (qsizetype i = start; i < end;) {
            const unsigned char c = m_data[i];
            if (c < 0x80 && c != '\\') {
                *out++ = c;
                ++i;
            } else if (c == '\\') {
                i = escape(i, out);
            } else if (c < 0xE0) {
                *out++ = static_cast<char16_t>(((c & 0x1F) << 6) | (m_data[i + 1] & 0x3F));
                i += 2;
            } else if (c < 0xF0) {
                *out++ = static_cast<char16_t>(
                    ((c & 0x0F) << 12) | ((m_data[i + 1] & 0x3F) << 6) | (m_data[i + 2] & 0x3F));
                i += 3;
            } else {
                // Code points above U+FFFF become a surrogate pair: F0 9F 98 80 gives 0x1F600,
                // less 0x10000 is 0xF600, whose upper part 0x3D and lower ten bits 0x200 make D83D
                // DE00.
                const char32_t u = ((char32_t(c) & 0x07) << 18) | ((char32_t(m_data[i + 1]) & 0x3F) << 12)
                    | ((char32_t(m_data[i + 2]) & 0x3F) << 6) | (char32_t(m_data[i + 3]) & 0x3F);
                *out++ = static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
                *out++ = static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
                i += 4;
            }
        }
        result.truncate(out - first);
        return result;
    }

    // Decodes the escape at `at` into `out` and returns the index after it.
    qsizetype escape(qsizetype at, char16_t*& out)
    {
        // The byte after the backslash lies before the closing quote, because the first pass
        // skipped both together and then still had to find the quote.
        const unsigned char kind = m_data[at + 1];
        switch (kind) {
        case '"':
        case '\\':
        case '/':
            *out++ = kind;
            return at + 2;
        case 'b':
            *out++ = u'\b';
            return at + 2;
        case 'f':
            *out++ = u'\f';
            return at + 2;
        case 'n':
            *out++ = u'\n';
            return at + 2;
        case 'r':
            *out++ = u'\r';
            return at + 2;
        case 't':
            *out++ = u'\t';
            return at + 2;
        case 'u':
            // A lone surrogate is kept as it stands; the writer escapes it again, so text survives.
            *out++ = hexEscape(at + 2);
            return at + 6;
        default:
            // Moves the position back from behind the closing quote to the backslash, so that the
            // message points at the bad escape.
            m_pos = at;
            fail(QStringLiteral("ungültige Escape-Sequenz"));
        }
    }

    QJsonValue number()
    {
        // The number is scanned with p while m_pos stays put, so a syntax error names the byte
        // where the number starts.
        const qsizetype start = m_pos;
        qsizetype p = m_pos;
        auto digits = [&] {
            const qsizetype from = p;
            while (p < m_size && m_data[p] >= '0' && m_data[p] <= '9')
                ++p;
            return p - from;
        };
        if (p < m_size && m_data[p] == '-')
            ++p;
        // A leading zero stands alone: of "01" only the 0 is taken, and the caller then fails on
        // the 1.
        if (p < m_size && m_data[p] == '0') {
            ++p;
        } else if (digits() == 0) {
            // Values with an unknown first byte land here too. A lone "-" at the end counts as
            // incomplete, while "x" or "-x" is an invalid value.
            fail(p >= m_size ? QStringLiteral("unvollständig") : QStringLiteral("ungültiger Wert"));
        }
        bool integral = true;
        if (p < m_size && m_data[p] == '.') {
            ++p;
            integral = false;
            if (digits() == 0)
                fail(QStringLiteral("ungültige Zahl"));
        }
        if (p < m_size && (m_data[p] == 'e' || m_data[p] == 'E')) {
            ++p;
            integral = false;
            if (p < m_size && (m_data[p] == '+' || m_data[p] == '-'))
                ++p;
            if (digits() == 0)
                fail(QStringLiteral("ungültige Zahl"));
        }
        m_pos = p;
        const char* first = reinterpret_cast<const char*>(m_data + start);
        const char* last = reinterpret_cast<const char*>(m_data + p);
        // Whole numbers go through a 64-bit integer first, because a double cannot hold all of
        // them above 2^53. One that does not fit, such as 9223372036854775808, falls through to
        // the double below.
        if (integral) {
            long long whole = 0;
            const auto result = std::from_chars(first, last, whole);
            if (result.ec == std::errc() && result.ptr == last)
                return QJsonValue(qint64(whole));
        }
        double d = 0;
        const auto result = std::from_chars(first, last, d);
        if (result.ec == std::errc::result_out_of_range)
            d = outOfRange(first, last);
        // Refuses the infinity that an overflow such as 1e400 produces; 1e-400 arrives here as 0
        // and passes.
        if (!std::isfinite(d))
            fail(QStringLiteral("Zahl zu groß"));
        return d;
    }

    // from_chars leaves the value alone when it is out of range; strtod in the C locale tells
    // an overflow (which fails) from an underflow (which reads as the nearest tiny value or 0).
    static double outOfRange(const char* first, const char* last)
    {
        // Created once and kept for later calls. A fixed locale is needed because plain strtod
        // follows the process locale, where the decimal separator may be a comma.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        // strtod_l reads up to a terminating null, which the range inside the document does not
        // have, hence the copy.
        const std::string text(first, last);
        return strtod_l(text.c_str(), nullptr, cLocale);
    }

    const unsigned char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qsizetype m_values = 0;
};

} // namespace

QJsonValue JsonParser::parse(const QByteArray& bytes)
{
    return Parser(bytes).document();
}

} // namespace mirovane
