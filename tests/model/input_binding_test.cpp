/*
 * Checks how an input binding is labelled, which bindings exist by default, and how a binding is
 * written to JSON and read back. Expected keyboard bindings come from one small helper. The
 * decoding tests take the output of toJson, change a member and hand the object to fromJson, which
 * must either clean the value or throw Error. The tests share no state and can run in any order.
 */
#include "app/control_action.h"
#include "model/input_binding.h"
#include "model/error.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace mirovane;

namespace {

InputBinding key(int code, std::uint64_t modifiers, const QString& label)
{
    return InputBinding { InputBinding::Kind::keyboard, code, modifiers, label };
}

} // namespace

TEST(InputBinding, DisplayLabelOfTheSpaceKey)
{
    EXPECT_EQ(key(49, 0, QStringLiteral("Space")).displayLabel(), QStringLiteral("Leertaste"));
    EXPECT_EQ(key(49, 0, QString()).displayLabel(), QStringLiteral("Leertaste"));
    EXPECT_EQ(key(49, InputBinding::shift, QStringLiteral("⇧Space")).displayLabel(), QStringLiteral("⇧Space"));
    // The number 49 means the space key only for the keyboard kind, so a mouse binding with that
    // code keeps its own label.
    EXPECT_EQ(
        InputBinding({ InputBinding::Kind::mouse, 49, 0, QStringLiteral("M") }).displayLabel(), QStringLiteral("M"));
    EXPECT_EQ(key(1, 0, QStringLiteral("S")).displayLabel(), QStringLiteral("S"));
}

TEST(InputBinding, Defaults)
{
    const BindingMap defaults = InputBinding::defaults();
    const BindingMap expected { { "togglePlayback", key(49, 0, QStringLiteral("Leertaste")) },
        { "stop", key(1, 0, QStringLiteral("S")) }, { "previousChapter", key(123, 0, QStringLiteral("←")) },
        { "nextChapter", key(124, 0, QStringLiteral("→")) }, { "faster", key(126, 0, QStringLiteral("↑")) },
        { "slower", key(125, 0, QStringLiteral("↓")) }, { "reset", key(115, 0, QStringLiteral("Home")) } };
    EXPECT_EQ(defaults, expected);
    // A default whose name controlActionFromRaw does not know could not be matched to an action,
    // so the names are checked as well as the keys.
    for (const QString& name : defaults.keys())
        EXPECT_TRUE(controlActionFromRaw(name)) << name.toStdString();
}

TEST(InputBinding, JsonRoundTrip)
{
    const InputBinding binding { InputBinding::Kind::mouse, 4, InputBinding::command | InputBinding::option,
        QStringLiteral("⌘⌥ Maus 5") };
    const QJsonObject object = binding.toJson();
    EXPECT_EQ(object.value("kind").toString(), QStringLiteral("mouse"));
    // The number is spelled out, not built from the constants, so changing the command or option
    // bit breaks this test and not just stored files.
    EXPECT_EQ(object.value("modifiers").toInteger(), 0x180000);
    EXPECT_EQ(InputBinding::fromJson(object), binding);
}

TEST(InputBinding, ModifierBitsOutsideTheMaskAreDropped)
{
    QJsonObject object = key(3, 0, QStringLiteral("F")).toJson();
    // Three bits are set: 0x20000 is shift, while 0x100 and bit 40 lie outside the mask. They must
    // vanish without making the decoding fail.
    object.insert("modifiers", qint64(0x20000 | 0x100 | (qint64(1) << 40)));
    EXPECT_EQ(InputBinding::fromJson(object).modifiers, InputBinding::shift);
}

namespace {

struct Broken {
    const char* key;
    QJsonValue value; // Undefined removes the member
};

void PrintTo(const Broken& c, std::ostream* os)
{
    *os << c.key;
}

class InputBindingBroken : public ::testing::TestWithParam<Broken> { };

} // namespace

TEST_P(InputBindingBroken, FailsToDecode)
{
    // Only one member of a complete object is changed, so that member alone can cause the throw.
    QJsonObject object = key(49, 0, QStringLiteral("Leertaste")).toJson();
    if (GetParam().value.isUndefined())
        object.remove(QString::fromLatin1(GetParam().key));
    else
        object.insert(QString::fromLatin1(GetParam().key), GetParam().value);
    EXPECT_THROW(InputBinding::fromJson(object), Error) << GetParam().key;
}

// Besides missing members, these cases cover wrong types, the wrong letter case in "Keyboard",
// fractions, and numbers out of range: 1e12 exceeds a 32-bit int and 1e30 exceeds 64 bits.
INSTANTIATE_TEST_SUITE_P(Members, InputBindingBroken,
    ::testing::Values(Broken { "label", QJsonValue::Undefined }, Broken { "kind", QJsonValue::Undefined },
        Broken { "code", QJsonValue::Undefined }, Broken { "modifiers", QJsonValue::Undefined },
        Broken { "kind", "Keyboard" }, Broken { "kind", 0 }, Broken { "code", 1.5 }, Broken { "code", "49" },
        Broken { "code", 1e12 }, Broken { "modifiers", -1 }, Broken { "modifiers", 0.5 }, Broken { "modifiers", 1e30 },
        Broken { "label", QJsonValue::Null }, Broken { "label", 5 }));
