/*
 * Pins down how raw bytes become a request and how a reply becomes bytes, with no socket involved.
 * The parser gives one of three answers: a request, incomplete input that may still grow into one,
 * or invalid input that no further byte can mend. The cases cover the request line, the path and
 * query, header fields, body length and the exact response text. Inputs are built by request(),
 * which adds the blank line, and mostly read back through parsed().
 */
#include "remote/control_http.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace mirovane;
using Kind = ControlHttp::ParseResult::Kind;

namespace {

QByteArray request(const QByteArray& head, const QByteArray& rest = {})
{
    return head + "\r\n\r\n" + rest;
}

ControlHttpRequest parsed(const QByteArray& bytes)
{
    const auto result = ControlHttp::parse(bytes);
    // The check does not stop the test, so a failed parse also shows up in the comparisons that
    // follow. The message is cut to 200 bytes because some inputs run to thousands.
    EXPECT_EQ(result.kind, Kind::request) << bytes.left(200).toStdString();
    return result.request;
}

} // namespace

TEST(ControlHttp, HeaderLimitAppliesOnlyWithoutTerminator)
{
    // 16384 bytes without a blank line may still become a request; one more byte settles that they
    // cannot.
    EXPECT_EQ(ControlHttp::parse(QByteArray(16384, 'a')).kind, Kind::incomplete);
    EXPECT_EQ(ControlHttp::parse(QByteArray(16385, 'a')).kind, Kind::invalid);

    // The line and header name take 31 bytes and the padding 19958, so the head is 19989 bytes
    // long. That is over 16384, yet it parses, because the terminator is present.
    // ControlRequestReader is stricter and refuses such a block.
    QByteArray big = "GET /v1/state HTTP/1.1\r\nX-Pad: " + QByteArray(19990 - 32, 'p');
    big.append("\r\n\r\n");
    // Seven bytes of filler follow the terminator; without a Content-Length they are ignored.
    big.append(QByteArray(20000 - big.size(), 'z'));
    ASSERT_EQ(big.size(), 20000);
    EXPECT_EQ(parsed(big).path, QStringLiteral("/v1/state"));
}

TEST(ControlHttp, RequestLineRules)
{
    struct Case {
        QByteArray line;
        Kind kind;
    };
    // Spaces around and between the three parts do not matter, and the method may be in lower
    // case. The version must be spelled in capitals and be 1.0 or 1.1, and a fourth part is
    // refused. The empty line stands for input that starts with the terminator.
    const Case cases[] = {
        { "", Kind::invalid },
        { "get  /v1/state   HTTP/1.0", Kind::request },
        { "  GET /v1/state HTTP/1.1  ", Kind::request },
        { "GET /v1/state HTTP/2", Kind::invalid },
        { "GET /v1/state http/1.1", Kind::invalid },
        { "GET /v1/state", Kind::invalid },
        { "GET /v1/state HTTP/1.1 extra", Kind::invalid },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlHttp::parse(request(c.line)).kind, c.kind) << c.line.toStdString();
    const ControlHttpRequest r = parsed(request("get  /v1/state   HTTP/1.0"));
    EXPECT_EQ(r.method, QStringLiteral("GET"));
    EXPECT_EQ(r.path, QStringLiteral("/v1/state"));
}

TEST(ControlHttp, PathStaysEncodedAndQueryIsDecoded)
{
    ControlHttpRequest r = parsed(request("GET /v1/%73tate?x=1 HTTP/1.1"));
    // %73 is an encoded "s". The path keeps it as written, so it differs from "/v1/state" in any
    // plain comparison.
    EXPECT_EQ(r.path, QStringLiteral("/v1/%73tate"));
    EXPECT_EQ(r.query, (QMap<QString, QString> { { QStringLiteral("x"), QStringLiteral("1") } }));

    r = parsed(request("GET /p?a=1&&a=2&b&=c&d=e=f&g=%zz&h=%C3%BC&i=a+b&j=%FF&k=% HTTP/1.1"));
    // The empty piece in "&&" is skipped and the last "a" wins. A piece splits at its first "=",
    // so "d=e=f" gives "e=f", and "=c" has an empty name. Escapes that are malformed or do not
    // decode to UTF-8 stay as written, and "+" does not become a space.
    const QMap<QString, QString> expected {
        { QStringLiteral("a"), QStringLiteral("2") },
        { QStringLiteral("b"), QString() },
        { QString(), QStringLiteral("c") },
        { QStringLiteral("d"), QStringLiteral("e=f") },
        { QStringLiteral("g"), QStringLiteral("%zz") },
        { QStringLiteral("h"), QStringLiteral("ü") },
        { QStringLiteral("i"), QStringLiteral("a+b") },
        { QStringLiteral("j"), QStringLiteral("%FF") },
        { QStringLiteral("k"), QStringLiteral("%") },
    };
    EXPECT_EQ(r.query, expected);
}

