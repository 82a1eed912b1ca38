/*
 * Parses a buffered HTTP/1.x request and builds replies. parse() looks for the blank line that
 * ends the header block, has parseHead() read the request line, query and fields, and then cuts
 * out as many body bytes as content-length announces. Field names and values go through
 * FieldWriter into one string, and entries hold positions in it; settle() sorts these entries and
 * drops repeated names, an order that the binary search of every lookup relies on. parse() keeps
 * nothing between calls: given a longer buffer, it starts over from the first byte.
 */
#include "remote/control_http.h"

#include "model/hex_digit.h"

#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirovane {

namespace {

// The first `c` in [p, end), or null; sixteen bytes at a time without a call, as header lines are
// short and many.
const char* findByte(const char* p, const char* const end, char c)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    for (; end - p >= 16; p += 16) {
        // Bit i of the mask is set when byte i matches, so the count of trailing zeros is the
        // offset of the first match. Loads happen only with sixteen bytes left; the plain loop
        // below does the rest.
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted));
        if (mask)
            return p + std::countr_zero(unsigned(mask));
    }
#endif
    for (; p < end; ++p) {
        if (*p == c)
            return p;
    }
    return nullptr;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t minimum = 0;
        char32_t value = 0;
        // The lead byte gives the number of continuation bytes and the smallest value that needs
        // this length.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            minimum = 0x80;
            value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            minimum = 0x800;
            value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            minimum = 0x10000;
            value = c & 0x07;
        } else {
            return false;
        }
        // The sequence would run past the end.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i] & 0x3F);
        }
        // The minimum catches overlong forms: C0 AF decodes to 0x2F, which is below 0x80 and
        // belongs in one byte.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
            return false;
        p += extra + 1;
    }
    return true;
}

QString utf8(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes.data(), bytes.size());
}

