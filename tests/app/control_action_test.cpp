/*
 * Checks the lookup between control actions and their raw strings, then pins the list order, some
 * German titles and the set of actions that repeat while held. Both tests loop over
 * kAllControlActions, so an action added to that list is covered too.
 */
#include "app/control_action.h"

#include <gtest/gtest.h>
#include <set>

using namespace mirovane;

TEST(ControlAction, RawValuesResolveExactly)
{
    EXPECT_EQ(controlActionFromRaw(QStringLiteral("togglePlayback")), ControlAction::togglePlayback);
    // The lookup is exact: another case, a trailing space or an empty string gives no action.
    EXPECT_FALSE(controlActionFromRaw(QStringLiteral("TogglePlayback")));
    EXPECT_FALSE(controlActionFromRaw(QStringLiteral("togglePlayback ")));
    EXPECT_FALSE(controlActionFromRaw(QString()));
    // A set drops duplicates, so two actions sharing a raw string would leave it smaller than
    // kControlActionCount.
    std::set<QString> seen;
    for (ControlAction action : kAllControlActions) {
        EXPECT_EQ(controlActionFromRaw(rawValue(action)), action);
        EXPECT_FALSE(title(action).isEmpty());
        seen.insert(rawValue(action));
    }
    EXPECT_EQ(seen.size(), std::size_t(kControlActionCount));
}

TEST(ControlAction, OrderTitlesAndRepeats)
{
    EXPECT_EQ(kAllControlActions.front(), ControlAction::togglePlayback);
    EXPECT_EQ(kAllControlActions[9], ControlAction::toggleNotch);
    EXPECT_EQ(kAllControlActions.back(), ControlAction::toggleRingLight);
    EXPECT_EQ(rawValue(ControlAction::toggleRecordingPause), QStringLiteral("toggleRecordingPause"));
    EXPECT_EQ(title(ControlAction::nextChapter), QStringLiteral("Nächstes Kapitel"));
    EXPECT_EQ(title(ControlAction::skipBack), QStringLiteral("15 Sekunden zurück"));
    EXPECT_EQ(title(ControlAction::toggleRecording), QStringLiteral("Videoaufnahme starten/stoppen"));

    // Actions outside this set must answer false, so a new repeating action has to be added here.
    const std::set<ControlAction> repeating { ControlAction::faster, ControlAction::slower, ControlAction::skipBack,
        ControlAction::skipForward, ControlAction::lineBack, ControlAction::lineForward };
    for (ControlAction action : kAllControlActions)
        EXPECT_EQ(repeatsWhileHeld(action), repeating.count(action) == 1) << rawValue(action).toStdString();
}
