/*
 * Drives the notch bar's controller through a test rig and reads back what reached its panel,
 * model and scheduler. Switching on stores the setting in the model, makes the panel and places
 * it; expanding and collapsing then change its frame. The tests move time on by advancing the
 * rig's scheduler, so the delayed shrink can be checked just before and just after it is due. The
 * last entry in the panel's frames is the place it was given most recently.
 */
#include "prompter/notch_test_support.h"

#include <gtest/gtest.h>

using namespace mirovane;
using namespace mirovane::test;

namespace {

const QString kSaving = QStringLiteral("Änderungen werden gespeichert …");

// Counts the emissions of one signal.
struct SignalCount {
    int value = 0;
    // The connection lasts as long as the sender and the lambda keeps this, so a counter has to
    // stay where it was made and not be copied.
    template <typename Signal> SignalCount(NotchController* sender, Signal signal)
    {
        QObject::connect(sender, signal, [this] { ++value; });
    }
    int count() const { return value; }
};

} // namespace

TEST(NotchController, SwitchingOnMakesPlacesAndShowsThePanel)
{
    NotchRig rig;
    rig.controller->setEnabled(true, *rig.model);

    EXPECT_TRUE(rig.model->settings().notchEnabled);
    EXPECT_EQ(rig.model->storageMessage(), kSaving);
    EXPECT_TRUE(rig.controller->visible());
    EXPECT_FALSE(rig.controller->expanded());
    EXPECT_EQ(rig.panelsMade, 1);
    EXPECT_EQ(rig.panel->title, QStringLiteral("Mirovane Notch-Leiste"));
    EXPECT_EQ(rig.panel->contents, 1);
    EXPECT_NEAR(rig.panel->contentSize.width(), 660, 1e-9);
    EXPECT_NEAR(rig.panel->contentSize.height(), 108.1, 1e-9);
    EXPECT_TRUE(rig.panel->shown);
    ASSERT_FALSE(rig.panel->frames.isEmpty());
    const QRectF frame = rig.panel->frames.last();
    EXPECT_DOUBLE_EQ(frame.top(), 0);
    // The bar touches the top edge and is centred; 960 is the middle of the rig's main screen.
    EXPECT_DOUBLE_EQ(frame.center().x(), 960);
    EXPECT_NEAR(frame.height(), 108.1, 1e-9);
}

TEST(NotchController, SwitchingOnTwiceOnlyRefreshesTheGeometry)
{
    NotchRig rig;
    rig.controller->setEnabled(true, *rig.model);
    rig.model->save();
    rig.screens->main = makeScreen(QStringLiteral("other"), QRectF(0, 0, 1280, 800));
    // Connected after the first switch-on, so it counts just what the second one emits.
    SignalCount visible(rig.controller, &NotchController::visibleChanged);

    rig.controller->setEnabled(true, *rig.model);
    EXPECT_EQ(rig.model->storageMessage(), kSaving);
    EXPECT_EQ(rig.panelsMade, 1);
    EXPECT_EQ(rig.panel->contents, 1);
    EXPECT_EQ(rig.panel->fronts, 1);
    EXPECT_EQ(visible.count(), 0);
    // The new main screen is 1280 wide, so its middle is 640: the existing panel was moved, not
    // made again.
    EXPECT_DOUBLE_EQ(rig.panel->frames.last().center().x(), 640);
}

TEST(NotchController, SwitchingOffTwiceLeavesEverythingOffAndKeepsThePanel)
{
    NotchRig rig;
    // Pinning opens the bar at once, which lets the loop show that switching off collapses even a
    // pinned bar.
    rig.settings([](PrompterSettings& s) { s.notch.alwaysExpanded = true; });
    rig.controller->setEnabled(true, *rig.model);
    ASSERT_TRUE(rig.controller->expanded());

    // The second round switches off a bar that is already off; the model is still expected to
    // report saving again.
    for (int round = 0; round < 2; ++round) {
        rig.model->save();
        rig.controller->setEnabled(false, *rig.model);
        EXPECT_EQ(rig.model->storageMessage(), kSaving);
        EXPECT_FALSE(rig.model->settings().notchEnabled);
        EXPECT_FALSE(rig.controller->visible());
        EXPECT_FALSE(rig.controller->expanded());
        EXPECT_FALSE(rig.panel->shown);
    }
    EXPECT_NE(rig.controller->panel(), nullptr);

    // A later switch-on re-uses the panel with a fresh view.
    rig.controller->setEnabled(true, *rig.model);
    EXPECT_EQ(rig.panelsMade, 1);
    EXPECT_EQ(rig.panel->configures, 2);
    EXPECT_EQ(rig.panel->contents, 2);
    EXPECT_TRUE(rig.controller->expanded());
}

