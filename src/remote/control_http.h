#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <optional>

namespace mirovane {

// One request of the control interface. Header names are lower case, names and values trimmed;
// the path is the target before its first "?", never percent-decoded.
struct ControlHttpRequest {
    QString method;
    QString path;
    QMap<QString, QString> query;
    QMap<QString, QString> headers;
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
