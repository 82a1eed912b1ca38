/*
 * Drives the key binding tab through its widgets and checks both what the cells show and what
 * lands in the model's settings. Clicks on capture and clear buttons go through the tab, key
 * presses are handed straight to the input object, and the button texts are then read back. Tap
 * and hold bindings live in two separate maps keyed by the action's raw value, so many checks pair
 * a changed column with its untouched neighbour. A capture is shared model state: recordingAction
 * and recordingHold together name the one waiting cell. The parameterised suite at the end puts
 * the tab into a whole settings window to check what leaving it does.
 */
#include "settings/keys_tab.h"
#include "settings/settings_window.h"
#include "settings_fixture.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <chrono>

namespace mirovane {
namespace {

using test::SettingsFixture;

const QString kCapturing = QStringLiteral("Eingabe …");

// Makes a plain keyboard binding: the zero means no modifier, and the label is the text a cell
// shows for it.
InputBinding key(int code, const QString& label)
{
    return { InputBinding::Kind::keyboard, code, 0, label };
}

class KeysTabTest : public SettingsFixture {
protected:
    // tap reads the first column and held the second. Both ask the tab for the button on every
    // call, so the text is the current one after a model change.
    QString tap(ControlAction action) { return tab.captureButton(action, false)->text(); }
    QString held(ControlAction action) { return tab.captureButton(action, true)->text(); }
    // The message line is found by object name, so that name is part of what the tab has to keep.
    QString message() { return tab.findChild<QLabel*>(QStringLiteral("bindingMessage"))->text(); }

