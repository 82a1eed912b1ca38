/*
 * Checks how OnboardingHooks ties the tour to the window's layout and to the onboarding's
 * requests. Entering later steps opens the columns and the ring light they explain, after the
 * user's layout has been saved; the end of the tour puts that layout back. The static Onboarding
 * posts reach the hooks without being handed any object, so the fixture's hooks must exist before
 * a test posts.
 */
#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "fakes/fake_defaults.h"
#include "onboarding/guided_tour.h"
#include "onboarding/onboarding.h"
#include "onboarding/onboarding_hooks.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace mirovane::test {
namespace {

class OnboardingHooksTest : public ::testing::Test {
protected:
    OnboardingHooksTest()
        : model(makeTempDir())
        , ui(defaults)
        , hooks(model, ui, tour)
    {
    }

    void layout(bool left, bool right, bool ring)
    {
        model.updateSettings([&](PrompterSettings& s) {
            s.leftPanelVisible = left;
            s.rightPanelVisible = right;
        });
        ui.setRingLight(ring);
    }

    std::tuple<bool, bool, bool> current() const
    {
        return { model.settings().leftPanelVisible, model.settings().rightPanelVisible, ui.ringLight() };
    }

    // The order matters: members are built from top to bottom, ui needs defaults, and hooks takes
    // model, ui and tour. Destruction runs the other way, so hooks goes first.
    AppModel model;
    FakeDefaults defaults;
    GlassUIState ui;
    GuidedTour tour;
    OnboardingHooks hooks;
};

TEST_F(OnboardingHooksTest, OpensColumnsForTheirStepsAndRestoresOnEnd)
{
    struct Case {
        const char* name;
        std::tuple<bool, bool, bool> before;
        int lastStep;
        // State after walking up to lastStep, in the order left column, right column, ring light.
        // Something already on stays on, and the ring light is still off at step 7.
        std::tuple<bool, bool, bool> during;
    };
    const Case cases[] = {
        { "hidden script column, stopped at step 9", { false, true, false }, 9, { true, true, true } },
        { "everything on stays on", { true, true, true }, 10, { true, true, true } },
        { "stopped before step 6: nothing changes", { false, false, false }, 5, { false, false, false } },
        { "inspector only", { true, false, false }, 7, { true, true, false } },
    };
    for (const Case& c : cases) {
        const auto [left, right, ring] = c.before;
        layout(left, right, ring);
        // Steps are entered one after another as a user would, so what earlier steps opened is
        // still open at the last one.
        for (int step = 0; step <= c.lastStep; ++step)
            tour.setStepIndex(step);
        EXPECT_EQ(current(), c.during) << c.name;
        tour.stop();
        EXPECT_EQ(current(), c.before) << c.name;
        // The restored ring light must also arrive in the stored defaults, or the tour's value
        // would survive a restart.
        EXPECT_EQ(defaults.value("ringLight").toBool(), ring) << c.name;
        EXPECT_FALSE(hooks.saved()) << c.name;
    }
}

TEST_F(OnboardingHooksTest, SavesOnceAndTreatsAnOutOfRangeStepAsTheEnd)
{
    layout(false, false, false);
    tour.setStepIndex(6);
    ASSERT_TRUE(hooks.saved());
    tour.setStepIndex(0);
    // Comes back to the steps that open columns. Saving again here could record a layout the tour
    // had changed itself, and the end would then restore the wrong one.
    tour.setStepIndex(7);
    tour.setStepIndex(0);
    EXPECT_FALSE(hooks.saved()->left) << "the first saved layout stays";
    tour.setStepIndex(11);
    EXPECT_EQ(current(), std::make_tuple(false, false, false));
    EXPECT_FALSE(hooks.saved());
    // The layout was already restored and the saved copy dropped, so a second end must change
    // nothing.
    tour.stop();
    EXPECT_EQ(current(), std::make_tuple(false, false, false));
}

TEST_F(OnboardingHooksTest, StartTwiceWithinTheDelaySetsTheFirstStepTwice)
{
    int firstSteps = 0;
    // Counts signals and not changes of value: nothing in the test moves the tour away from step 0
    // between the two starts, yet both must be announced.
    QObject::connect(&tour, &GuidedTour::stepIndexChanged, &tour, [&] {
        if (tour.stepIndex() == 0)
            ++firstSteps;
    });
    // Starts away from step 0, so the check after both posts can tell that neither has taken
    // effect yet.
    tour.setStepIndex(3);
    firstSteps = 0;
    QElapsedTimer clock;
    clock.start();
    Onboarding::postStartTour();
    spin(100);
    Onboarding::postStartTour();
    EXPECT_EQ(tour.stepIndex(), 3);
    ASSERT_TRUE(spinUntil([&] { return firstSteps == 2; }, 2000));
    // The second start is posted about 100 ms in and then waits out its own delay, so it cannot
    // arrive earlier than this. A first post that swallowed the second would fail the count above.
    EXPECT_GE(clock.elapsed(), 390);
    EXPECT_EQ(tour.stepIndex(), 0);
}

TEST_F(OnboardingHooksTest, OpenRequestOpensTheOnboarding)
{
    int opened = 0;
    hooks.setOpenOnboarding([&] { ++opened; });
    Onboarding::postOpen();
    // Checked without running the event loop, so the request has to be delivered directly, unlike
    // the delayed start of the tour.
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace mirovane::test
