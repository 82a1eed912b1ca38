/*
 * Turns Qt JSON values into indented text with a fixed member order. JsonWriter::write() makes a
 * fresh Writer that walks the value recursively: value() picks the form by type, and object() and
 * array() call back into it one level deeper. All pieces go to the end of one buffer, which take()
 * cuts to length and hands over. compareKeys() supplies the member order, so the output does not
 * depend on how QJsonObject orders its keys.
 */
#include "model/json_writer.h"

#include "model/json_escape.h"
#include "model/library_error.h"

#include <QJsonArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace mirovane {

namespace {

// Writes into a byte buffer that grows geometrically and is filled through a raw pointer: the
// strings of a large library are most of the work, and per-byte appends would dominate it.
class Writer {
public:
    // The buffer is usually larger than the text, and only the first m_length bytes have been
    // written. The buffer is moved out, so this is the last call on a Writer.
    QByteArray take()
    {
        m_buffer.truncate(m_length);
        return std::move(m_buffer);
    }

    // depth is the level of the line on which the value begins: a container indents its contents
    // by depth + 1 and its closing bracket by depth.
    void value(const QJsonValue& v, int depth)
    {
        switch (v.type()) {
        // JSON has no undefined value, so it is written as null.
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            put("null", 4);
            break;
        case QJsonValue::Bool:
            if (v.toBool())
                put("true", 4);
            else
                put("false", 5);
            break;
        case QJsonValue::Double:
            number(v);
            break;
        case QJsonValue::String:
            string(v.toString());
            break;
        case QJsonValue::Array:
            array(v.toArray(), depth);
            break;
        case QJsonValue::Object:
            object(v.toObject(), depth);
            break;
        }
    }

    void object(const QJsonObject& o, int depth)
    {
        if (o.isEmpty()) {
            put("{}", 2);
            return;
        }
        QStringList keys = o.keys();
        // keys() comes in Qt's own order, which puts "item10" before "item2"; keyLess reverses
        // that.
        std::sort(keys.begin(), keys.end(), JsonWriter::keyLess);
        put("{\n", 2);
        bool first = true;
        for (const QString& key : keys) {
            if (!first)
                put(",\n", 2);
            first = false;
            indent(depth + 1);
            string(key);
            put(" : ", 3);
            value(o.value(key), depth + 1);
        }
        put('\n');
        indent(depth);
        put('}');
    }

    void array(const QJsonArray& a, int depth)
    {
        if (a.isEmpty()) {
            put("[]", 2);
            return;
        }
        put("[\n", 2);
        bool first = true;
        for (const QJsonValue& element : a) {
            if (!first)
                put(",\n", 2);
            first = false;
            indent(depth + 1);
            value(element, depth + 1);
        }
        put('\n');
        indent(depth);
        put(']');
    }

    void number(const QJsonValue& v)
    {
        const double d = v.toDouble();
        // Throwing halfway is harmless to the caller, since the partial text stays in the Writer
        // and is discarded with it.
        if (!std::isfinite(d))
            throw LibraryError::make(LibraryError::encode, QStringLiteral("Eine Zahl ist ungültig (nicht endlich)."));
        // 64 bytes hold any result: a long long takes at most 20 characters and the shortest form
        // of a double at most 24, so the error code needs no check. The limit 9.2e18 lies just
        // below 2^63, which keeps the integer branch in range; 3.0 is written as 3.
        char buffer[64];
        // Whole values are written as integers; toInteger keeps stored integers exact beyond 2^53.
        const auto result = (d == std::trunc(d) && std::fabs(d) < 9.2e18)
            ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(v.toInteger()))
            : std::to_chars(buffer, buffer + sizeof buffer, d);
        put(buffer, result.ptr - buffer);
    }