bool isAscii(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        // Copied into a word because p may be unaligned. The mask tests the top bit of eight bytes
        // at once, whatever the byte order.
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; p < end; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

QByteArrayView trimmedAsciiBlanks(QByteArrayView bytes)
{
    qsizetype start = 0;
    qsizetype end = bytes.size();
    while (start < end && (bytes[start] == ' ' || bytes[start] == '\t'))
        ++start;
    while (end > start && (bytes[end - 1] == ' ' || bytes[end - 1] == '\t'))
        --end;
    return bytes.sliced(start, end - start);
}

bool isBlank(QChar c)
{
    // Takes in spaces such as U+00A0 and U+3000, but no line breaks.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return (start == 0 && end == text.size()) ? text : text.mid(start, end - start);
}

// Trimmed of blanks: ASCII ones on the bytes, the other horizontal spaces of Unicode on the text.
QString trimmedText(QByteArrayView bytes)
{
    const QByteArrayView trimmed = trimmedAsciiBlanks(bytes);
    if (trimmed.isEmpty())
        return QString();
    // With ASCII at both ends no Unicode space can be there, and the ASCII blanks are already
    // gone, so a second trimming would find nothing.
    if (static_cast<unsigned char>(trimmed.front()) < 0x80 && static_cast<unsigned char>(trimmed.back()) < 0x80)
        return utf8(trimmed);
    return trimmedBlanks(utf8(trimmed));
}

// Writes the names in lower case and the trimmed values into one text, sized at first for the
// whole block (UTF-8 never takes fewer bytes than UTF-16 takes code units), so that plain ASCII,
// the usual case, is copied without a call or a text of its own per field.
class FieldWriter {
public:
    // `ascii`: the whole block is, so no field needs a look of its own.
    FieldWriter(QString& text, qsizetype bound, const char* blockEnd, bool ascii)
        : m_text(text)
        , m_blockEnd(blockEnd)
        , m_ascii(ascii)
    {
        // Sized up front and cut back in the destructor: until the writer is gone, the text has
        // unwritten characters behind m_at.
        m_text.resize(bound);
    }
    ~FieldWriter() { m_text.truncate(m_at); }

    qsizetype position() const { return m_at; }

    void lowerName(QByteArrayView bytes)
    {
        const QByteArrayView trimmed = trimmedAsciiBlanks(bytes);
        // Other text goes through QString, since its lower case and its blanks can't be found byte
        // by byte and its length may change.
        if (!m_ascii && !isAscii(trimmed)) {
            put(trimmedText(trimmed).toLower());
            return;
        }
        widen<true>(trimmed);
    }

    void value(QByteArrayView bytes)
    {
        const QByteArrayView trimmed = trimmedAsciiBlanks(bytes);
        if (!m_ascii && !isAscii(trimmed)) {
            put(trimmedText(trimmed));
            return;
        }
        widen<false>(trimmed);
    }

private:
    // ASCII bytes to code units, sixteen at a time where SSE2 is there. A short or ragged end is
    // done as a whole chunk too: past the field it reads bytes of the block and writes room that
    // the next field or the final truncation takes back.
    template <bool lower> void widen(QByteArrayView ascii)
    {
        const char* in = ascii.data();
        const char* const end = in + ascii.size();
        // room() may move the text, so the output pointer is taken after it and is good only until
        // the next call.
        char16_t* out = room(ascii.size());
#if defined(__SSE2__)
        const auto chunk = [](const char* from, char16_t* to) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            if constexpr (lower) {
                // The comparisons are signed, so bytes from 0x80 up count as negative and are left
                // alone. The mask lets the 32 be added only to A to Z: 0x4B becomes 0x6B.
                const __m128i upper = _mm_and_si128(
                    _mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
                bytes = _mm_add_epi8(bytes, _mm_and_si128(upper, _mm_set1_epi8('a' - 'A')));
            }
            // Interleaving with zero bytes makes each byte a 16-bit code unit, the low eight first
            // and then the high eight.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
        };
        if (ascii.size() >= 16) {
            for (; end - in >= 16; in += 16, out += 16)
                chunk(in, out);
            // The last chunk is moved back to end with the field. Of 20 bytes the loop does 0 to
            // 15, then this reads 4 to 19 and writes them to units 4 to 19; the twelve done twice
            // get the same values.
            if (in < end)
                chunk(end - 16, out - (16 - (end - in)));
            m_at += ascii.size();
            return;
        }
        // A short field is converted as sixteen bytes when both the block and the text have that
        // much left. For "Host" sixteen units are written but m_at moves by four, so the next
        // field overwrites the surplus.
        if (m_blockEnd - in >= 16 && m_text.size() - m_at >= 16) {
            chunk(in, out);
            m_at += ascii.size();
            return;
        }
#endif
        // Reached near the end of the block or the text, and for all fields without SSE2.
        for (; in < end; ++in)
            *out++ = char16_t((lower && *in >= 'A' && *in <= 'Z') ? *in + ('a' - 'A') : *in);
        m_at += ascii.size();
    }

    char16_t* room(qsizetype size)
    {
        // The first size normally suffices; growing here covers text that needs more.
        if (m_at + size > m_text.size())
            m_text.resize(m_at + size);
        return reinterpret_cast<char16_t*>(m_text.data()) + m_at;
    }
    void put(const QString& text)
    {
        std::memcpy(room(text.size()), text.utf16(), size_t(text.size()) * sizeof(char16_t));
        m_at += text.size();
    }

    QString& m_text;
    const char* const m_blockEnd;
    const bool m_ascii;
    qsizetype m_at = 0;
};

// The index of the next CR LF at or after `from`, or -1. QByteArrayView::indexOf takes a rolling
// hash for a two-byte needle, several times slower on header lines than looking for the CR.
qsizetype lineBreak(QByteArrayView bytes, qsizetype from)
{
    const char* const begin = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = from;
    while (i + 1 < size) {
        // The search stops one byte early so that begin[i + 1] exists. A CR as the very last byte
        // is therefore no line break.
        const char* found = findByte(begin + i, begin + size - 1, '\r');
        if (!found)
            return -1;
        i = found - begin;
        if (begin[i + 1] == '\n')
            return i;
        // A CR without LF is ordinary content; the search goes on behind it.
        ++i;
    }
    return -1;
}

// "%" and two hex digits give one byte; the bytes must be UTF-8. Otherwise the text stays as it was.
QString percentDecoded(QByteArrayView raw)
{
    if (!raw.contains('%'))
        return utf8(raw);
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            bytes.append(raw[i]);
            continue;
        }
        // Fewer than two characters follow the "%". One bad escape leaves the whole text
        // undecoded, not just that part.
        if (i + 2 >= raw.size())
            return utf8(raw);
        const int high = hexDigitValue(char32_t(static_cast<unsigned char>(raw[i + 1])));
        const int low = hexDigitValue(char32_t(static_cast<unsigned char>(raw[i + 2])));
        if (high < 0 || low < 0)
            return utf8(raw);
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // Checked on the joined bytes, since one character may span several escapes: "%C3%A9" is one
    // letter, while "%FF" alone stays as written. A "+" is not turned into a space.
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : utf8(raw);
}

