/*
 * Builds JSON text by appending bytes to one growing buffer through a raw pointer. Each value
 * writer first calls separate(), which puts the comma a sibling needs, or none right after a key;
 * it then reserves worst-case room and moves m_length on by what it really wrote. Nesting lives in
 * m_filled, one entry per open bracket, so begin and end calls have to pair up. value() walks a
 * QJsonValue through the same writers that streaming callers use. take() comes last, as it gives
 * the buffer away.
 */
#include "remote/compact_json.h"

#include "model/hex_digit.h"
#include "model/json_escape.h"
#include "model/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace mirovane {

QByteArray CompactJson::write(const QJsonValue& value)
{
    CompactJson json(256);
    json.value(value);
    return json.take();
}

CompactJson::CompactJson(qsizetype reserve)
{
    // Even a reserve of zero starts with 64 bytes.
    m_out.resize(std::max<qsizetype>(reserve, 64));
    m_data = m_out.data();
    m_capacity = m_out.size();
}

void CompactJson::grow(qsizetype count)
{
    // Doubling keeps copies rare over many small writes; the first operand covers one large write:
    // with 64 bytes held and 60 used, 200 more need 260, not 128. The resize may move the bytes,
    // so pointers taken from reserve() earlier are stale.
    m_out.resize(std::max(m_length + count, 2 * m_capacity));
    m_data = m_out.data();
    m_capacity = m_out.size();
}

void CompactJson::put(const char* data, qsizetype size)
{
    std::memcpy(reserve(size), data, size_t(size));
    m_length += size;
}

void CompactJson::open(char bracket)
{
    separate();
    put(bracket);
    // Pushed after separate(), so that the comma and the filled mark go to the parent and the new
    // container starts empty.
    m_filled.push_back(0);
#ifndef NDEBUG
    m_lastKey.emplace_back();
#endif
}

void CompactJson::beginObject()
{
    open('{');
}

void CompactJson::endObject()
{
    put('}');
    m_filled.pop_back();
#ifndef NDEBUG
    m_lastKey.pop_back();
#endif
}

void CompactJson::beginArray()
{
    open('[');
}

void CompactJson::endArray()
{
    // Closes as an object, which pops the same per-container state, then turns the "}" just
    // written into "]".
    endObject();
    m_data[m_length - 1] = ']';
}

void CompactJson::key(std::string_view name)
{
#ifndef NDEBUG
    std::string_view& last = m_lastKey.back();
    // An empty view means that this object has no member yet. Only a view is kept, so in debug
    // builds the characters of a name must live until the next key or the end of the object.
    Q_ASSERT_X(last.empty()
            || JsonWriter::keyLess(QString::fromLatin1(last.data(), qsizetype(last.size())),
                QString::fromLatin1(name.data(), qsizetype(name.size()))),
        "CompactJson::key", "members out of order");
    last = name;
#endif
    separate();
    putString(QLatin1StringView(name.data(), qsizetype(name.size())));
    put(':');
    // The comma is already settled by the name, so the value's separate() must put none between
    // ":" and the value.
    m_afterKey = true;
}

void CompactJson::null()
{
    separate();
    put("null", 4);
}

void CompactJson::boolean(bool value)
{
    separate();
    if (value)
        put("true", 4);
    else
        put("false", 5);
}

void CompactJson::integer(qint64 value)
{
    separate();
    // The longest qint64, -9223372036854775808, takes 20 characters, so the conversion always
    // fits.
    char* w = reserve(24);
    m_length += std::to_chars(w, w + 24, value).ptr - w;
}

void CompactJson::number(double value)
{
    if (!std::isfinite(value)) {
        null();
        return;
    }
    // Whole values are written without fraction or exponent: 3.0 gives 3 and -0.0 gives 0. The
    // bound lies just below 2^63, which keeps the cast defined; larger values take the
    // floating-point path.
    if (value == std::trunc(value) && std::fabs(value) < 9.2e18) {
        integer(qint64(value));
        return;
    }
    separate();
    // to_chars gives the shortest digits that read back as the same double, at most 24 characters.
    char* w = reserve(32);
    m_length += std::to_chars(w, w + 32, value).ptr - w;
}