TEST(ControlHttp, HeaderLines)
{
    // A line without a colon spoils the whole request, even one that holds a single space.
    EXPECT_EQ(ControlHttp::parse(request("GET / HTTP/1.1\r\nX-Test")).kind, Kind::invalid);
    EXPECT_EQ(ControlHttp::parse(request("GET / HTTP/1.1\r\n ")).kind, Kind::invalid);
    ControlHttpRequest r = parsed(request("GET / HTTP/1.1\r\n  Content-Type :  text/plain  \r\nA: 1\r\na: 2"));
    EXPECT_EQ(r.headers.value(QStringLiteral("content-type")), QStringLiteral("text/plain"));
    EXPECT_EQ(r.headers.value(QStringLiteral("a")), QStringLiteral("2"));
    // Trimming covers Unicode spaces too, here a no-break space and an ideographic space, so it
    // must happen after decoding.
    r = parsed(request("GET / HTTP/1.1\r\nX: \t\u00a0v\u3000"));
    EXPECT_EQ(r.headers.value(QStringLiteral("x")), QStringLiteral("v"));
    // A lone LF stays inside its line.
    r = parsed(request("GET / HTTP/1.1\r\nA: 1\nB: 2"));
    EXPECT_EQ(r.headers.value(QStringLiteral("a")), QStringLiteral("1\nB: 2"));
    // Header bytes must be valid UTF-8. The three inputs are a byte that never occurs in it, an
    // overlong form of "/" and an encoded surrogate.
    EXPECT_EQ(ControlHttp::parse(request("GET / HTTP/1.1\r\nX: \xff")).kind, Kind::invalid);
    EXPECT_EQ(ControlHttp::parse(request("GET / HTTP/1.1\r\nX: \xc0\xaf")).kind, Kind::invalid);
    EXPECT_EQ(ControlHttp::parse(request("GET / HTTP/1.1\r\nX: \xed\xa0\x80")).kind, Kind::invalid);
}

TEST(ControlHttp, ContentLength)
{
    struct Case {
        QByteArray value;
        Kind kind;
    };
    // A leading plus sign is accepted, while an empty value, a sign below zero, trailing letters
    // and hexadecimal are not. The last two cases are one byte over 1 MiB and a number too large
    // for 64 bits.
    const Case cases[] = {
        { "+5", Kind::request },
        { "5", Kind::request },
        { "-1", Kind::invalid },
        { "", Kind::invalid },
        { "12abc", Kind::invalid },
        { "0x10", Kind::invalid },
        { "1048577", Kind::invalid },
        { "99999999999999999999999", Kind::invalid },
    };
    for (const Case& c : cases) {
        const QByteArray bytes = request("POST / HTTP/1.1\r\nContent-Length: " + c.value, "hello");
        EXPECT_EQ(ControlHttp::parse(bytes).kind, c.kind) << c.value.toStdString();
    }
    // Exactly 1 MiB is allowed, so the parser asks for the missing body instead of refusing.
    EXPECT_EQ(ControlHttp::parse(request("POST / HTTP/1.1\r\nContent-Length: 1048576")).kind, Kind::incomplete);
    EXPECT_EQ(ControlHttp::parse(request("POST / HTTP/1.1\r\nContent-Length: 5", "abc")).kind, Kind::incomplete);
    // The body is cut to the announced 5 bytes and the other 3 are dropped.
    EXPECT_EQ(parsed(request("POST / HTTP/1.1\r\nContent-Length: 5", "abcdefgh")).body, QByteArray("abcde"));
    // Chunked coding is not decoded; without a Content-Length the body is empty.
    EXPECT_TRUE(
        parsed(request("POST / HTTP/1.1\r\nTransfer-Encoding: chunked", "5\r\nhello\r\n0\r\n\r\n")).body.isEmpty());
}