void parseQuery(QByteArrayView text, QMap<QString, QString>& query)
{
    qsizetype start = 0;
    // Pieces are split before decoding, so "%26" and "%3D" can be part of a name or value.
    // "a=1&&b" gives a with 1 and b with an empty string; the empty piece between is skipped.
    while (start <= text.size()) {
        qsizetype end = text.indexOf('&', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView piece = text.sliced(start, end - start);
        if (!piece.isEmpty()) {
            // Only the first "=" separates: "a=b=c" gives the value "b=c". A name that comes again
            // replaces the earlier value.
            const qsizetype equals = piece.indexOf('=');
            if (equals < 0)
                query.insert(percentDecoded(piece), QString());
            else
                query.insert(percentDecoded(piece.first(equals)), percentDecoded(piece.sliced(equals + 1)));
        }
        start = end + 1;
    }
}

// Digits with an optional sign, nothing else, within 0 ... maximum.
std::optional<qsizetype> contentLength(QStringView value)
{
    // A character outside Latin-1 is either dropped, which the sizes show, or replaced by one that
    // is no digit.
    const QByteArray text = value.toLatin1();
    if (value.size() != text.size())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Refuses an empty value and a lone sign.
    if (i == text.size())
        return std::nullopt;
    qint64 length = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        length = length * 10 + (text[i] - '0');
        // Tested after each digit, so length never gets far enough to overflow, however many
        // digits follow. 1048576 passes, 1048577 does not.
        if (length > ControlHttp::maximumBodyBytes)
            return std::nullopt;
    }
    // "-0" is accepted as zero.
    if (negative && length != 0)
        return std::nullopt;
    return qsizetype(length);
}

} // namespace

void ControlHttpHeaders::insert(QStringView name, QStringView value)
{
    const qsizetype at = lowerBound(name);
    // The positions are those the two appends below will fill, so the entry has to be built before
    // the text grows. The name is stored as given, without lowering its case.
    const Entry entry { m_text.size(), name.size(), m_text.size() + name.size(), value.size(), orderOf(name) };
    m_text.append(name);
    m_text.append(value);
    // A replaced field's old characters stay in m_text, no longer referred to by an entry.
    if (at < m_entries.size() && text(m_entries.at(at).name, m_entries.at(at).nameSize) == name)
        m_entries[at] = entry;
    else
        m_entries.insert(at, entry);
}

QString ControlHttpHeaders::value(QStringView name) const
{
    const const_iterator found = constFind(name);
    return found == cend() ? QString() : found.value();
}

ControlHttpHeaders::const_iterator ControlHttpHeaders::constFind(QStringView name) const
{
    // lowerBound() gives the first entry not before the name, which may be another name or the
    // end, hence the comparison. The iterator returned points into m_entries, so changing the
    // headers invalidates it.
    const qsizetype at = lowerBound(name);
    if (at < m_entries.size() && text(m_entries.at(at).name, m_entries.at(at).nameSize) == name)
        return { this, m_entries.constData() + at };
    return cend();
}

void ControlHttpHeaders::clear()
{
    m_text.clear();
    m_entries.clear();
}

bool ControlHttpHeaders::operator==(const ControlHttpHeaders& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    // The order depends on the names alone, so equal sets line up entry by entry. The texts are
    // compared through the entries because m_text may differ in layout or hold replaced fields.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& a = m_entries.at(i);
        const Entry& b = other.m_entries.at(i);
        if (text(a.name, a.nameSize) != other.text(b.name, b.nameSize)
            || text(a.value, a.valueSize) != other.text(b.value, b.valueSize))
            return false;
    }
    return true;
}