TEST(NotchController, TheSettingIsStoredWithoutPanelOrScreen)
{
    NotchRig rig(false);
    // With neither a panel nor a screen there is nothing to show, but the model must still take
    // both changes, and refreshGeometry must cope with having no panel.
    rig.screens->main.reset();
    rig.screens->all.clear();
    rig.controller->setEnabled(true, *rig.model);
    EXPECT_TRUE(rig.model->settings().notchEnabled);
    EXPECT_EQ(rig.controller->panel(), nullptr);
    rig.controller->refreshGeometry();
    rig.controller->setEnabled(false, *rig.model);
    EXPECT_FALSE(rig.model->settings().notchEnabled);
}

TEST(NotchController, TheModelsToggleActionSwitchesTheBar)
{
    NotchRig rig;
    // The action goes to the model alone, so the model has to reach the controller by itself.
    rig.model->perform(ControlAction::toggleNotch);
    EXPECT_TRUE(rig.controller->visible());
    rig.model->perform(ControlAction::toggleNotch);
    EXPECT_FALSE(rig.controller->visible());
    EXPECT_FALSE(rig.model->settings().notchEnabled);
}

TEST(NotchController, SharingFollowsThePrivacySetting)
{
    struct Case {
        bool privacy;
        bool hide;
        platform::SharingType expected;
    };
    // Hiding needs both the model's privacy switch and the user's setting; either one alone leaves
    // readOnly. Both are set before the bar is switched on, so the new panel has to start with the
    // right type.
    for (const Case c :
        { Case { true, true, platform::SharingType::none }, Case { true, false, platform::SharingType::readOnly },
            Case { false, true, platform::SharingType::readOnly } }) {
        NotchRig rig;
        rig.model->setScreenSharingPrivacyEnabled(c.privacy);
        rig.settings([&](PrompterSettings& s) { s.hideFromScreenSharing = c.hide; });
        rig.controller->setEnabled(true, *rig.model);
        EXPECT_EQ(rig.panel->sharing, c.expected) << c.privacy << c.hide;
    }
}

TEST(NotchController, ScreenChoiceFallsBackToTheMainWindowThenTheMainScreen)
{
    NotchRig rig;
    auto window = std::make_shared<FakePlatformWindow>();
    rig.model->setMainWindow(window);
    rig.screens->windows[window.get()] = makeScreen(QStringLiteral("window"), QRectF(1920, 0, 2560, 1440));
    rig.controller->setEnabled(true, *rig.model);
    // preferMacBook is on by default, but no screen has a camera housing.
    EXPECT_DOUBLE_EQ(rig.panel->frames.last().center().x(), 1920 + 1280);

    // The last argument, 32, gives this screen a camera housing, so it wins over the window's
    // screen; its middle is -1512 + 756 = -756.
    rig.screens->all.append(makeScreen(QStringLiteral("notched"), QRectF(-1512, 0, 1512, 982), 32));
    rig.controller->refreshGeometry();
    EXPECT_DOUBLE_EQ(rig.panel->frames.last().center().x(), -756);

    rig.settings([](PrompterSettings& s) { s.notch.preferMacBook = false; });
    rig.controller->refreshGeometry();
    EXPECT_DOUBLE_EQ(rig.panel->frames.last().center().x(), 1920 + 1280);

    // The map still lists a screen under the raw pointer, so falling back to 960 needs the model
    // to hold no owning reference to the window.
    window.reset();
    rig.controller->refreshGeometry();
    EXPECT_DOUBLE_EQ(rig.panel->frames.last().center().x(), 960);
}

TEST(NotchController, ExpandingGrowsFirstAndCollapsingShrinksAfterTheAnimation)
{
    NotchRig rig;
    rig.controller->setEnabled(true, *rig.model);
    SignalCount expanded(rig.controller, &NotchController::expandedChanged);

    rig.controller->setExpanded(true, false);
    EXPECT_TRUE(rig.controller->expanded());
    EXPECT_EQ(rig.controller->animation(), NotchController::springAnimation);
    EXPECT_NEAR(rig.panel->frames.last().height(), 164.1, 1e-9);
    EXPECT_EQ(expanded.count(), 1);

    rig.controller->setExpanded(false, false);
    EXPECT_FALSE(rig.controller->expanded());
    // The panel is still tall right after the collapse, which leaves the content room while it
    // animates. The shrink comes between 0.64 and 0.66 seconds.
    EXPECT_NEAR(rig.panel->frames.last().height(), 164.1, 1e-9);
    rig.scheduler->advance(0.64);
    EXPECT_NEAR(rig.panel->frames.last().height(), 164.1, 1e-9);
    rig.scheduler->advance(0.02);
    EXPECT_NEAR(rig.panel->frames.last().height(), 108.1, 1e-9);
    EXPECT_FALSE(rig.controller->shrinkPending());
}

