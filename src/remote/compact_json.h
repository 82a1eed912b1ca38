#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QStringView>
#include <QUuid>
#include <QtGlobal>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mirovane {

// Compact JSON for the control interface: no white space, members in the library writer's
// sorted-keys order (JsonWriter::keyLess), "/" escaped like there. A number that is not finite
// is written as null, so a reply never fails. The streaming form writes members in the order the
// caller gives; debug builds check that it is sorted.
class CompactJson {
public:
    // A whole value; objects get their members sorted.
    static QByteArray write(const QJsonValue& value);

    explicit CompactJson(qsizetype reserve = 1024);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's name; ASCII.
    void key(std::string_view name);

    void null();
    void boolean(bool value);
    void integer(qint64 value);
    void number(double value);
    void string(QStringView text);
    void string(QLatin1StringView text);
    // The 36-character form with upper-case digits.
    void uuid(const QUuid& id);
    void value(const QJsonValue& value);
    // Bytes that already are one JSON value.
    void raw(QByteArrayView json);

    QByteArray take();
    const QByteArray& bytes() const { return m_out; }

private:
    void separate()
    {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_filled.empty())
            return;
        if (m_filled.back())
            put(',');
        m_filled.back() = 1;
    }
    void open(char bracket);
    void putString(QStringView text);
    void putString(QLatin1StringView text);
    // Room for `count` more bytes at the end; the length does not move.
    char* reserve(qsizetype count)
    {
        if (m_length + count > m_capacity)
            grow(count);
        return m_data + m_length;
    }
    void grow(qsizetype count);
    void put(char c)
    {
        *reserve(1) = c;
        ++m_length;
    }
    void put(const char* data, qsizetype size);

    QByteArray m_out;
    char* m_data = nullptr; // m_out's bytes, kept so that writing never asks QByteArray again
    qsizetype m_capacity = 0;
    qsizetype m_length = 0;
    // Per open container: it already holds a value.
    std::vector<char> m_filled;
    bool m_afterKey = false;
#ifndef NDEBUG
    std::vector<std::string_view> m_lastKey;
#endif
};

} // namespace mirovane