qsizetype ControlHttpHeaders::lowerBound(QStringView name) const
{
    // Hashed once for the whole search; the entries carry their own hash.
    const quint64 order = orderOf(name);
    const auto found
        = std::lower_bound(m_entries.cbegin(), m_entries.cend(), name, [&](const Entry& entry, QStringView key) {
              return before(entry, text(entry.name, entry.nameSize), order, key);
          });
    return found - m_entries.cbegin();
}

qsizetype ControlHttpHeaders::settle(Entry* entries, qsizetype count) const
{
    // The caller fills in positions only. The names must already be in m_text, as the hashes are
    // computed from there.
    for (Entry* entry = entries; entry != entries + count; ++entry)
        entry->order = orderOf(text(entry->name, entry->nameSize));
    // Ties keep the order given: a later field lies later in the text.
    std::sort(entries, entries + count, [this](const Entry& a, const Entry& b) {
        if (a.order != b.order)
            return a.order < b.order;
        const QStringView first = text(a.name, a.nameSize);
        const QStringView second = text(b.name, b.nameSize);
        return first < second || (first == second && a.name < b.name);
    });
    // Of equal names the last one given stays, as a map's insert leaves it.
    qsizetype kept = 0;
    // An entry is skipped when the next one has the same name. With "a: 1", "b: 2", "a: 3", both a
    // entries are neighbours after sorting and only the one with 3 is kept. The write index never
    // passes the read index, so this works in place.
    for (qsizetype i = 0; i < count; ++i) {
        if (i + 1 < count && entries[i].order == entries[i + 1].order
            && text(entries[i].name, entries[i].nameSize) == text(entries[i + 1].name, entries[i + 1].nameSize))
            continue;
        entries[kept++] = entries[i];
    }
    return kept;
}

qsizetype ControlHttp::findTerminator(QByteArrayView buffer, qsizetype from)
{
    if (from < 0)
        from = 0;
    const char* const begin = buffer.data();
    const qsizetype size = buffer.size();
    qsizetype i = from;
    while (i + 3 < size) {
        // Stops three bytes early so that the three bytes after the CR can be read.
        const char* found = findByte(begin + i, begin + size - 3, '\r');
        if (!found)
            return -1;
        i = found - begin;
        if (begin[i + 1] == '\n' && begin[i + 2] == '\r' && begin[i + 3] == '\n')
            return i;
        // Moves on by one byte only, as the terminator may start right behind: in CR CR LF CR LF
        // it is found at index 1.
        ++i;
    }
    return -1;
}

