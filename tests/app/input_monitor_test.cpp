/*
 * Checks how key and mouse presses turn into control actions, and how new bindings are captured.
 * Some tests call InputMonitor::handle() with a hand-made Press, where true means the event is
 * consumed and false that it is passed on. Others send Qt events to the window, so that
 * translation and delivery are covered as well. Results are read from the AppModel: playback,
 * speed, chapter, settings and the binding message.
 */
#include "app/app_model.h"
#include "app/widgets/input_monitor.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

using Kind = InputBinding::Kind;
// The hold delay is kept short so that the tests run quickly; the waits below are multiples of it.
constexpr int kHoldMs = 40;

// A focusable widget that keeps the keys that reach it.
class KeySink final : public QWidget {
public:
    using QWidget::QWidget;
    QList<int> presses;
    QList<int> releases;

protected:
    // The base class is not called, because it would ignore the event and let it travel on to the
    // parent widget.
    void keyPressEvent(QKeyEvent* event) override { presses.append(event->key()); }
    void keyReleaseEvent(QKeyEvent* event) override { releases.append(event->key()); }
};

class InputMonitorTest : public ::testing::Test {
protected:
    InputMonitorTest()
        : model(test::makeTempDir())
        , monitor(model, nullptr, std::chrono::milliseconds(kHoldMs))
    {
        // Without a countdown, playback starts as soon as the action runs, so playing() can be
        // checked right after a press.
        model.updateSettings([](PrompterSettings& s) { s.countdownSeconds = 0; });
        main.resize(400, 300);
        sink = new KeySink(&main);
        sink->setFocusPolicy(Qt::StrongFocus);
        // Showing the window creates the window handle that sendKey() needs. The window is then
        // made active and the sink focused, because the monitor passes events on when another
        // window is active.
        main.show();
        QApplication::setActiveWindow(&main);
        sink->setFocus();
        monitor.setMainWindow(&main);
        monitor.install();
    }

    InputMonitor::Press press(int code, std::uint64_t modifiers = 0, Kind kind = Kind::keyboard)
    {
        InputMonitor::Press p;
        p.key = { kind, code, modifiers };
        // Presses are aimed at the main window by default; tests for other windows replace this
        // pointer.
        p.window = &main;
        return p;
    }
    InputMonitor::Press release(int code, Kind kind = Kind::keyboard)
    {
        InputMonitor::Press p = press(code, 0, kind);
        p.release = true;
        return p;
    }
    InputMonitor::Press repeat(int code)
    {
        InputMonitor::Press p = press(code);
        // A repeat is a press with this flag set, not a kind of its own.
        p.autoRepeat = true;
        return p;
    }
    InputMonitor::Press typed(int code, const QString& characters, std::uint64_t modifiers = 0)
    {
        InputMonitor::Press p = press(code, modifiers);
        // The characters are what capture builds its label from; a press without them is labelled
        // by its code.
        p.characters = characters;
        return p;
    }

    // Sends a key event to a window as the platform does: to the window, which hands it on.
    static void sendKey(QWidget& window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {},
        const QString& text = {}, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, modifiers, text, autoRepeat);
        QCoreApplication::sendEvent(window.windowHandle(), &event);
    }

    void bind(ControlAction action, int code, bool hold = false)
    {
        // The conditional yields a reference to one of the two maps, so the assignment lands in
        // the settings and not in a copy.
        model.updateSettings([&](PrompterSettings& s) {
            (hold ? s.holdBindings : s.bindings)[rawValue(action)] = InputBinding { Kind::keyboard, code, 0, "x" };
        });
    }

    // The monitor holds on to the model, so the model is declared first and destroyed after it.
    AppModel model;
    InputMonitor monitor;
    QWidget main;
    KeySink* sink = nullptr;
};

