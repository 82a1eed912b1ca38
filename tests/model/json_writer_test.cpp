/*
 * Pins down the exact bytes JsonWriter produces: the order of members, the layout, the form of
 * numbers and the escaping. The order is tested through keyLess, first on chosen pairs and then
 * over a mixed set of keys, before whole objects are printed. The number tests also send written
 * text back through JsonParser and compare with sameJson, because a value must survive being
 * written and read.
 */
#include "model/error.h"
#include "model/json_equal.h"
#include "model/json_parser.h"
#include "model/json_writer.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

using mirovane::JsonWriter;

namespace {

struct KeyOrder {
    const char* before;
    const char* after;
};

void PrintTo(const KeyOrder& c, std::ostream* os)
{
    *os << c.before << " < " << c.after;
}

class JsonWriterKeyOrder : public ::testing::TestWithParam<KeyOrder> { };

} // namespace

TEST_P(JsonWriterKeyOrder, SortsLikeSortedKeys)
{
    const QString a = QString::fromUtf8(GetParam().before);
    const QString b = QString::fromUtf8(GetParam().after);
    EXPECT_TRUE(JsonWriter::keyLess(a, b)) << GetParam().before << " < " << GetParam().after;
    // Testing the swapped pair too catches a comparison that answers true both ways.
    EXPECT_FALSE(JsonWriter::keyLess(b, a));
}

// Case is ignored first: "smoothing" precedes "smoothScrolling" because i comes before s, though
// by code units the capital S would win. Runs of digits compare as numbers, so 2 precedes 10. "z"
// before "ä" shows that no language's alphabet is applied.
INSTANTIATE_TEST_SUITE_P(Keys, JsonWriterKeyOrder,
    ::testing::Values(KeyOrder { "smoothing", "smoothScrolling" }, KeyOrder { "recordingEnabled", "recordStart" },
        KeyOrder { "selectedID", "settings" }, KeyOrder { "id", "richTextData" }, KeyOrder { "a", "B" },
        KeyOrder { "B", "b" }, // equal ignoring case: code units decide
        KeyOrder { "item2", "item10" }, KeyOrder { "item02", "item2" }, // same value: code units decide
        KeyOrder { "x9", "x10a" }, KeyOrder { "a", "a0" }, KeyOrder { "a1", "ab" }, KeyOrder { "a-", "a1" },
        KeyOrder { "äpfel", "Öl" }, KeyOrder { "z", "ä" }));

TEST(JsonWriter, IsAStrictOrderOverMixedKeys)
{
    // The set mixes near ties, such as "a9", "a09" and "A9", with the empty key and punctuation,
    // where rules that work alone could contradict each other.
    const QStringList keys { "b", "B", "a10", "a9", "a09", "A9", "", "ä", "Ä", "a", "smoothing", "smoothScrolling", "1",
        "01", "x", "_", "~" };
    for (const QString& a : keys) {
        EXPECT_FALSE(JsonWriter::keyLess(a, a));
        for (const QString& b : keys) {
            if (a != b) {
                // Exactly one direction must hold for two different keys. A tie would leave their
                // order in the output open.
                EXPECT_NE(JsonWriter::keyLess(a, b), JsonWriter::keyLess(b, a))
                    << a.toStdString() << " " << b.toStdString();
            }
            for (const QString& c : keys) {
                if (JsonWriter::keyLess(a, b) && JsonWriter::keyLess(b, c)) {
                    // Sorting relies on this: if a precedes b and b precedes c, then a must
                    // precede c.
                    EXPECT_TRUE(JsonWriter::keyLess(a, c));
                }
            }
        }
    }
}

TEST(JsonWriter, PrettyPrintsWithSortedMembers)
{
    const QJsonObject object { { "b", QJsonArray { 1, true } },
        { "a", QJsonObject { { "y", "/" }, { "X", QJsonObject() } } }, { "c", QJsonArray() } };
    // The layout has two spaces per level, a space on both sides of the colon, empty containers on
    // one line, an escaped slash and no line break at the end.
    EXPECT_EQ(JsonWriter::write(object),
        "{\n"
        "  \"a\" : {\n"
        "    \"X\" : {},\n"
        "    \"y\" : \"\\/\"\n"
        "  },\n"
        "  \"b\" : [\n"
        "    1,\n"
        "    true\n"
        "  ],\n"
        "  \"c\" : []\n"
        "}");
}

namespace {

struct NumberForm {
    double value;
    const char* text;
};

void PrintTo(const NumberForm& c, std::ostream* os)
{
    *os << c.text;
}

class JsonWriterNumbers : public ::testing::TestWithParam<NumberForm> { };

} // namespace