std::optional<ControlHttp::Head> ControlHttp::parseHead(QByteArrayView block)
{
    // One scan of the whole block spares FieldWriter a look at each field, and ASCII needs no
    // UTF-8 check.
    const bool ascii = isAscii(block);
    if (!ascii && !isValidUtf8(block))
        return std::nullopt;
    Head head;
    ControlHttpRequest& request = head.request;

    qsizetype lineEnd = lineBreak(block, 0);
    // Without a line break the whole block is the request line, and there are no fields.
    if (lineEnd < 0)
        lineEnd = block.size();
    const QByteArrayView requestLine = block.first(lineEnd);

    QByteArrayView parts[3];
    int count = 0;
    // Runs of spaces count as one separator, so the line must hold exactly three words; a fourth
    // one refuses the request.
    for (qsizetype i = 0; i < requestLine.size();) {
        if (requestLine[i] == ' ') {
            ++i;
            continue;
        }
        qsizetype end = requestLine.indexOf(' ', i);
        if (end < 0)
            end = requestLine.size();
        if (count == 3)
            return std::nullopt;
        parts[count++] = requestLine.sliced(i, end - i);
        i = end;
    }
    // Only the prefix is compared, so any minor version passes.
    if (count != 3 || !parts[2].startsWith("HTTP/1."))
        return std::nullopt;
    request.method = utf8(parts[0]).toUpper();
    const QByteArrayView target = parts[1];
    const qsizetype question = target.indexOf('?');
    if (question < 0) {
        request.path = utf8(target);
    } else {
        request.path = utf8(target.first(question));
        parseQuery(target.sliced(question + 1), request.query);
    }

    qsizetype start = lineEnd + 2;
    ControlHttpHeaders& headers = request.headers;
    // Up to 32 fields stay on the stack while they are collected.
    QVarLengthArray<ControlHttpHeaders::Entry, 32> entries;
    {
        // After a lone request line start lies two past the end: the bound is then zero and the
        // loop doesn't run. The inner scope ends the writer, which cuts the text to its true
        // length before the entries are used.
        FieldWriter writer(
            headers.m_text, std::max<qsizetype>(0, block.size() - start), block.data() + block.size(), ascii);
        while (start <= block.size()) {
            qsizetype end = lineBreak(block, start);
            if (end < 0)
                end = block.size();
            const QByteArrayView line = block.sliced(start, end - start);
            start = end + 2;
            if (line.isEmpty())
                continue;
            // The first colon ends the name, so "Host: a:80" has the value "a:80". A line without
            // a colon refuses the whole request.
            const char* const colonAt = findByte(line.data(), line.data() + line.size(), ':');
            if (!colonAt)
                return std::nullopt;
            const qsizetype colon = colonAt - line.data();
            ControlHttpHeaders::Entry& entry = entries.emplace_back();
            // Offsets rather than pointers, because the text may move while it grows. The sizes
            // come from the writer's position before and after, as trimming and lower case decide
            // the final length.
            entry.name = writer.position();
            writer.lowerName(line.first(colon));
            entry.nameSize = writer.position() - entry.name;
            entry.value = writer.position();
            writer.value(line.sliced(colon + 1));
            entry.valueSize = writer.position() - entry.value;
        }
    }
    // Has to come before any lookup: constFind() searches by the order made here.
    const qsizetype kept = headers.settle(entries.data(), entries.size());
    headers.m_entries = QList<ControlHttpHeaders::Entry>(entries.cbegin(), entries.cbegin() + kept);

    // Without this field the body length stays zero; one that contentLength() can't read refuses
    // the request.
    const auto length = request.headers.constFind(u"content-length");
    if (length != request.headers.constEnd()) {
        const auto value = contentLength(length.valueView());
        if (!value)
            return std::nullopt;
        head.bodyLength = *value;
    }
    return head;
}

ControlHttp::ParseResult ControlHttp::parse(QByteArrayView buffer)
{
    const qsizetype terminator = findTerminator(buffer);
    // Up to 16384 bytes without a terminator may still become a request; one byte more and the
    // buffer is invalid.
    if (terminator < 0)
        return buffer.size() > maximumHeaderBytes ? ParseResult::invalid() : ParseResult::incomplete();
    auto head = parseHead(buffer.first(terminator));
    if (!head)
        return ParseResult::invalid();
    // Skips the four bytes of the terminator itself.
    const qsizetype bodyStart = terminator + 4;
    if (buffer.size() - bodyStart < head->bodyLength)
        return ParseResult::incomplete();
    // Copied, so the request does not depend on the caller's buffer. Bytes after the announced
    // length are ignored.
    head->request.body = buffer.sliced(bodyStart, head->bodyLength).toByteArray();
    return ParseResult::makeRequest(std::move(head->request));
}

QString ControlHttp::statusText(int status)
{
    switch (status) {
    case 200:
        return QStringLiteral("OK");
    case 204:
        return QStringLiteral("No Content");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 500:
        return QStringLiteral("Internal Server Error");
    default:
        // Any other code still gets a phrase, so 418 gives "Status 418".
        return QStringLiteral("Status %1").arg(status);
    }
}

QByteArray ControlHttp::response(int status, QByteArrayView body, QByteArrayView contentType)
{
    // Large enough for any 64-bit number. It serves twice, as append() has copied the status
    // before the length is written.
    char number[24];
    QByteArray out;
    // Room for the fixed lines, to avoid reallocations; it is an estimate, and append() grows the
    // array if it falls short.
    out.reserve(140 + contentType.size() + body.size());
    out.append("HTTP/1.1 ");
    out.append(number, std::to_chars(number, number + sizeof number, status).ptr - number);
    out.append(' ');
    out.append(statusText(status).toUtf8());
    out.append("\r\nContent-Type: ");
    out.append(contentType);
    out.append("\r\nContent-Length: ");
    // The length counts the bytes of body, which follow unchanged after the blank line.
    out.append(number, std::to_chars(number, number + sizeof number, body.size()).ptr - number);
    out.append("\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n");
    out.append(body);
    return out;
}

} // namespace mirovane