void CompactJson::string(QLatin1StringView text)
{
    separate();
    putString(text);
}

void CompactJson::string(QStringView text)
{
    separate();
    putString(text);
}

void CompactJson::putString(QLatin1StringView text)
{
    char* w = reserve(6 * text.size() + 2);
    *w++ = '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Latin-1 characters from 0x80 up become two UTF-8 bytes: 0xE9 gives C3 A9.
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '/') {
            *w++ = char(c);
        } else if (c >= 0x80) {
            *w++ = char(0xC0 | (c >> 6));
            *w++ = char(0x80 | (c & 0x3F));
        } else {
            *w++ = '\\';
            switch (c) {
            case '"':
            case '\\':
            case '/':
                *w++ = char(c);
                break;
            case '\n':
                *w++ = 'n';
                break;
            case '\r':
                *w++ = 'r';
                break;
            case '\t':
                *w++ = 't';
                break;
            case '\b':
                *w++ = 'b';
                break;
            case '\f':
                *w++ = 'f';
                break;
            default:
                *w++ = 'u';
                *w++ = '0';
                *w++ = '0';
                *w++ = kLowerHexDigits[c >> 4];
                *w++ = kLowerHexDigits[c & 0xF];
            }
        }
    }
    *w++ = '"';
    m_length = w - m_data;
}

void CompactJson::putString(QStringView text)
{
    // escapeJsonString gets no output limit, so the room has to cover its longest result
    // beforehand.
    char* w = reserve(6 * text.size() + 2);
    *w++ = '"';
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    w = escapeJsonString(w, p, end, end);
    *w++ = '"';
    m_length = w - m_data;
}

void CompactJson::uuid(const QUuid& id)
{
    static constexpr char kUpper[] = "0123456789ABCDEF";
    separate();
    // 36 characters and two quotes.
    char* w = reserve(38);
    *w++ = '"';
    auto hex = [&w](std::uint64_t value, int digits) {
        for (int i = digits - 1; i >= 0; --i)
            *w++ = kUpper[(value >> (4 * i)) & 0xF];
    };
    hex(id.data1, 8);
    *w++ = '-';
    hex(id.data2, 4);
    *w++ = '-';
    hex(id.data3, 4);
    *w++ = '-';
    // The fourth group is the first two bytes of data4, high byte first; the other six form the
    // last group.
    hex((std::uint64_t(id.data4[0]) << 8) | id.data4[1], 4);
    *w++ = '-';
    for (int i = 2; i < 8; ++i)
        hex(id.data4[i], 2);
    *w++ = '"';
    m_length = w - m_data;
}

void CompactJson::value(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        null();
        break;
    case QJsonValue::Bool:
        boolean(v.toBool());
        break;
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Stored integers stay exact beyond 2^53.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
            integer(v.toInteger());
        else
            number(d);
        break;
    }
    case QJsonValue::String:
        string(QStringView(v.toString()));
        break;
    case QJsonValue::Array: {
        beginArray();
        const QJsonArray array = v.toArray();
        for (const QJsonValue& element : array)
            value(element);
        endArray();
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = v.toObject();
        QStringList keys = object.keys();
        // Sorted again because keyLess, not the order of keys(), decides how members are written.
        std::sort(keys.begin(), keys.end(), JsonWriter::keyLess);
        open('{');
        for (const QString& name : keys) {
            // The steps of key() by hand, as key() takes ASCII names only and these may hold any
            // character.
            separate();
            putString(QStringView(name));
            put(':');
            m_afterKey = true;
            value(object.value(name));
        }
        endObject();
        break;
    }
    }
}

void CompactJson::raw(QByteArrayView json)
{
    // The bytes go in unchecked; only the comma before them is handled here.
    separate();
    put(json.data(), json.size());
}

QByteArray CompactJson::take()
{
    // Cuts off the room reserved but not written. Capacity zero then sends any later write through
    // grow(), never to the old pointer.
    m_out.truncate(m_length);
    m_length = 0;
    m_data = nullptr;
    m_capacity = 0;
    return std::move(m_out);
}

} // namespace mirovane
