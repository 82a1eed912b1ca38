/*
 * Checks the parser that takes a request in pieces, as a socket delivers it. However the bytes are
 * cut, append() must end with the same answer as one parse of the whole buffer, but it also
 * reports the head early, limits what it holds and does not rescan old bytes.
 */
#include "remote/control_request_reader.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace mirovane;
using Kind = ControlHttp::ParseResult::Kind;

namespace {

// Returns the answer to the last piece. Feeding goes on after a request is complete or refused, so
// the reader has to keep its verdict. The chunk must be positive, or the loop never ends.
Kind feed(ControlRequestReader& reader, const QByteArray& bytes, qsizetype chunk)
{
    Kind kind = Kind::incomplete;
    for (qsizetype i = 0; i < bytes.size(); i += chunk)
        kind = reader.append(QByteArrayView(bytes).sliced(i, std::min(chunk, bytes.size() - i)));
    return kind;
}

} // namespace

TEST(ControlRequestReader, AgreesWithTheWholeBufferParse)
{
    // The second input has nine bytes after its body, which arrive one by one when the chunk is 1.
    // The last input stops inside the terminator. A chunk of 1000 delivers any of them in one
    // piece.
    const QByteArray inputs[] = {
        "GET /v1/state HTTP/1.1\r\nAuthorization: Bearer x\r\n\r\n",
        "POST /v1/commands HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello--ignored",
        "POST /v1/commands HTTP/1.1\r\nContent-Length: 9\r\n\r\nshort",
        "GET / HTTP/2\r\n\r\n",
        "\r\n\r\n",
        "GET / HTTP/1.1\r\nbad\r\n\r\n",
        "GET / HTTP/1.1\r\n\r",
    };
    for (const QByteArray& input : inputs) {
        const auto whole = ControlHttp::parse(input);
        for (qsizetype chunk : { 1, 2, 3, 7, 1000 }) {
            ControlRequestReader reader;
            EXPECT_EQ(feed(reader, input, chunk), whole.kind) << input.toStdString() << " chunk " << chunk;
            if (whole.kind == Kind::request) {
                EXPECT_EQ(reader.request(), whole.request);
            }
        }
    }
}

// The head must be readable while the body is outstanding, since the server refuses a wrong token
// at that point. One of the 100 body bytes has arrived, so 99 are still wanted.
TEST(ControlRequestReader, ReportsTheHeadBeforeTheBody)
{
    ControlRequestReader reader;
    EXPECT_EQ(reader.append("POST /v1/commands HTTP/1.1\r\nAuthorization: x\r\nContent-Length: 100\r\n\r\n{"),
        Kind::incomplete);
    ASSERT_TRUE(reader.headComplete());
    EXPECT_EQ(reader.request().headers.value(QStringLiteral("authorization")), QStringLiteral("x"));
    EXPECT_EQ(reader.wanted(), 99);
}

// The four terminator bytes do not count towards the limit. Fed singly, a block of exactly the
// limit passes through states where it is full and the terminator has only begun, and these must
// not be refused.
TEST(ControlRequestReader, HeaderBlockLimit)
{
    const QByteArray line = "GET / HTTP/1.1\r\nX: ";
    // A block of exactly the limit, delivered byte by byte, is still a request.
    const QByteArray exact = line + QByteArray(ControlHttp::maximumHeaderBytes - line.size(), 'a') + "\r\n\r\n";
    ControlRequestReader fits;
    EXPECT_EQ(feed(fits, exact, 1), Kind::request);

    // One byte more is refused, also when the terminator comes in the chunk that crosses the limit.
    const QByteArray over = line + QByteArray(ControlHttp::maximumHeaderBytes + 1 - line.size(), 'a') + "\r\n\r\n";
    for (qsizetype chunk : { qsizetype(1), over.size() }) {
        ControlRequestReader reader;
        EXPECT_EQ(feed(reader, over, chunk), Kind::invalid);
        // A refusal also lets go of the bytes held so far.
        EXPECT_EQ(reader.bufferedBytes(), 0);
    }

    // Without a terminator nothing beyond the limit is held.
    ControlRequestReader silent;
    qsizetype most = 0;
    Kind kind = Kind::incomplete;
    while (kind == Kind::incomplete) {
        kind = silent.append("a");
        most = std::max(most, silent.bufferedBytes());
    }
    EXPECT_EQ(kind, Kind::invalid);
    EXPECT_LE(most, ControlHttp::maximumHeaderBytes + 1);
    EXPECT_GE(silent.wanted(), 0);
}

// The end of the stream turns "incomplete" into "invalid", since nothing more can come, but leaves
// a finished request as it is.
TEST(ControlRequestReader, EndOfStreamBeforeARequestIsInvalid)
{
    ControlRequestReader reader;
    reader.append("GET /v1/sta");
    EXPECT_EQ(reader.finish(), Kind::invalid);
    ControlRequestReader done;
    done.append("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(done.finish(), Kind::request);
}

TEST(ControlRequestReader, ByteByByteStaysLinear)
{
    // 16 KB of header lines one byte at a time: quadratic rescanning would take seconds here.
    QByteArray input = "GET / HTTP/1.1\r\n";
    // Each line adds 69 bytes, so the loop ends at 16024.
    while (input.size() < 16000)
        input += "X-Pad: " + QByteArray(60, 'p') + "\r\n";
    input += "\r\n";
    ControlRequestReader reader;
    EXPECT_EQ(feed(reader, input, 1), Kind::request);
}
