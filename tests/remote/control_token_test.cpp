/*
 * Checks that ControlToken::make() gives 48 new lower-case hex digits per call, and that matches()
 * accepts a header only when it is "Bearer", one blank and the whole token, compared by case.
 */
#include "remote/control_token.h"
#include "support/qt_print.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace mirovane;

TEST(ControlToken, FortyEightLowerCaseHexDigitsFreshEachTime)
{
    const auto first = ControlToken::make();
    const auto second = ControlToken::make();
    // Stops the test before an empty result would be dereferenced below.
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{48}$")).match(*first).hasMatch()) << first->toStdString();
    EXPECT_NE(*first, *second);
}

TEST(ControlToken, MatchesOnlyTheExactBearerValue)
{
    const QByteArray token = "0123456789abcdef0123456789abcdef0123456789abcdef";
    struct Case {
        QByteArray header;
        bool matches;
    };
    const Case cases[] = {
        { "Bearer " + token, true },
        { "bearer " + token, false },
        { "Bearer  " + token, false },
        { "Bearer " + token + "0", false },
        { "Bearer " + token.left(47), false },
        { "Bearer " + token.left(47) + "F", false },
        { "", false },
        { "Bearer ", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlToken::matches(c.header, token), c.matches) << c.header.toStdString();
    // An empty token matches nothing, even though this header is exactly the prefix followed by
    // that token.
    EXPECT_FALSE(ControlToken::matches("Bearer ", ""));
}