TEST(ControlHttp, StatusTexts)
{
    EXPECT_EQ(ControlHttp::statusText(200), QStringLiteral("OK"));
    EXPECT_EQ(ControlHttp::statusText(204), QStringLiteral("No Content"));
    EXPECT_EQ(ControlHttp::statusText(405), QStringLiteral("Method Not Allowed"));
    EXPECT_EQ(ControlHttp::statusText(500), QStringLiteral("Internal Server Error"));
    // A code without a text of its own still yields a usable status line.
    EXPECT_EQ(ControlHttp::statusText(418), QStringLiteral("Status 418"));
}

TEST(ControlHttp, ResponseBytes)
{
    const QByteArray ok = ControlHttp::response(200, "{}", "application/json; charset=utf-8");
    EXPECT_EQ(ok,
        QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 2\r\n"
                   "Connection: close\r\nCache-Control: no-store\r\n\r\n{}"));
    // The head takes 129 bytes and the body 2.
    EXPECT_EQ(ok.size(), 131);
    // An empty body still announces its length, also for 204.
    EXPECT_TRUE(ControlHttp::response(204, {}, "text/plain")
                    .endsWith("Content-Length: 0\r\nConnection: close\r\n"
                              "Cache-Control: no-store\r\n\r\n"));
}

TEST(ControlHttp, HeaderFieldsOfEveryLengthEachNameOnceTheLastValueKept)
{
    // Names and values around sixteen bytes, a short field at the very end of the block and one
    // name in two spellings; the last spelling's value is the one kept.
    QByteArray head = "GET / HTTP/1.1\r\nAccept: */*\r\nX-Sixteen-Bytes-A: 0123456789abcdef\r\n"
                      "X-Fifteen-Bytes: 0123456789abcde\r\nX-Seventeen-Bytes-: 0123456789abcdefg\r\n"
                      "ACCEPT:  text/plain \r\nÜber-Ä: Grüße\r\nX-Long-Name-Of-Forty-Characters-Or-So-Yes: "
        + QByteArray(70, 'v') + "\r\nA: 1\r\nA-B: a";
    const QMap<QString, QString> expected {
        { QStringLiteral("accept"), QStringLiteral("text/plain") },
        { QStringLiteral("x-sixteen-bytes-a"), QStringLiteral("0123456789abcdef") },
        { QStringLiteral("x-fifteen-bytes"), QStringLiteral("0123456789abcde") },
        { QStringLiteral("x-seventeen-bytes-"), QStringLiteral("0123456789abcdefg") },
        { QStringLiteral("über-ä"), QStringLiteral("Grüße") },
        { QStringLiteral("x-long-name-of-forty-characters-or-so-yes"), QString(70, u'v') },
        { QStringLiteral("a"), QStringLiteral("1") },
        { QStringLiteral("a-b"), QStringLiteral("a") },
    };
    const ControlHttpRequest r = parsed(request(head));
    QMap<QString, QString> seen;
    for (auto it = r.headers.cbegin(); it != r.headers.cend(); ++it) {
        // Iterating and looking up by name are checked separately, so a field stored twice shows
        // here even if value() finds the right one.
        EXPECT_FALSE(seen.contains(it.key())) << it.key().toStdString();
        seen.insert(it.key(), it.value());
    }
    EXPECT_EQ(seen, expected);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(r.headers.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(r.headers.constFind(u"x-missing"), r.headers.constEnd());

    // Written in another order, with a value replaced afterwards, the fields are equal.
    ControlHttpHeaders built;
    // Inserting from the back gives the opposite order, with values that are all wrong at first.
    // The second loop must replace them without adding fields, or the comparison below fails.
    for (auto it = expected.cend(); it != expected.cbegin();) {
        --it;
        built.insert(it.key(), QStringLiteral("first"));
    }
    EXPECT_NE(built, r.headers);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        built.insert(it.key(), it.value());
    EXPECT_EQ(built, r.headers);
    built.clear();
    EXPECT_TRUE(built.isEmpty());
}
