/*
 * Checks how a loosely typed JSON value from a remote command becomes a number or a flag, and how
 * a number is then limited to a range. Refusals arrive as a CommandError whose message begins with
 * the command's name.
 */
#include "remote/command_value.h"
#include "support/qt_print.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace mirovane;

TEST(CommandValue, Numbers)
{
    struct Case {
        QJsonValue value;
        // Empty means that the value must be refused.
        std::optional<double> expected;
    };
    const Case cases[] = {
        { 12, 12.0 },
        { QStringLiteral("150"), 150.0 },
        { QStringLiteral("1e3"), 1000.0 },
        { QStringLiteral("-2.5"), -2.5 },
        { QStringLiteral("+4"), 4.0 },
        { QStringLiteral("abc"), std::nullopt },
        { QStringLiteral("12px"), std::nullopt },
        { QStringLiteral(" 12"), std::nullopt },
        { QStringLiteral(""), std::nullopt },
        { true, std::nullopt },
        { QJsonValue(), std::nullopt },
    };
    for (const Case& c : cases) {
        if (c.expected) {
            EXPECT_EQ(CommandValue::number(QStringLiteral("setFontSize"), c.value), *c.expected);
            continue;
        }
        try {
            CommandValue::number(QStringLiteral("setFontSize"), c.value);
            // Reached only if nothing was thrown; the failure isn't fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const CommandError& error) {
            EXPECT_EQ(error.code, QStringLiteral("invalid_value"));
            EXPECT_EQ(error.message, QStringLiteral("setFontSize braucht eine Zahl."));
        }
    }
    // The text "nan" counts as a number here, so it is clamp() that has to deal with it.
    EXPECT_TRUE(std::isnan(CommandValue::number(QStringLiteral("x"), QJsonValue(QStringLiteral("nan")))));
    EXPECT_THROW(CommandValue::number(QStringLiteral("x"), std::nullopt), CommandError);
}

TEST(CommandValue, Flags)
{
    EXPECT_TRUE(CommandValue::flag(QStringLiteral("f"), QJsonValue(true)));
    EXPECT_TRUE(CommandValue::flag(QStringLiteral("f"), QJsonValue(2)));
    EXPECT_FALSE(CommandValue::flag(QStringLiteral("f"), QJsonValue(0)));
    // Whole numbers work as flags, with 2 counting as true, but neither a fraction nor the word
    // "true" does.
    for (const QJsonValue& refused : { QJsonValue(QStringLiteral("true")), QJsonValue(0.5), QJsonValue() }) {
        try {
            CommandValue::flag(QStringLiteral("setPrompterVisible"), refused);
            ADD_FAILURE() << "accepted";
        } catch (const CommandError& error) {
            EXPECT_EQ(error.message, QStringLiteral("setPrompterVisible braucht true/false."));
        }
    }
}

TEST(CommandValue, ClampsLowerBoundFirst)
{
    EXPECT_EQ(CommandValue::clamp(12, 20, 120), 20);
    EXPECT_EQ(CommandValue::clamp(150, 20, 120), 120);
    // NaN ends at the lower bound instead of passing through, so a setting can't become NaN this
    // way.
    EXPECT_EQ(CommandValue::clamp(std::nan(""), 20, 120), 20);
    EXPECT_EQ(CommandValue::clamp(-INFINITY, 0, 1), 0);
    EXPECT_EQ(CommandValue::clamp(INFINITY, 0, 1), 1);
}