    void string(const QString& s)
    {
        // Worst case per UTF-16 unit: six bytes for an escape; the chunks bound the reservation.
        constexpr qsizetype chunk = 4096;
        put('"');
        const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
        const char16_t* const end = p + s.size();
        while (p < end) {
            const char16_t* const chunkEnd = p + std::min<qsizetype>(chunk, end - p);
            // Reserved anew for each chunk, since growing may move the buffer and make an earlier
            // pointer stale.
            char* w = reserve(6 * (chunkEnd - p) + 6);
            w = escapeJsonString(w, p, chunkEnd, end);
            // The length follows from the returned pointer because the reservation is a worst case
            // that plain text does not fill. The loop ends because escapeJsonString() advances p.
            m_length = w - m_buffer.data();
        }
        put('"');
    }

private:
    // Room for `count` more bytes; returns where they go. Does not advance the length.
    char* reserve(qsizetype count)
    {
        // Doubling keeps the total copying proportional to the output, and the extra 256 gets an
        // empty buffer started: 256, 768, 1792 bytes for small appends. The returned pointer is
        // valid only until the next reserve().
        if (m_length + count > m_buffer.size())
            m_buffer.resize(std::max(m_length + count, 2 * m_buffer.size() + 256));
        return m_buffer.data() + m_length;
    }

    void put(char c)
    {
        *reserve(1) = c;
        ++m_length;
    }

    void put(const char* text, qsizetype count)
    {
        std::memcpy(reserve(count), text, static_cast<size_t>(count));
        m_length += count;
    }

    void indent(int depth)
    {
        const qsizetype count = qsizetype(depth) * 2;
        std::memset(reserve(count), ' ', static_cast<size_t>(count));
        m_length += count;
    }

    QByteArray m_buffer;
    qsizetype m_length = 0;
};

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Folds one UTF-16 unit at a time. ASCII is handled without Qt's Unicode lookup, and the halves of
// a surrogate pair stay as they are.
char16_t folded(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

} // namespace

QByteArray JsonWriter::write(const QJsonObject& object)
{
    Writer writer;
    writer.object(object, 0);
    return writer.take();
}

QByteArray JsonWriter::write(const QJsonValue& value)
{
    Writer writer;
    writer.value(value, 0);
    return writer.take();
}

// Walks both keys together, taking a digit run as one number wherever both have a digit. For "a2"
// and "a10" the letters match, then a run of one digit meets a run of two, and "a2" comes first.
int JsonWriter::compareKeys(const QString& a, const QString& b)
{
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.utf16());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.utf16());
    const char16_t* const ea = pa + a.size();
    const char16_t* const eb = pb + b.size();
    while (pa < ea && pb < eb) {
        if (isDigit(*pa) && isDigit(*pb)) {
            // Compare the two digit runs by value: skip leading zeros, then the longer run is
            // larger, and runs of equal length compare digit by digit.
            const char16_t* ra = pa;
            const char16_t* rb = pb;
            while (pa < ea && isDigit(*pa))
                ++pa;
            while (pb < eb && isDigit(*pb))
                ++pb;
            // Stops before the last digit, so "000" is compared as "0" and not as an empty run.
            while (ra < pa - 1 && *ra == u'0')
                ++ra;
            while (rb < pb - 1 && *rb == u'0')
                ++rb;
            // Comparing lengths instead of converting to a number means that a run of any length
            // cannot overflow.
            const auto lengthA = pa - ra;
            const auto lengthB = pb - rb;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (; ra < pa; ++ra, ++rb) {
                if (*ra != *rb)
                    return *ra < *rb ? -1 : 1;
            }
            // The runs have equal values and pa and pb already stand behind them, so "a01b" and
            // "a1c" are decided by the letters that follow.
            continue;
        }
        const char16_t ca = folded(*pa++);
        const char16_t cb = folded(*pb++);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // At most one key has characters left here; the one that ended first is its prefix and sorts
    // before it.
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    // Keys that differ only in case or leading zeros get here, such as "A1" and "a01", where "A"
    // has the smaller code unit. The result is 0 only for identical strings.
    const int raw = QString::compare(a, b, Qt::CaseSensitive);
    return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

bool JsonWriter::keyLess(const QString& a, const QString& b)
{
    return compareKeys(a, b) < 0;
}

} // namespace mirovane