    // A member of the derived fixture is built after the base class and destroyed before it, so
    // owners() is usable here and the tab goes first.
    KeysTab tab { owners() };
};

TEST_F(KeysTabTest, FreshProfileShowsTheSevenDefaultsAndDashesElsewhere)
{
    // Actions missing from this map are expected to be unbound, which the loop turns into a dash.
    const std::map<ControlAction, QString> defaults {
        { ControlAction::togglePlayback, QStringLiteral("Leertaste") },
        { ControlAction::stop, QStringLiteral("S") },
        { ControlAction::previousChapter, QStringLiteral("←") },
        { ControlAction::nextChapter, QStringLiteral("→") },
        { ControlAction::faster, QStringLiteral("↑") },
        { ControlAction::slower, QStringLiteral("↓") },
        { ControlAction::reset, QStringLiteral("Home") },
    };
    int rows = 0;
    for (const ControlAction action : kAllControlActions) {
        ++rows;
        const auto found = defaults.find(action);
        const QString expected = found != defaults.end() ? found->second : QStringLiteral("–");
        EXPECT_EQ(tap(action), expected) << rawValue(action).toStdString();
        // A clear button is enabled exactly where there is something to clear. The hold column
        // starts empty, so its clear buttons are all disabled.
        EXPECT_EQ(tab.clearButton(action, false)->isEnabled(), found != defaults.end());
        EXPECT_EQ(held(action), QStringLiteral("–"));
        EXPECT_FALSE(tab.clearButton(action, true)->isEnabled());
        EXPECT_EQ(tab.captureButton(action, true)->toolTip(), QStringLiteral("Halten: ") + title(action));
        EXPECT_GE(tab.captureButton(action, false)->minimumWidth(), 108);
    }
    // Without this count a shortened action list would still pass, because the loop would simply
    // check fewer rows. Seven of the twenty have a default, so thirteen show the dash.
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(tab.captureButton(ControlAction::stop, false)->toolTip(), QStringLiteral("Tippen: Stoppen"));
    EXPECT_EQ(message(), KeysTab::defaultMessage());
}

TEST_F(KeysTabTest, CellShowsCaptureOnlyForItsOwnActionAndColumn)
{
    PrompterSettings settings;
    // The default S stays on the tap side of the same action, so a mix-up of the two columns shows
    // as S in place of K or the reverse.
    settings.holdBindings.insert(rawValue(ControlAction::stop), key(40, QStringLiteral("K")));
    struct Case {
        std::optional<ControlAction> recording;
        bool recordingHold;
        ControlAction action;
        bool hold;
        QString title;
        bool clearable;
    };
    // The prompt needs a match of action and column: while the tap side of stop records, its hold
    // cell still shows K. Clearable depends on the stored binding alone, so a recording cell is
    // clearable for stop, which has one, and not for lineBack, which has none.
    const Case cases[] = {
        { std::nullopt, false, ControlAction::stop, false, QStringLiteral("S"), true },
        { std::nullopt, false, ControlAction::stop, true, QStringLiteral("K"), true },
        { ControlAction::stop, false, ControlAction::stop, false, kCapturing, true },
        { ControlAction::stop, false, ControlAction::stop, true, QStringLiteral("K"), true },
        { ControlAction::stop, true, ControlAction::stop, true, kCapturing, true },
        { ControlAction::faster, true, ControlAction::lineBack, true, QStringLiteral("–"), false },
        { ControlAction::lineBack, true, ControlAction::lineBack, true, kCapturing, false },
    };
    for (const Case& c : cases) {
        // cell is static and gets all it needs as arguments, so these cases touch neither the tab
        // nor the model.
        const KeysTab::Cell cell = KeysTab::cell(settings, c.recording, c.recordingHold, c.action, c.hold);
        EXPECT_EQ(cell.title, c.title) << rawValue(c.action).toStdString() << c.hold;
        EXPECT_EQ(cell.clearable, c.clearable) << rawValue(c.action).toStdString() << c.hold;
    }
}

TEST_F(KeysTabTest, RestoringDefaultsLeavesSevenTapNoHoldNoCaptureAndSaysSo)
{
    // The starting point differs from the defaults in each respect: they are gone, a foreign tap
    // binding is present and a hold binding exists.
    model.updateSettings([](PrompterSettings& s) {
        s.bindings.clear();
        s.bindings.insert(rawValue(ControlAction::lineBack), key(40, QStringLiteral("K")));
        s.holdBindings.insert(rawValue(ControlAction::faster), key(126, QStringLiteral("↑")));
    });
    // Recording starts here without a click on the cell, so the assertion also proves that the tab
    // follows the model and not just its own buttons.
    input.beginRecording(ControlAction::toggleNotch, true);
    ASSERT_EQ(held(ControlAction::toggleNotch), kCapturing);

    tab.findChild<QPushButton*>(QStringLiteral("restoreDefaults"))->click();

    EXPECT_EQ(model.settings().bindings, InputBinding::defaults());
    EXPECT_EQ(model.settings().bindings.size(), 7);
    EXPECT_TRUE(model.settings().holdBindings.isEmpty());
    EXPECT_EQ(model.recordingAction(), std::nullopt);
    EXPECT_EQ(model.bindingMessage(), QStringLiteral("Standardbelegung wiederhergestellt."));
    EXPECT_EQ(message(), QStringLiteral("Standardbelegung wiederhergestellt."));
    // The K set above is gone, so restoring replaces the map and does not merge the defaults into
    // it.
    EXPECT_EQ(tap(ControlAction::lineBack), QStringLiteral("–"));
    EXPECT_EQ(held(ControlAction::toggleNotch), QStringLiteral("–"));
    EXPECT_EQ(model.storageMessage(), QStringLiteral("Änderungen werden gespeichert …"));
}

TEST_F(KeysTabTest, ClearingOneColumnKeepsTheOther)
{
    for (const bool clearHold : { false, true }) {
        // Both bindings are put back on each pass, since the pass before has removed one of them.
        model.updateSettings([](PrompterSettings& s) {
            s.bindings.insert(rawValue(ControlAction::stop), key(1, QStringLiteral("S")));
            s.holdBindings.insert(rawValue(ControlAction::stop), key(40, QStringLiteral("K")));
        });
        // The capture belongs to another action, so its end can only come from the clear and not
        // from the cleared cell itself.
        input.beginRecording(ControlAction::faster, false);

        tab.clearButton(ControlAction::stop, clearHold)->click();

        // With clearHold false the tap map must have lost stop and the hold map must still contain
        // it; with true it is the other way round. That is why the flag itself serves as the
        // expected value.
        EXPECT_EQ(model.settings().bindings.contains(rawValue(ControlAction::stop)), clearHold);
        EXPECT_EQ(model.settings().holdBindings.contains(rawValue(ControlAction::stop)), !clearHold);
        EXPECT_EQ(tab.captureButton(ControlAction::stop, clearHold)->text(), QStringLiteral("–"));
        EXPECT_FALSE(tab.clearButton(ControlAction::stop, clearHold)->isEnabled());
        EXPECT_TRUE(tab.clearButton(ControlAction::stop, !clearHold)->isEnabled());
        EXPECT_EQ(model.recordingAction(), std::nullopt) << "a clear ends any capture";
        // The abandoned capture has not touched the binding it was meant to replace.
        EXPECT_EQ(tap(ControlAction::faster), QStringLiteral("↑"));
    }
}

TEST_F(KeysTabTest, CaptureMovesToTheLastPressedCell)
{
    tab.captureButton(ControlAction::stop, false)->click();
    EXPECT_EQ(tap(ControlAction::stop), kCapturing);
    EXPECT_EQ(model.recordingAction(), ControlAction::stop);

    // No cancel comes in between: the second click alone has to release the first cell and give it
    // its S back.
    tab.captureButton(ControlAction::faster, true)->click();
    EXPECT_EQ(tap(ControlAction::stop), QStringLiteral("S"));
    EXPECT_EQ(held(ControlAction::faster), kCapturing);
    // Same action, other column: only the hold cell waits.
    EXPECT_EQ(tap(ControlAction::faster), QStringLiteral("↑"));
    EXPECT_EQ(model.recordingAction(), ControlAction::faster);
    EXPECT_TRUE(model.recordingHold());
    // The prompt names both the column, here holding, and the title of the action.
    EXPECT_EQ(message(),
        QStringLiteral("Taste, Tastenkombination oder zusätzliche Maustaste drücken, die beim Halten „Schneller“ "
                       "auslöst. Escape bricht ab."));
}

TEST_F(KeysTabTest, ACapturedKeyReplacesTheLabelInPlace)
{
    // The press below names the tab as its window, so the tab is shown and made active first.
    tab.show();
    QApplication::setActiveWindow(&tab);
    tab.captureButton(ControlAction::lineForward, true)->click();
    // Kept for the comparison after the press: if the rows were rebuilt, the tab would return a
    // different button.
    QPushButton* cell = tab.captureButton(ControlAction::lineForward, true);

    InputMonitor::Press press;
    // The key is given without a label; the typed character travels separately in characters.
    press.key = { InputBinding::Kind::keyboard, 40, 0 };
    press.characters = QStringLiteral("K");
    press.window = &tab;
    ASSERT_TRUE(input.handle(press));

    EXPECT_EQ(model.recordingAction(), std::nullopt);
    EXPECT_EQ(tab.captureButton(ControlAction::lineForward, true), cell);
    EXPECT_EQ(cell->text(), QStringLiteral("K"));
    EXPECT_TRUE(tab.clearButton(ControlAction::lineForward, true)->isEnabled());
    EXPECT_EQ(message(), QStringLiteral("Eine Zeile vor: K beim Halten gespeichert."));
}

TEST_F(KeysTabTest, ARefusedInputIsExplainedBesideTheWaitingCell)
{
    tab.show();
    QApplication::setActiveWindow(&tab);
    // Each row has its own refusal label, named after the action's raw value. The lookup runs on
    // each call, so it does not hold on to a label from before a capture.
    const auto refusal = [this](ControlAction action) {
        return tab.findChild<QLabel*>(QStringLiteral("refusal.") + rawValue(action));
    };
    struct Case {
        const char* name;
        InputMonitor::Press press;
        const char* reason;
    };
    InputMonitor::Press taken;
    taken.key = { InputBinding::Kind::keyboard, 49, 0 };
    taken.characters = QStringLiteral(" ");
    InputMonitor::Press reserved;
    reserved.key = { InputBinding::Kind::keyboard, 8, InputBinding::command };
    reserved.characters = QStringLiteral("c");
    // The space key collides with the default tap binding of togglePlayback, and the reason names
    // that action and column. The second press is turned down although no action uses it.
    const Case cases[] = {
        { "a key of another action", taken,
            "Bereits für „Start / Pause“ (Tippen) belegt. Bitte eine andere Taste wählen." },
        { "a reserved shortcut", reserved,
            "Dieses Standardkürzel bleibt reserviert. Bitte eine andere Kombination wählen." },
    };
    // Copied on purpose: the table is const and the window is filled in below.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        tab.captureButton(ControlAction::faster, false)->click();
        ASSERT_NE(refusal(ControlAction::faster), nullptr);
        // On the second pass this also checks that a new capture does not bring back the reason
        // from the first.
        EXPECT_TRUE(refusal(ControlAction::faster)->isHidden());
        c.press.window = &tab;
        // A refused press still counts as handled, so true does not mean that a binding was
        // stored.
        ASSERT_TRUE(input.handle(c.press));

        // Still waiting, and the reason stands under that very row.
        EXPECT_EQ(tap(ControlAction::faster), kCapturing);
        EXPECT_FALSE(refusal(ControlAction::faster)->isHidden());
        EXPECT_EQ(refusal(ControlAction::faster)->text(), QString::fromUtf8(c.reason));
        // The reason belongs to the row that waits, not to the row that already owns the key.
        EXPECT_TRUE(refusal(ControlAction::togglePlayback)->isHidden());

        // Another cell's capture leaves the old reason behind.
        tab.captureButton(ControlAction::slower, false)->click();
        EXPECT_TRUE(refusal(ControlAction::faster)->isHidden());
        EXPECT_TRUE(refusal(ControlAction::slower)->isHidden());
        // The capture on slower is still open here; ending it lets the next pass start without
        // one.
        model.setRecordingAction(std::nullopt);
    }
}

TEST_F(KeysTabTest, KeySwitchesWriteTheSettings)
{
    QAbstractButton* keys = child<QAbstractButton>(&tab, QStringLiteral("keybindingsEnabled"));
    QAbstractButton* repeat = child<QAbstractButton>(&tab, QStringLiteral("holdRepeats"));
    ASSERT_TRUE(keys->isChecked());
    keys->click();
    repeat->click();
    EXPECT_FALSE(model.settings().keybindingsEnabled);
    EXPECT_TRUE(model.settings().holdRepeats);
    // The other direction: a change made in the settings has to flip the switch without a click.
    model.updateSettings([](PrompterSettings& s) { s.keybindingsEnabled = true; });
    EXPECT_TRUE(keys->isChecked());
}

// The parameter picks the way out: true closes the window, false switches to another tab.
class KeysTabLeaving : public SettingsFixture, public ::testing::WithParamInterface<bool> { };

TEST_P(KeysTabLeaving, HidingTheTabEndsACaptureAndChangesNoBinding)
{
    const bool closeWindow = GetParam();
    SettingsWindow window(owners());
    window.show();
    auto* keys = window.findChild<KeysTab*>();
    ASSERT_NE(keys, nullptr);
    const BindingMap before = model.settings().bindings;
    keys->captureButton(ControlAction::stop, false)->click();
    // Without a capture that really runs, the empty check after leaving would prove nothing.
    ASSERT_EQ(model.recordingAction(), ControlAction::stop);

    if (closeWindow)
        window.close();
    else
        ui.setSettingsTab(QStringLiteral("mausrad"));
    EXPECT_EQ(model.recordingAction(), std::nullopt);

    // Goes back the same way it left. The cell is then read through the same tab pointer, so the
    // tab has to survive both ways.
    if (closeWindow)
        window.show();
    else
        ui.setSettingsTab(QStringLiteral("tasten"));
    EXPECT_EQ(keys->captureButton(ControlAction::stop, false)->text(), QStringLiteral("S"));
    EXPECT_EQ(model.settings().bindings, before);
}

INSTANTIATE_TEST_SUITE_P(SwitchOrClose, KeysTabLeaving, ::testing::Bool());

} // namespace
} // namespace mirovane
