/*
 * Collects one connection's bytes until they form a whole request or can no longer become one.
 * append looks for the end of the header block, parses the block once and then waits for the body
 * length it announced; finish turns whatever is still incomplete into invalid. Once the kind has
 * left incomplete it stays as it is, and the buffer is emptied at that moment.
 */
#include "remote/control_request_reader.h"

#include <algorithm>

namespace mirovane {

namespace {
constexpr char kTerminator[] = "\r\n\r\n";
}

ControlRequestReader::Kind ControlRequestReader::append(QByteArrayView chunk)
{
    if (m_kind != Kind::incomplete)
        return m_kind;
    m_buffer.append(chunk);
    if (m_headEnd == 0) {
        // The terminator may straddle two chunks, so the search steps back three bytes: after 10
        // searched bytes it starts at index 7.
        const qsizetype terminator = ControlHttp::findTerminator(m_buffer, m_scanned - 3);
        if (terminator < 0) {
            m_scanned = m_buffer.size();
            if (!mayStillEndHead()) {
                m_kind = Kind::invalid;
                m_buffer.clear();
            }
            return m_kind;
        }
        if (terminator > ControlHttp::maximumHeaderBytes) {
            m_kind = Kind::invalid;
            m_buffer.clear();
            return m_kind;
        }
        auto head = ControlHttp::parseHead(QByteArrayView(m_buffer).first(terminator));
        if (!head) {
            m_kind = Kind::invalid;
            m_buffer.clear();
            return m_kind;
        }
        m_request = std::move(head->request);
        m_bodyLength = head->bodyLength;
        m_headEnd = terminator + 4;
    }
    // A body length of 0 is met at once. Bytes beyond the body are dropped with the buffer.
    if (m_buffer.size() - m_headEnd >= m_bodyLength) {
        m_request.body = m_buffer.sliced(m_headEnd, m_bodyLength);
        m_buffer.clear();
        m_kind = Kind::request;
    }
    return m_kind;
}

ControlRequestReader::Kind ControlRequestReader::finish()
{
    if (m_kind == Kind::incomplete) {
        m_kind = Kind::invalid;
        m_buffer.clear();
    }
    return m_kind;
}

qsizetype ControlRequestReader::wanted() const
{
    if (m_kind != Kind::incomplete)
        return 0;
    if (m_headEnd > 0)
        return m_headEnd + m_bodyLength - m_buffer.size();
    return std::max<qsizetype>(1, ControlHttp::maximumHeaderBytes + 4 - m_buffer.size());
}

// Past the limit a terminator may still begin at or before it when the tail is its beginning.
bool ControlRequestReader::mayStillEndHead() const
{
    const qsizetype size = m_buffer.size();
    if (size <= ControlHttp::maximumHeaderBytes)
        return true;
    // Two bytes past the limit, the last three and the last two bytes are tried as a beginning;
    // four past it, none are.
    for (qsizetype start = std::max<qsizetype>(0, size - 3); start <= ControlHttp::maximumHeaderBytes; ++start) {
        if (QByteArrayView(m_buffer).sliced(start) == QByteArrayView(kTerminator, size - start))
            return true;
    }
    return false;
}

} // namespace mirovane
