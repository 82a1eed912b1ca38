/*
 * Feeds byte strings to JsonParser and checks what it refuses and what it returns. Malformed, too
 * deep or too large input must end in an Error of the LibraryError domain with the code notJson,
 * and valid input must give exact values. The depth and value limits are taken from the parser's
 * own constants, so the tests follow when these change. The last test joins the parser to
 * JsonWriter and to Qt's writer, whose output it must read alike.
 */
#include "model/error.h"
#include "model/json_parser.h"
#include "model/json_writer.h"
#include "model/library_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <ostream>

using namespace mirovane;

namespace {

struct Bad {
    const char* name;
    QByteArray bytes;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as Bad. It names the case in failure output.
void PrintTo(const Bad& c, std::ostream* os)
{
    *os << c.name;
}

class JsonParserRejects : public ::testing::TestWithParam<Bad> { };

// Opens and closes the given number of arrays: deep(3) is "[[[]]]".
QByteArray deep(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

TEST_P(JsonParserRejects, WithAnErrorOfItsOwn)
{
    try {
        JsonParser::parse(GetParam().bytes);
        FAIL() << "parsed " << GetParam().name;
    } catch (const Error& error) {
        EXPECT_EQ(error.domain, LibraryError::domain());
        EXPECT_EQ(error.code, LibraryError::notJson);
        // The message has to tell where the input broke, so the word for the byte position is
        // required.
        EXPECT_TRUE(error.message.contains(QStringLiteral("Byte"))) << error.message.toStdString();
    }
}

// The "nul" case gives its length, 4, because a plain C string would end at the zero byte. The
// byte cases are forms UTF-8 forbids: C0 AF is "/" in two bytes, ED A0 80 is the surrogate U+D800,
// and F4 90 80 80 is U+110000. With 200000 levels, a parser that recursed without checking depth
// would run out of stack.
INSTANTIATE_TEST_SUITE_P(Inputs, JsonParserRejects,
    ::testing::Values(Bad { "empty", "" }, Bad { "blank", "  \n" }, Bad { "word", "Hallo" },
        Bad { "truncated object", "{\"a\":1" }, Bad { "truncated string", "\"abc" },
        Bad { "truncated escape", "\"ab\\" }, Bad { "truncated literal", "tru" }, Bad { "trailing comma", "[1,]" },
        Bad { "trailing member comma", "{\"a\":1,}" }, Bad { "garbage after", "{} x" }, Bad { "two values", "1 2" },
        Bad { "leading zero", "01" }, Bad { "bare minus", "-" }, Bad { "dot without digits", "1." },
        Bad { "exponent without digits", "1e+" }, Bad { "plus sign", "+1" }, Bad { "nan", "NaN" },
        Bad { "overflow", "1e400" }, Bad { "single quotes", "'a'" }, Bad { "unquoted key", "{a:1}" },
        Bad { "missing colon", "{\"a\" 1}" }, Bad { "raw control character", "\"a\tb\"" },
        Bad { "raw newline", "\"a\nb\"" }, Bad { "nul", QByteArray("\"a\0\"", 4) }, Bad { "bad escape", "\"\\x\"" },
        Bad { "short unicode escape", "\"\\u12\"" }, Bad { "bad hex", "\"\\u12G4\"" },
        Bad { "invalid byte", "\"\xff\"" }, Bad { "lone continuation", "\"\x80\"" },
        Bad { "overlong slash", "\"\xc0\xaf\"" }, Bad { "overlong three bytes", "\"\xe0\x80\xaf\"" },
        Bad { "utf-8 surrogate", "\"\xed\xa0\x80\"" }, Bad { "above U+10FFFF", "\"\xf4\x90\x80\x80\"" },
        Bad { "cut sequence", "\"\xe2\x82\"" }, Bad { "cut at end", "\"\xe2" },
        Bad { "too deep", deep(JsonParser::maximumDepth + 1) }, Bad { "far too deep", deep(200000) },
        Bad { "comment", "[1 /* x */]" }));

TEST(JsonParser, ReadsValuesOfEveryKind)
{
    const QJsonValue v = JsonParser::parse(
        "\xef\xbb\xbf {\"s\":\"a\\/b\\\"\\\\\\n\\t\\r\\b\\f\\u00e4\\ud83d\\ude00ü€😀\", \"i\":-12, \"d\":2.5e3, "
        "\"z\":-0, \"t\":true, \"f\":false, \"n\":null, \"a\":[1,[],{}], \"o\":{\"k\":1}, \"tiny\":1e-400} ");
    const QJsonObject o = v.toObject();
    EXPECT_EQ(o.value("s").toString(), QStringLiteral("a/b\"\\\n\t\r\b\fä😀ü€😀"));
    EXPECT_EQ(o.value("i").toInteger(), -12);
    EXPECT_EQ(o.value("d").toDouble(), 2500.0);
    EXPECT_EQ(o.value("z").toDouble(), 0.0);
    EXPECT_TRUE(o.value("t").toBool());
    // The fallback is true, so a missing or mistyped member cannot pass for false.
    EXPECT_FALSE(o.value("f").toBool(true));
    EXPECT_TRUE(o.value("n").isNull());
    EXPECT_EQ(o.value("a").toArray(), (QJsonArray { 1, QJsonArray(), QJsonObject() }));
    EXPECT_EQ(o.value("o").toObject(), (QJsonObject { { "k", 1 } }));
    EXPECT_EQ(o.value("tiny").toDouble(), 0.0);
}

TEST(JsonParser, KeepsLargeIntegersExactAndLoneSurrogateEscapes)
{
    // 9007199254740993 is 2^53 + 1; a detour through double would give 9007199254740992. The
    // 30-digit number on the next line does not fit 64 bits and is read as a double.
    EXPECT_EQ(JsonParser::parse("9007199254740993").toInteger(), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(JsonParser::parse("123456789012345678901234567890").toDouble(), 1.2345678901234568e29);
    const QString lone = JsonParser::parse("\"\\ud800x\"").toString();
    ASSERT_EQ(lone.size(), 2);
    EXPECT_EQ(lone.at(0).unicode(), 0xD800);
}

TEST(JsonParser, DuplicateMembersKeepTheLastValue)
{
    EXPECT_EQ(JsonParser::parse("{\"a\":1,\"b\":2,\"a\":3}").toObject(), (QJsonObject { { "a", 3 }, { "b", 2 } }));
}

TEST(JsonParser, AcceptsTheDepthLimit)
{
    EXPECT_NO_THROW(JsonParser::parse(deep(JsonParser::maximumDepth)));
}

TEST(JsonParser, ObjectsWithManyMembersStayFast)
{
    QByteArray bytes = "{";
    // The numbers in the keys count down, which is hard on a parser that inserts into a sorted
    // store as it reads, since members already there have to move again and again.
    for (int i = 0; i < 200000; ++i)
        bytes += (i ? ",\"" : "\"") + QByteArray::number(199999 - i) + "\":" + QByteArray::number(i);
    bytes += "}";
    EXPECT_EQ(JsonParser::parse(bytes).toObject().size(), 200000);
}

TEST(JsonParser, RefusesTooManyValues)
{
    QByteArray bytes = "[";
    // The loop adds as many zeros as the limit allows, and the last "0" goes one over it.
    for (qsizetype i = 0; i < JsonParser::maximumValues; ++i)
        bytes += "0,";
    bytes += "0]";
    try {
        JsonParser::parse(bytes);
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.code, LibraryError::notJson);
    }
}

TEST(JsonParser, ReadsWhatTheWriterWrites)
{
    const QJsonObject object { { "text", QStringLiteral("a/b \"c\" \u0001 \u2028 😀 ä") }, { "n", 0.1 }, { "i", 7 },
        { "list", QJsonArray { true, false, QJsonValue::Null, QJsonObject { { "x", -2.5 } } } } };
    EXPECT_EQ(JsonParser::parse(JsonWriter::write(object)).toObject(), object);
    EXPECT_EQ(JsonParser::parse(QJsonDocument(object).toJson()).toObject(), object);
}