TEST_P(JsonWriterNumbers, ShortestRoundTripForm)
{
    EXPECT_EQ(JsonWriter::write(QJsonValue(GetParam().value)), QByteArray(GetParam().text));
}

// 0.1 + 0.2 is not the double nearest to 0.3, so it needs 17 digits to read back unchanged.
// Negative zero loses its sign, and 5e-324 is the smallest positive double.
INSTANTIATE_TEST_SUITE_P(Numbers, JsonWriterNumbers,
    ::testing::Values(NumberForm { 45.0, "45" }, NumberForm { 0.18, "0.18" }, NumberForm { -3.25, "-3.25" },
        NumberForm { 0.1 + 0.2, "0.30000000000000004" }, NumberForm { -0.0, "0" }, NumberForm { 1e21, "1e+21" },
        NumberForm { 1e300, "1e+300" }, NumberForm { 5e-324, "5e-324" }, NumberForm { 12345678.5, "12345678.5" }));

TEST(JsonWriter, IntegersStayExact)
{
    EXPECT_EQ(JsonWriter::write(QJsonValue(qint64(9007199254740993))), QByteArray("9007199254740993"));
    EXPECT_EQ(JsonWriter::write(QJsonValue(-7)), QByteArray("-7"));
}

// A whole double above 2^53 is written as an integer and reads back as an integer of the same
// value: equal as JSON, though Qt's comparison of arrays and objects tells the two storages apart.
TEST(JsonWriter, WholeDoublesAboveTwoToThe53ReadBackAsTheSameValue)
{
    // The fraction or exponent makes these texts doubles when first read. 1e19 is above the signed
    // 64-bit range, so it cannot come back as such an integer.
    for (const char* text : { "[9007199254740994.0]", "{\"a\":1e17}", "[-4611686018427387904.0]", "[1e19]" }) {
        SCOPED_TRACE(text);
        const QJsonValue value = mirovane::JsonParser::parse(QByteArray(text));
        const QJsonValue back = mirovane::JsonParser::parse(JsonWriter::write(value));
        EXPECT_TRUE(mirovane::sameJson(back, value));
        // A second round of writing must give the same bytes, or a file would change on being
        // loaded and saved.
        EXPECT_EQ(JsonWriter::write(back), JsonWriter::write(value));
    }
    EXPECT_EQ(JsonWriter::write(mirovane::JsonParser::parse("[1e17]")), QByteArray("[\n  100000000000000000\n]"));
    // Values that differ stay different, also between the two storages.
    const auto parse = [](const char* text) { return mirovane::JsonParser::parse(QByteArray(text)); };
    // As doubles both numbers would be 9007199254740992, so the comparison must not simply convert
    // the integer. The same holds below for 2^63 - 1, which rounds up to 2^63.
    EXPECT_FALSE(mirovane::sameJson(parse("[9007199254740993]"), parse("[9007199254740992.0]")));
    EXPECT_FALSE(mirovane::sameJson(parse("[1]"), parse("[1.5]")));
    EXPECT_FALSE(mirovane::sameJson(parse("[9223372036854775807]"), parse("[9223372036854775808.0]")));
    EXPECT_FALSE(mirovane::sameJson(parse("{\"a\":1}"), parse("{\"b\":1}")));
    EXPECT_TRUE(mirovane::sameJson(parse("{\"a\":[1,\"x\",null]}"), parse("{\"a\":[1.0,\"x\",null]}")));
}

TEST(JsonWriter, NumbersThatAreNotFiniteThrow)
{
    // JSON has no spelling for NaN or infinity, so the writer throws and does not put null in
    // their place. The next line checks this inside an object.
    EXPECT_THROW(JsonWriter::write(QJsonValue(std::numeric_limits<double>::quiet_NaN())), mirovane::Error);
    EXPECT_THROW(JsonWriter::write(QJsonObject { { "a", -std::numeric_limits<double>::infinity() } }), mirovane::Error);
}

TEST(JsonWriter, StringsAreUtf8WithEscapes)
{
    // Only the quote, the tab and U+001F are escaped here. U+2028 and U+007F go out as they are,
    // and U+001F takes the long form because JSON has no short one for it.
    EXPECT_EQ(JsonWriter::write(QJsonValue(QStringLiteral("ä😀\u2028\"\t\u001f\u007f"))),
        QByteArray("\"ä😀\u2028\\\"\\t\\u001f\x7f\""));
}