TEST_F(InputMonitorTest, SpaceTogglesOnPressAndItsReleaseIsPassedOn)
{
    sendKey(main, QEvent::KeyPress, Qt::Key_Space, {}, QStringLiteral(" "));
    EXPECT_TRUE(model.playing());
    EXPECT_TRUE(sink->presses.isEmpty());
    // The action ran on the press, which the sink never saw. The release is not consumed and does
    // reach it.
    sendKey(main, QEvent::KeyRelease, Qt::Key_Space, {}, QStringLiteral(" "));
    EXPECT_EQ(sink->releases, QList<int> { Qt::Key_Space });
    sendKey(main, QEvent::KeyPress, Qt::Key_Q, {}, QStringLiteral("q")); // unbound
    EXPECT_EQ(sink->presses, QList<int> { Qt::Key_Q });
    EXPECT_TRUE(model.playing());
}

TEST_F(InputMonitorTest, TextFieldsKeepTheirKeys)
{
    // The field is a child of the main window, so the active window stays the same and the focused
    // widget alone makes the difference.
    auto* field = new QLineEdit(&main);
    field->show();
    field->setFocus();
    sendKey(main, QEvent::KeyPress, Qt::Key_Space, {}, QStringLiteral(" "));
    EXPECT_EQ(field->text(), QStringLiteral(" "));
    EXPECT_FALSE(model.playing());
}

TEST_F(InputMonitorTest, GuardsPassEventsOnOutsideTheActiveMainWindow)
{
    // The same press is tried against one obstacle after another and succeeds at the end, which
    // shows that each refusal came from the obstacle and not from the binding.
    const int space = 49;
    QWidget other;
    InputMonitor::Press elsewhere = press(space);
    elsewhere.window = &other;
    EXPECT_FALSE(monitor.handle(elsewhere));

    QApplication::setActiveWindow(&other);
    EXPECT_FALSE(monitor.handle(press(space)));
    QApplication::setActiveWindow(&main);

    model.updateSettings([](PrompterSettings& s) { s.keybindingsEnabled = false; });
    EXPECT_FALSE(monitor.handle(press(space)));
    EXPECT_FALSE(monitor.handle(press(3, 0, Kind::mouse))); // the chapter buttons too
    model.updateSettings([](PrompterSettings& s) { s.keybindingsEnabled = true; });

    QDialog sheet(&main);
    sheet.setModal(true);
    sheet.show();
    // The main window is made active again, so the open modal dialog is the remaining reason to
    // refuse the press.
    QApplication::setActiveWindow(&main);
    EXPECT_FALSE(monitor.handle(press(space)));
    sheet.hide();
    EXPECT_TRUE(monitor.handle(press(space)));
    EXPECT_TRUE(model.playing());
}

TEST_F(InputMonitorTest, HeldKeysRepeatOnlyTheRepeatingActionsWhenAsked)
{
    const int up = 126; // `faster` by default
    for (bool repeats : { false, true }) {
        SCOPED_TRACE(repeats);
        model.updateSettings([&](PrompterSettings& s) {
            s.speed = 45;
            s.holdRepeats = repeats;
        });
        EXPECT_TRUE(monitor.handle(press(up)));
        EXPECT_TRUE(monitor.handle(repeat(up)));
        // Repeats are consumed even when they trigger nothing, so they do not leak to the focused
        // widget.
        EXPECT_TRUE(monitor.handle(repeat(up)));
        monitor.handle(release(up));
        // One step is 5. The press alone takes the speed from 45 to 50; with repeating on, the two
        // repeats add 10 more and give 60.
        EXPECT_DOUBLE_EQ(model.settings().speed, repeats ? 60 : 50);
    }
    // A repeat of space (`togglePlayback`) never repeats its action.
    monitor.handle(press(49));
    // The press has started playback. A second toggle would stop it again, so playing() still
    // being true shows that the repeat did nothing.
    EXPECT_TRUE(monitor.handle(repeat(49)));
    EXPECT_TRUE(model.playing());
}

