#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace mirovane {

// The header fields of a request, each name once, in an order of their own (by a hash of the
// name). Names and values live in one text: a request of twenty lines is then two allocations,
// not sixty.
class ControlHttpHeaders {
    struct Entry {
        qsizetype name = 0;
        qsizetype nameSize = 0;
        qsizetype value = 0;
        qsizetype valueSize = 0;
        quint64 order = 0; // orderOf(name)
    };

public:
    class const_iterator {
    public:
        QString key() const { return m_headers->text(m_at->name, m_at->nameSize).toString(); }
        QString value() const { return m_headers->text(m_at->value, m_at->valueSize).toString(); }
        QStringView keyView() const { return m_headers->text(m_at->name, m_at->nameSize); }
        QStringView valueView() const { return m_headers->text(m_at->value, m_at->valueSize); }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        friend class ControlHttpHeaders;
        const_iterator(const ControlHttpHeaders* headers, const Entry* at)
            : m_headers(headers)
            , m_at(at)
        {
        }
        const ControlHttpHeaders* m_headers;
        const Entry* m_at;
    };

    // Replaces the value of a name already there.
    void insert(QStringView name, QStringView value);
    // An empty string when the name is absent.
    QString value(QStringView name) const;
    const_iterator constFind(QStringView name) const;
    const_iterator cbegin() const { return { this, m_entries.constData() }; }
    const_iterator cend() const { return { this, m_entries.constData() + m_entries.size() }; }
    const_iterator constEnd() const { return cend(); }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear();
    bool operator==(const ControlHttpHeaders& other) const;

private:
    friend class ControlHttp;
    QStringView text(qsizetype at, qsizetype size) const { return QStringView(m_text).sliced(at, size); }
    // Sorts fields given in the order they came, the names in `m_text`; of a name given twice the
    // last stays. Returns how many are left at the front.
    qsizetype settle(Entry* entries, qsizetype count) const;
    qsizetype lowerBound(QStringView name) const;
    // Names are sorted by this key first, so that sorting and finding compare whole numbers and
    // only equal keys compare text.
    static quint64 orderOf(QStringView name)
    {
        quint64 hash = 14695981039346656037ull;
        for (const QChar c : name) {
            hash ^= c.unicode();
            hash *= 1099511628211ull;
        }
        return hash;
    }
    static bool before(const Entry& entry, QStringView entryName, quint64 order, QStringView name)
    {
        if (entry.order != order)
            return entry.order < order;
        return entryName < name;
    }

    QString m_text;
    QList<Entry> m_entries;
};

// One request of the control interface. Header names are lower case, names and values trimmed;
// the path is the target before its first "?", never percent-decoded.
struct ControlHttpRequest {
    QString method;
    QString path;
    QMap<QString, QString> query;
    ControlHttpHeaders headers;
    QByteArray body;

    bool operator==(const ControlHttpRequest&) const = default;
};

// The small HTTP/1.x subset of the control server: one request per connection, a body only by
// content-length, no chunked coding, no continuation lines. Pure; safe on any thread.
class ControlHttp {
public:
    static constexpr qsizetype maximumHeaderBytes = 16384;
    static constexpr qsizetype maximumBodyBytes = 1048576;

    struct ParseResult {
        enum class Kind { request, incomplete, invalid };
        Kind kind = Kind::incomplete;
        ControlHttpRequest request; // only for Kind::request

        static ParseResult makeRequest(ControlHttpRequest request) { return { Kind::request, std::move(request) }; }
        static ParseResult incomplete() { return { Kind::incomplete, {} }; }
        static ParseResult invalid() { return { Kind::invalid, {} }; }
        bool operator==(const ParseResult&) const = default;
    };

    // The header block parsed, before its body: the request without body and the announced length.
    struct Head {
        ControlHttpRequest request;
        qsizetype bodyLength = 0;
    };

    // Whether the bytes received so far, from the connection's first byte, hold a request.
    static ParseResult parse(QByteArrayView buffer);
    // The bytes before CR LF CR LF; none when they can never be an acceptable request.
    static std::optional<Head> parseHead(QByteArrayView headerBlock);
    // The index of the first CR LF CR LF at or after `from`, or -1.
    static qsizetype findTerminator(QByteArrayView buffer, qsizetype from = 0);

    static QString statusText(int status);
    static QByteArray response(int status, QByteArrayView body, QByteArrayView contentType);
};

} // namespace mirovane
