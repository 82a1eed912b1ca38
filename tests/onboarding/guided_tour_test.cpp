/*
 * Checks the tour's step logic without widgets, then the geometry that places its card. The tour
 * holds an optional index into a fixed list of steps, and an index outside the list counts as no
 * current step. The placement is a plain function of window size and spotlight, so the table can
 * state exact centres.
 */
#include "onboarding/guided_tour.h"
#include "onboarding/tour_card_placement.h"

#include <gtest/gtest.h>

namespace mirovane::test {
namespace {

TEST(GuidedTourTest, CurrentOnlyWithinTheSteps)
{
    GuidedTour tour;
    ASSERT_EQ(tour.stepCount(), 11);
    struct Case {
        std::optional<int> index;
        std::optional<TourTarget> target;
    };
    const Case cases[] = {
        { std::nullopt, std::nullopt },
        { -1, std::nullopt },
        { 0, TourTarget::stage },
        { 8, TourTarget::ringLight },
        { 10, TourTarget::keys },
        { 11, std::nullopt },
    };
    for (const Case& c : cases) {
        tour.setStepIndex(c.index);
        const TourStep* step = tour.current();
        // The -99 only labels the entry without an index in a failure message.
        EXPECT_EQ(step ? std::optional(step->target) : std::nullopt, c.target) << c.index.value_or(-99);
    }
    EXPECT_EQ(tour.steps()[8].title, "Ringlicht");
    EXPECT_TRUE(tour.steps()[1].text.contains("↑/↓ ändern das Tempo"));
    EXPECT_FALSE(tour.steps()[10].text.contains("Plugin"));
    EXPECT_TRUE(tour.steps()[8].text.contains("Umschalt+Strg+R"));
}

TEST(GuidedTourTest, AdvanceBackAndEnd)
{
    GuidedTour tour;
    // Moving forward must not start a tour that is not running; that takes setStepIndex or
    // showStep.
    tour.advance();
    EXPECT_EQ(tour.stepIndex(), std::nullopt) << "not running: nothing happens";
    tour.setStepIndex(0);
    // Going back from the first step stays there and does not end the tour.
    tour.back();
    EXPECT_EQ(tour.stepIndex(), 0);
    tour.advance();
    EXPECT_EQ(tour.stepIndex(), 1);
    tour.back();
    EXPECT_EQ(tour.stepIndex(), 0);
    tour.setStepIndex(10);
    tour.advance();
    EXPECT_EQ(tour.stepIndex(), std::nullopt) << "the last step ends the tour";
    tour.showStep(4);
    tour.stop();
    EXPECT_EQ(tour.stepIndex(), std::nullopt);
}

TEST(GuidedTourTest, TargetNames)
{
    EXPECT_EQ(tourTargetFromName(QStringLiteral("ringLight")), TourTarget::ringLight);
    // Names are matched with case, and an unknown or empty name gives no target instead of a
    // default.
    EXPECT_EQ(tourTargetFromName(QStringLiteral("RingLight")), std::nullopt);
    EXPECT_EQ(tourTargetFromName(QString()), std::nullopt);
    EXPECT_EQ(tourTargetName(TourTarget::inspector), "inspector");
}

TEST(TourCardPlacementTest, BelowAboveBesideAndClamped)
{
    struct Case {
        const char* name;
        double w, h;
        std::optional<QRectF> spot;
        QPointF centre;
    };
    // The sides are tried in the order below, above, right, left. The centre lies 112 from the
    // spotlight vertically or 208 horizontally: below gives 100 + 50 + 112 = 262, right gives 600
    // + 208 = 808. It is then kept 196 from the side edges, so 200 - 208 = -8 becomes 196. In a
    // window narrower than the card the right-hand limit wins: 300 - 196 = 104.
    const Case cases[] = {
        { "no spotlight", 1536, 960, std::nullopt, { 768, 480 } },
        { "below", 1536, 960, QRectF(600, 100, 200, 50), { 700, 262 } },
        { "above", 1536, 960, QRectF(600, 850, 200, 60), { 700, 738 } },
        { "right", 1536, 960, QRectF(100, 100, 500, 760), { 808, 480 } },
        { "left", 1536, 960, QRectF(900, 100, 500, 760), { 692, 480 } },
        { "left, clamped", 1536, 960, QRectF(200, 100, 1200, 760), { 196, 480 } },
        { "below, clamped to the right edge", 1536, 960, QRectF(1400, 100, 130, 40), { 1340, 252 } },
        { "narrower than the card", 300, 960, std::nullopt, { 104, 480 } },
        { "lower than the card", 1536, 150, std::nullopt, { 768, 40 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(tourCardCentre(c.w, c.h, c.spot), c.centre) << c.name;
}

} // namespace
} // namespace mirovane::test
