#include "model/json_writer.h"

#include "model/library_error.h"

#include <QJsonArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace mirovane {

namespace {

class Writer {
public:
    std::string out;

    void value(const QJsonValue& v, int depth)
    {
        switch (v.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            out += "null";
            break;
        case QJsonValue::Bool:
            out += v.toBool() ? "true" : "false";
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
            out += "{}";
            return;
        }
        QStringList keys = o.keys();
        std::sort(keys.begin(), keys.end(), JsonWriter::keyLess);
        out += "{\n";
        bool first = true;
        for (const QString& key : keys) {
            if (!first)
                out += ",\n";
            first = false;
            indent(depth + 1);
            string(key);
            out += " : ";
            value(o.value(key), depth + 1);
        }
        out += '\n';
        indent(depth);
        out += '}';
    }

    void array(const QJsonArray& a, int depth)
    {
        if (a.isEmpty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const QJsonValue& element : a) {
            if (!first)
                out += ",\n";
            first = false;
            indent(depth + 1);
            value(element, depth + 1);
        }
        out += '\n';
        indent(depth);
        out += ']';
    }

    void number(const QJsonValue& v)
    {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            throw LibraryError::make(LibraryError::encode, QStringLiteral("Eine Zahl ist ungültig (nicht endlich)."));
        // Whole values are written as integers; toInteger keeps stored integers exact beyond 2^53.
        if (d == std::trunc(d) && std::fabs(d) < 9.2e18) {
            char buffer[32];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(v.toInteger()));
            out.append(buffer, result.ptr);
            return;
        }
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
        out.append(buffer, result.ptr);
    }

    void string(const QString& s)
    {
        static constexpr char hex[] = "0123456789abcdef";
        out += '"';
        const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
        const char16_t* const end = p + s.size();
        while (p < end) {
            const char16_t c = *p++;
            if (c < 0x80) {
                switch (c) {
                case u'"':
                    out += "\\\"";
                    break;
                case u'\\':
                    out += "\\\\";
                    break;
                case u'/':
                    out += "\\/";
                    break;
                case u'\n':
                    out += "\\n";
                    break;
                case u'\r':
                    out += "\\r";
                    break;
                case u'\t':
                    out += "\\t";
                    break;
                case u'\b':
                    out += "\\b";
                    break;
                case u'\f':
                    out += "\\f";
                    break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += hex[c >> 4];
                        out += hex[c & 0xF];
                    } else {
                        out += static_cast<char>(c);
                    }
                }
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000) {
                const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
                out += static_cast<char>(0xF0 | (u >> 18));
                out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (u & 0x3F));
            } else if (c >= 0xD800 && c < 0xE000) {
                // A lone surrogate has no UTF-8 form; the escape keeps the text exactly as it was.
                out += "\\u";
                out += hex[(c >> 12) & 0xF];
                out += hex[(c >> 8) & 0xF];
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        out += '"';
    }

    void indent(int depth) { out.append(static_cast<size_t>(depth) * 2, ' '); }
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

char16_t folded(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

}  // namespace

QByteArray JsonWriter::write(const QJsonObject& object)
{
    Writer writer;
    writer.object(object, 0);
    return QByteArray(writer.out.data(), static_cast<qsizetype>(writer.out.size()));
}

QByteArray JsonWriter::write(const QJsonValue& value)
{
    Writer writer;
    writer.value(value, 0);
    return QByteArray(writer.out.data(), static_cast<qsizetype>(writer.out.size()));
}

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
            while (ra < pa - 1 && *ra == u'0')
                ++ra;
            while (rb < pb - 1 && *rb == u'0')
                ++rb;
            const auto lengthA = pa - ra;
            const auto lengthB = pb - rb;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (; ra < pa; ++ra, ++rb) {
                if (*ra != *rb)
                    return *ra < *rb ? -1 : 1;
            }
            continue;
        }
        const char16_t ca = folded(*pa++);
        const char16_t cb = folded(*pb++);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    const int raw = QString::compare(a, b, Qt::CaseSensitive);
    return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

bool JsonWriter::keyLess(const QString& a, const QString& b) { return compareKeys(a, b) < 0; }

}  // namespace mirovane
