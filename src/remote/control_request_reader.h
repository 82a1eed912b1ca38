#pragma once

#include "remote/control_http.h"

#include <QByteArray>
#include <QByteArrayView>

namespace mirovane {

// The bytes of one connection as they arrive. It remembers how far it has looked for the end of
// the header block, so that a request trickling in byte by byte costs linear time, and it parses
// the header block once, as soon as it is complete, so that the server can refuse a peer before
// any body byte. A header block longer than ControlHttp::maximumHeaderBytes is invalid; for every
// shorter one the outcome is that of ControlHttp::parse on the whole buffer.
class ControlRequestReader {
public:
    using Kind = ControlHttp::ParseResult::Kind;

    // Adds a chunk and says what the bytes so far hold; after `request` or `invalid` more bytes
    // change nothing.
    Kind append(QByteArrayView chunk);
    // The peer ended its stream: anything short of a request is invalid.
    Kind finish();

    Kind kind() const { return m_kind; }
    // The header block is complete and acceptable; request() then has every field but the body.
    bool headComplete() const { return m_headEnd > 0; }
    // The request; with its body once kind() is `request`.
    const ControlHttpRequest& request() const { return m_request; }
    // How many more bytes are worth reading now (at least 1 while incomplete).
    qsizetype wanted() const;
    qsizetype bufferedBytes() const { return m_buffer.size(); }

private:
    bool mayStillEndHead() const;

    QByteArray m_buffer;
    qsizetype m_scanned = 0; // bytes searched for the terminator without finding it
    qsizetype m_headEnd = 0; // index after the terminator once found
    qsizetype m_bodyLength = 0;
    Kind m_kind = Kind::incomplete;
    ControlHttpRequest m_request;
};

} // namespace mirovane
