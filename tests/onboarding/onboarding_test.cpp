/*
 * Checks how the onboarding reads its stored switch, its card index and its notifications. Two
 * tests run tables against static functions. The last posts through the shared notification center
 * and counts the signals of the one hub, with no event loop turning in between, so delivery has to
 * be finished when a post returns.
 */
#include "app/notification_center.h"
#include "fakes/fake_defaults.h"
#include "onboarding/onboarding.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <limits>

namespace mirovane::test {
namespace {

TEST(OnboardingTest, IsEnabledUnlessStoredFalse)
{
    struct Case {
        const char* name;
        platform::DefaultsValue value;
        bool enabled;
    };
    // Only a stored boolean false disables the onboarding. The text "false" and the number 0 are
    // of other types and leave it enabled, as an absent value does.
    const Case cases[] = {
        { "absent", {}, true },
        { "a string", platform::DefaultsValue(QStringLiteral("false")), true },
        { "a number", platform::DefaultsValue(0), true },
        { "true", platform::DefaultsValue(true), true },
        { "false", platform::DefaultsValue(false), false },
    };
    for (const Case& c : cases) {
        FakeDefaults defaults;
        defaults.set(QStringLiteral("onboardingEnabled"), c.value);
        EXPECT_EQ(Onboarding::isEnabled(defaults), c.enabled) << c.name;
    }
}

TEST(OnboardingTest, CardJumpTakesOnlyIntegersAndClamps)
{
    struct Case {
        const char* name;
        QVariant index;
        std::optional<int> card;
    };
    // Cards end at 4, so 9 gives 4 and -3 gives 0. The 64-bit extremes would wrap if narrowed
    // before clamping: the largest unsigned value would turn into -1 and end on 0 instead of 4.
    const Case cases[] = {
        { "inside", QVariant(2), 2 },
        { "above", QVariant(qint64(9)), 4 },
        { "below", QVariant(-3), 0 },
        { "largest signed", QVariant(std::numeric_limits<qint64>::max()), 4 },
        { "smallest signed", QVariant(std::numeric_limits<qint64>::min()), 0 },
        { "largest unsigned", QVariant(std::numeric_limits<quint64>::max()), 4 },
        { "text", QVariant(QStringLiteral("2")), std::nullopt },
        { "fraction", QVariant(2.0), std::nullopt },
        { "boolean", QVariant(true), std::nullopt },
        { "none", QVariant(), std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Onboarding::requestedCard(c.index), c.card) << c.name;
}

TEST(OnboardingTest, HubTurnsNotificationsIntoSignals)
{
    Onboarding& hub = Onboarding::hub();
    int opens = 0;
    int tours = 0;
    QList<int> cards;
    // Declared after the counters, so it is destroyed before them and takes the connections along;
    // the hub can then no longer call lambdas whose captures are gone.
    QObject receiver;
    QObject::connect(&hub, &Onboarding::openRequested, &receiver, [&] { ++opens; });
    QObject::connect(&hub, &Onboarding::startTourRequested, &receiver, [&] { ++tours; });
    QObject::connect(&hub, &Onboarding::cardRequested, &receiver, [&](int card) { cards.append(card); });
    NotificationCenter::shared().post(Onboarding::openNotification());
    Onboarding::postStartTour();
    Onboarding::postCard(9);
    // The text "3" and the missing index below are both ignored, so the list holds just the
    // clamped 9.
    NotificationCenter::shared().post(
        Onboarding::cardNotification(), {}, { { QStringLiteral("index"), QStringLiteral("3") } });
    NotificationCenter::shared().post(Onboarding::cardNotification());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(tours, 1);
    EXPECT_EQ(cards, QList<int> { 4 });
}

} // namespace
} // namespace mirovane::test