TEST_F(InputMonitorTest, X11RepeatPairsCountAsOneHeldKey)
{
    model.updateSettings([](PrompterSettings& s) {
        s.speed = 45;
        s.holdRepeats = true;
    });
    sendKey(main, QEvent::KeyPress, Qt::Key_Up);
    for (int i = 0; i < 2; ++i) {
        // On X11 a held key arrives as pairs of release and press, both marked as repeats. One
        // real press and two pairs make three steps, 45 to 60; the marked releases must not end
        // the hold.
        sendKey(main, QEvent::KeyRelease, Qt::Key_Up, {}, {}, true);
        sendKey(main, QEvent::KeyPress, Qt::Key_Up, {}, {}, true);
    }
    sendKey(main, QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(model.settings().speed, 60);

    // A hold binding is not released by the repeat pairs: it fires once after the delay.
    const int t = 17;
    bind(ControlAction::togglePlayback, t);
    bind(ControlAction::reset, t, true);
    // Each reset gives the model a new ID, so comparing IDs shows whether the hold action ran.
    const QUuid before = model.resetID();
    sendKey(main, QEvent::KeyPress, Qt::Key_T, {}, QStringLiteral("t"));
    sendKey(main, QEvent::KeyRelease, Qt::Key_T, {}, QStringLiteral("t"), true);
    sendKey(main, QEvent::KeyPress, Qt::Key_T, {}, QStringLiteral("t"), true);
    // Three times the delay leaves room for the hold to fire while the key still counts as down.
    test::spin(kHoldMs * 3);
    sendKey(main, QEvent::KeyRelease, Qt::Key_T, {}, QStringLiteral("t"));
    EXPECT_NE(model.resetID(), before);
    // The tap action must not follow on the release; togglePlayback would have started playback
    // here.
    EXPECT_FALSE(model.playing());
}

TEST_F(InputMonitorTest, TapActsOnReleaseAndHoldOnceAfterTheDelay)
{
    const int t = 17;
    bind(ControlAction::togglePlayback, t);
    bind(ControlAction::reset, t, true);

    // With both a tap and a hold bound to this key, the press is consumed but nothing runs until
    // it is clear which one is meant.
    EXPECT_TRUE(monitor.handle(press(t)));
    EXPECT_FALSE(model.playing());
    EXPECT_TRUE(monitor.handle(release(t)));
    EXPECT_TRUE(model.playing());
    // If the hold were still waiting after the release, it would fire in this time and its reset
    // would stop playback.
    test::spin(kHoldMs * 2);
    EXPECT_TRUE(model.playing()); // the released press never holds

    int resets = 0;
    QObject::connect(&model, &AppModel::resetIDChanged, [&] { ++resets; });
    monitor.handle(press(t));
    EXPECT_TRUE(test::spinUntil([&] { return resets == 1; }, 2000));
    EXPECT_FALSE(model.playing()); // reset stops playback
    // The key stays down well beyond a second delay, yet the count must stay at one, and the
    // release must not add the tap.
    test::spin(kHoldMs * 2);
    EXPECT_TRUE(monitor.handle(release(t)));
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(model.playing());
    // The release also clears the pending press, so nothing is left over for the next key.
    EXPECT_FALSE(model.pressResolver().pending.has_value());
}

TEST_F(InputMonitorTest, ExtraMouseButtonsStepThroughChapters)
{
    // The three headings give chapters 0 to 2, and the test starts in the middle so that a step
    // either way is visible. Button 3 goes back from 1 to 0, and with the direction reversed it
    // goes forward again to 1.
    model.updateText(QStringLiteral("## Eins\na\n## Zwei\nb\n## Drei\nc"));
    model.jumpToChapter(1);
    EXPECT_TRUE(monitor.handle(press(3, 0, Kind::mouse)));
    EXPECT_EQ(model.currentChapterIndex(), 0);
    model.updateSettings([](PrompterSettings& s) { s.reverseChapterButtons = true; });
    EXPECT_TRUE(monitor.handle(press(3, 0, Kind::mouse)));
    EXPECT_EQ(model.currentChapterIndex(), 1);
    // Button 5 has no chapter step and is passed on. Button 4 is passed on as well once the
    // chapter buttons are switched off.
    EXPECT_FALSE(monitor.handle(press(5, 0, Kind::mouse)));
    model.updateSettings([](PrompterSettings& s) { s.mouseChapterButtons = false; });
    EXPECT_FALSE(monitor.handle(press(4, 0, Kind::mouse)));
    EXPECT_EQ(model.currentChapterIndex(), 1);

    // This sends a real Qt mouse event through the window. The direction is still reversed, so the
    // back button steps forward, from chapter 1 to 2.
    QMouseEvent back(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::BackButton, Qt::BackButton, {});
    model.updateSettings([](PrompterSettings& s) { s.mouseChapterButtons = true; });
    EXPECT_TRUE(QCoreApplication::sendEvent(main.windowHandle(), &back));
    EXPECT_EQ(model.currentChapterIndex(), 2);
}

TEST_F(InputMonitorTest, CaptureKeepsReservedShortcutsAndEndsOnEscape)
{
    monitor.beginRecording(ControlAction::faster, false);
    EXPECT_EQ(model.bindingMessage(),
        QStringLiteral("Taste, Tastenkombination oder zusätzliche Maustaste drücken. Escape bricht ab."));
    // A reserved combination is consumed and refused, but capture stays open so that another key
    // can be tried at once.
    EXPECT_TRUE(monitor.handle(typed(1, QStringLiteral("S"), InputBinding::command)));
    EXPECT_EQ(model.bindingMessage(),
        QStringLiteral("Dieses Standardkürzel bleibt reserviert. Bitte eine andere Kombination wählen."));
    EXPECT_EQ(model.recordingAction(), ControlAction::faster);
    // The refused key is still down: its repeats are consumed without being taken as a new choice,
    // while its release is passed on.
    EXPECT_TRUE(monitor.handle(repeat(1)));
    EXPECT_FALSE(monitor.handle(release(1)));
    EXPECT_TRUE(monitor.handle(press(53)));
    EXPECT_EQ(model.bindingMessage(), QStringLiteral("Aufnahme abgebrochen."));
    EXPECT_FALSE(model.recordingAction().has_value());
}

TEST_F(InputMonitorTest, CaptureStoresTheBindingWithItsLabel)
{
    struct Case {
        ControlAction action;
        bool hold;
        InputMonitor::Press press;
        QString label;
        QString message;
    };
    // The labels follow fixed rules. Option comes before shift however the flags are combined, a
    // mouse button is shown one higher than its code (3 becomes Maustaste 4), a key without
    // characters falls back to its code, and space gets a name because its character would be
    // invisible.
    const Case cases[] = {
        { ControlAction::faster, false, typed(0, QStringLiteral("A"), InputBinding::shift | InputBinding::option),
            QStringLiteral("⌥⇧A"), QStringLiteral("Schneller: ⌥⇧A gespeichert.") },
        { ControlAction::stop, true, press(3, 0, Kind::mouse), QStringLiteral("Maustaste 4"),
            QStringLiteral("Stoppen: Maustaste 4 beim Halten gespeichert.") },
        { ControlAction::lineBack, false, press(122, InputBinding::control), QStringLiteral("⌃Taste 122"),
            QStringLiteral("Eine Zeile zurück: ⌃Taste 122 gespeichert.") },
        { ControlAction::toggleRingLight, false, typed(49, QStringLiteral(" "), InputBinding::command),
            QStringLiteral("⌘Leertaste"), QStringLiteral("Ringlicht ein/aus: ⌘Leertaste gespeichert.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        monitor.beginRecording(c.action, c.hold);
        // For a hold binding the prompt differs: it names the action that holding the key will
        // trigger.
        if (c.hold) {
            EXPECT_EQ(model.bindingMessage(),
                QStringLiteral("Taste, Tastenkombination oder zusätzliche Maustaste "
                               "drücken, die beim Halten „")
                    + title(c.action) + QStringLiteral("“ auslöst. Escape bricht ab."));
        }
        EXPECT_TRUE(monitor.handle(c.press));
        EXPECT_EQ(model.bindingMessage(), c.message);
        EXPECT_FALSE(model.recordingAction().has_value());
        // The binding must land in the map that capture was started for, with the key's kind, code
        // and modifiers taken over unchanged.
        const BindingMap& map = c.hold ? model.settings().holdBindings : model.settings().bindings;
        const InputBinding expected { c.press.key.kind, c.press.key.code, c.press.key.modifiers, c.label };
        EXPECT_EQ(map.value(rawValue(c.action)), expected);
    }
}

TEST_F(InputMonitorTest, CaptureRefusesAKeyTheEditedMapAlreadyUses)
{
    monitor.beginRecording(ControlAction::lineForward, false);
    EXPECT_TRUE(monitor.handle(press(126))); // ↑ is the tap binding of `faster`
    EXPECT_EQ(model.bindingMessage(),
        QStringLiteral("Bereits für „Schneller“ (Tippen) belegt. Bitte eine andere Taste wählen."));
    EXPECT_EQ(model.recordingAction(), ControlAction::lineForward);
    // The refusal left capture open, so it is cancelled with Escape before the next one begins.
    EXPECT_TRUE(monitor.handle(press(53)));

    // The hold map is searched alone: ↑ may hold `lineForward` while it taps `faster`.
    monitor.beginRecording(ControlAction::lineForward, true);
    EXPECT_TRUE(monitor.handle(press(126)));
    EXPECT_EQ(model.settings().holdBindings.value(QStringLiteral("lineForward")).code, 126);
}

TEST_F(InputMonitorTest, AKeyInAnotherWindowEndsCaptureAndReachesThatWindow)
{
    monitor.beginRecording(ControlAction::faster, false);
    QWidget other;
    // The press comes from a window the monitor does not serve. It must end capture without being
    // stored, and returning false lets that window have its key.
    InputMonitor::Press elsewhere = press(0);
    elsewhere.window = &other;
    EXPECT_FALSE(monitor.handle(elsewhere));
    EXPECT_EQ(model.bindingMessage(), QStringLiteral("Aufnahme abgebrochen."));
    EXPECT_FALSE(model.recordingAction().has_value());
}

TEST_F(InputMonitorTest, BoundKeysHoldBackMenuShortcuts)
{
    QKeyEvent space(QEvent::ShortcutOverride, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // Qt asks with ShortcutOverride before it fires a shortcut; accepting it makes the key arrive
    // as an ordinary press. The event is set to ignored first, since events start out accepted and
    // the check would otherwise prove nothing.
    space.ignore();
    QCoreApplication::sendEvent(sink, &space);
    EXPECT_TRUE(space.isAccepted());
    EXPECT_FALSE(model.playing()); // the key press that follows does the work

    // Ctrl+Q is not bound, so the request must stay unaccepted and a menu shortcut on it can still
    // fire.
    QKeyEvent q(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"));
    q.ignore();
    QCoreApplication::sendEvent(sink, &q);
    EXPECT_FALSE(q.isAccepted());
}

TEST(InputMonitorLifetimeTest, EventsPassOnOnceTheModelIsGone)
{
    // The model is held by a pointer so that it can be destroyed before the monitor, the reverse
    // of the order in the fixture.
    auto model = std::make_unique<AppModel>(test::makeTempDir());
    InputMonitor monitor(*model);
    InputMonitor::Press space;
    space.key = { InputBinding::Kind::keyboard, 49, 0 };
    model.reset();
    EXPECT_FALSE(monitor.handle(space));
    // There is no result to compare here: the test passes if starting a capture without a model
    // simply returns.
    monitor.beginRecording(ControlAction::faster, false);
}

} // namespace
} // namespace mirovane