TEST(NotchController, ReducedMotionAnimatesBrieflyAndShrinksSooner)
{
    NotchRig rig;
    rig.controller->setEnabled(true, *rig.model);
    rig.controller->setExpanded(true, true);
    EXPECT_EQ(rig.controller->animation(), NotchController::reducedAnimation);
    EXPECT_DOUBLE_EQ(rig.controller->animation().duration, 0.12);
    rig.controller->setExpanded(false, true);
    // The animation takes 0.12 seconds; at 0.13 the panel is still tall, and at 0.15 it has
    // shrunk.
    rig.scheduler->advance(0.13);
    EXPECT_NEAR(rig.panel->frames.last().height(), 164.1, 1e-9);
    rig.scheduler->advance(0.02);
    EXPECT_NEAR(rig.panel->frames.last().height(), 108.1, 1e-9);
}

TEST(NotchController, ReExpandingCancelsThePendingShrink)
{
    NotchRig rig;
    rig.controller->setEnabled(true, *rig.model);
    rig.controller->setExpanded(true, false);
    rig.controller->setExpanded(false, false);
    rig.scheduler->advance(0.3);
    rig.controller->setExpanded(true, false);
    EXPECT_FALSE(rig.controller->shrinkPending());
    // Taken after the bar was expanded again, so a shrink left over from the collapse would show
    // as an additional frame.
    const qsizetype frames = rig.panel->frames.size();
    rig.scheduler->advance(2.0);
    EXPECT_EQ(rig.panel->frames.size(), frames);
    EXPECT_NEAR(rig.panel->frames.last().height(), 164.1, 1e-9);
}

TEST(NotchController, SwitchingOffCancelsThePendingShrink)
{
    NotchRig rig;
    rig.controller->setEnabled(true, *rig.model);
    rig.controller->setExpanded(true, false);
    rig.controller->setExpanded(false, false);
    rig.controller->setEnabled(false, *rig.model);
    // A shrink left in the queue would later resize a panel that has been switched off.
    EXPECT_EQ(rig.scheduler->pendingCount(), 0u);
}

TEST(NotchController, APinnedBarStaysExpanded)
{
    NotchRig rig;
    rig.settings([](PrompterSettings& s) { s.notch.alwaysExpanded = true; });
    rig.controller->setEnabled(true, *rig.model);
    EXPECT_TRUE(rig.controller->expanded());
    EXPECT_NEAR(rig.panel->frames.last().height(), 164.1, 1e-9);
    // Collapsing is refused while the bar is pinned, so no shrink is scheduled either.
    rig.controller->setExpanded(false, false);
    EXPECT_TRUE(rig.controller->expanded());
    EXPECT_FALSE(rig.controller->shrinkPending());
}

TEST(NotchController, ExpandingNeedsAVisibleBar)
{
    NotchRig rig;
    // The bar was not switched on, so the request is dropped; height still answers for the
    // collapsed state.
    rig.controller->setExpanded(true, false);
    EXPECT_FALSE(rig.controller->expanded());
    EXPECT_DOUBLE_EQ(rig.controller->height(false), 108.1);
}

TEST(NotchController, SmallScreensLimitThePanel)
{
    NotchRig rig;
    rig.screens->main = makeScreen(QStringLiteral("small"), QRectF(0, 0, 600, 150));
    rig.screens->all = { *rig.screens->main };
    rig.controller->setEnabled(true, *rig.model);
    rig.controller->setExpanded(true, false);
    const QRectF frame = rig.panel->frames.last();
    // 600 less 16 at each side is 568, and 150 less 25 is 125; without these limits the bar is 660
    // wide and, when expanded, 164.1 tall.
    EXPECT_DOUBLE_EQ(frame.width(), 568);
    EXPECT_DOUBLE_EQ(frame.height(), 125);
    EXPECT_DOUBLE_EQ(frame.left(), 16);
}
