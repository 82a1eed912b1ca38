// Feeds one connection's bytes to the incremental reader in random chunks and checks that it
// reaches the outcome of ControlHttp::parse on the whole buffer, never holds a header block
// beyond the limit, and that a parsed request writes back into a response.
//
// Input: four bytes seed the chunk sizes, the rest is what the peer sends.

#include "remote/control_http.h"
#include "remote/control_request_reader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace mirovane;
using Kind = ControlHttp::ParseResult::Kind;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    uint32_t state = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    const QByteArray buffer(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));

    const ControlHttp::ParseResult whole = ControlHttp::parse(buffer);
    const qsizetype terminator = ControlHttp::findTerminator(buffer);

    ControlRequestReader reader;
    qsizetype offset = 0;
    Kind kind = Kind::incomplete;
    while (offset < buffer.size() && kind == Kind::incomplete) {
        state = state * 1664525u + 1013904223u;
        // Mostly small pieces, sometimes large ones.
        const qsizetype piece
            = (state >> 28) == 0 ? qsizetype(state >> 8) % 20000 + 1 : qsizetype(state >> 24) % 17 + 1;
        const qsizetype length = std::min(piece, buffer.size() - offset);
        kind = reader.append(QByteArrayView(buffer).sliced(offset, length));
        offset += length;
        if (kind == Kind::incomplete && !reader.headComplete())
            require(reader.bufferedBytes() <= ControlHttp::maximumHeaderBytes + 3);
        if (kind == Kind::incomplete)
            require(reader.wanted() >= 1);
    }

    if (terminator >= 0 && terminator > ControlHttp::maximumHeaderBytes) {
        require(kind == Kind::invalid);
    } else if (terminator < 0 && buffer.size() > ControlHttp::maximumHeaderBytes) {
        // Without a terminator the reader may still wait for one that could end in time.
        require(kind == Kind::invalid
            || (kind == Kind::incomplete && buffer.size() <= ControlHttp::maximumHeaderBytes + 3));
    } else {
        require(kind == whole.kind);
        if (kind == Kind::request)
            require(reader.request() == whole.request);
    }
    if (kind == Kind::incomplete)
        require(reader.finish() == Kind::invalid);

    if (whole.kind == Kind::request) {
        const ControlHttpRequest& request = whole.request;
        require(request.method == request.method.toUpper());
        require(!request.path.contains(u'?'));
        require(request.body.size() <= ControlHttp::maximumBodyBytes);
        for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
            require(it.key() == it.key().toLower());
        const QByteArray reply = ControlHttp::response(200, request.body, "application/octet-stream");
        require(reply.endsWith(request.body));
        require(ControlHttp::findTerminator(reply) >= 0);
    }
    return 0;
}
