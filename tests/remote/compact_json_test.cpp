/*
 * Compares the writer's output byte for byte, both for whole objects and for JSON built up call by
 * call and fetched with take().
 */
#include "remote/compact_json.h"
#include "support/qt_print.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

using namespace mirovane;

TEST(CompactJson, SortsKeysLikeTheLibraryWriter)
{
    const QJsonObject object {
        { QStringLiteral("b"), 1 },
        { QStringLiteral("A"), true },
        { QStringLiteral("a10"), QJsonArray { 1, QStringLiteral("x"), QJsonValue() } },
        { QStringLiteral("a9"), QJsonObject { { QStringLiteral("z"), 0.5 }, { QStringLiteral("y"), -2 } } },
    };
    // Keys are sorted without regard to case, and digits compare by value: "a9" comes before
    // "a10", and "A" before both.
    EXPECT_EQ(CompactJson::write(object), QByteArray(R"({"A":true,"a9":{"y":-2,"z":0.5},"a10":[1,"x",null],"b":1})"));
}

TEST(CompactJson, NonFiniteNumbersAreNull)
{
    CompactJson json;
    json.beginArray();
    json.number(std::numeric_limits<double>::quiet_NaN());
    json.number(std::numeric_limits<double>::infinity());
    json.number(1.25);
    json.number(3.0);
    json.integer(-7);
    json.endArray();
    // JSON has no NaN or infinity, hence null; 3.0 loses its fraction.
    EXPECT_EQ(json.take(), QByteArray("[null,null,1.25,3,-7]"));
}

TEST(CompactJson, EscapesStrings)
{
    CompactJson json;
    json.beginObject();
    json.key("s");
    json.string(QStringView(u"a\"b\\c/d\n\x01ü😀"));
    json.key("t");
    // Half of a surrogate pair has no valid UTF-8 form, so it is written as an escape, while
    // complete characters stay raw UTF-8.
    json.string(QStringView(QString(QChar(0xD800))));
    json.endObject();
    EXPECT_EQ(
        json.take(), QByteArray("{\"s\":\"a\\\"b\\\\c\\/d\\n\\u0001\xc3\xbc\xf0\x9f\x98\x80\",\"t\":\"\\ud800\"}"));
}

TEST(CompactJson, UuidIsUpperCaseWithHyphens)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-6a7b-8c9d-aebfc0d1e2f3}"));
    CompactJson json;
    json.uuid(id);
    EXPECT_EQ(json.take(), QByteArray("\"0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3\""));
}
