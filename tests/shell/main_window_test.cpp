/*
 * Drives a whole main window through the model, the UI state and the defaults, and checks the
 * widgets and fakes at the other end. The fixture supplies the model, the voice controller and a
 * fake camera and audio recorder; tests change a setting or perform a control action, let the
 * event loop run, then look at the window. Much of the work ends later than the call that starts
 * it, so results are awaited with spinUntil, and a fixed spin is used where nothing should happen
 * or where a transition is to be cut short.
 */
#include "app/glass_ui_state.h"
#include "app/widgets/input_monitor.h"
#include "app/window_placement.h"
#include "editor/editor_view.h"
#include "fakes/fake_accessibility_settings.h"
#include "model/inbox_importer.h"
#include "model/library_file.h"
#include "onboarding/onboarding.h"
#include "prompter/widgets/prompter_canvas.h"
#include "prompter/widgets/ring_light_editor.h"
#include "prompter/widgets/stage_view.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/glass_icon_button.h"
#include "shell/glass/glass_segmented.h"
#include "shell/main_window.h"
#include "shell/snapshot_transition.h"
#include "shell/studio_bar_fixture.h"
#include "shell/studio_bar_host.h"
#include "shell/studio_bar_view.h"
#include "shell/tab_chain.h"
#include "shell/top_bar.h"
#include "shell/tour_anchors.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QMessageBox>

namespace mirovane::test {
namespace {

class MainWindowTest : public StudioBarFixture {
protected:
    MainWindowTest()
        : ui(defaults)
        , placement(defaults)
    {
        // Marks the onboarding as seen, so that it does not open over the window in tests about
        // other things.
        defaults.set(QStringLiteral("onboardingShownV1"), true);
    }

    // The window is made on first use, so a test can fill the library before it exists. The fakes
    // go in straight after construction and thus before the first show, which already refreshes
    // the camera.
    MainWindow& window()
    {
        if (!m_window) {
            m_window = std::make_unique<MainWindow>(model, ui, defaults, placement);
            m_window->setCaptureControllers(&camera, &audio);
        }
        return *m_window;
    }

    void show()
    {
        window().show();
        // Handles what showing has queued, so that tests start from a laid-out window.
        QApplication::processEvents();
    }

    GlassUIState ui;
    WindowPlacement placement;
    // Declared last, so that the window is destroyed before the UI state and the placement it
    // refers to.
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(MainWindowTest, EveryShowTurnsTheCloudOffAndReplacesAnUnknownBackend)
{
    model.updateSettings([](PrompterSettings& s) {
        s.speechBackend = QStringLiteral("deepgram");
        s.speechCloudEnabled = true;
    });
    // Both settings are wrong before the window appears, so a correction afterwards comes from the
    // show.
    show();
    EXPECT_EQ(model.settings().speechBackend, "apple");
    EXPECT_FALSE(model.settings().speechCloudEnabled);
    // The correction has to reach the file too, and saving comes later than the change. Loading
    // can throw meanwhile, which counts as not yet.
    ASSERT_TRUE(spinUntil([&] {
        try {
            return !model.file().load().settings.speechCloudEnabled;
        } catch (...) {
            return false;
        }
    }));

    // Shows the same window a second time with the cloud on again: the check must not be tied to
    // the first show. This time the backend is a known one and has to stay.
    window().hide();
    model.updateSettings([](PrompterSettings& s) {
        s.speechBackend = QStringLiteral("parakeetV3Stream");
        s.speechCloudEnabled = true;
    });
    show();
    EXPECT_EQ(model.settings().speechBackend, "parakeetV3Stream"); // the catalog lists it
    EXPECT_FALSE(model.settings().speechCloudEnabled);
    // One refresh for each of the two shows.
    EXPECT_EQ(camera.calls.count("refresh"), 2);
}

TEST_F(MainWindowTest, OnboardingOpensOnceShortlyAfterTheFirstShowUnlessSeen)
{
    struct Case {
        const char* name;
        // An empty value stands for a key that is not set.
        platform::DefaultsValue enabled;
        platform::DefaultsValue shown;
        bool opens;
    };
    // Only a real false switches the onboarding off; a text under the same key counts as on.
    const Case cases[] = {
        { "fresh profile", {}, {}, true },
        { "enabled as text", QStringLiteral("nein"), {}, true },
        { "switched off", false, {}, false },
        { "already seen", true, true, false },
    };
    for (const Case& c : cases) {
        defaults.set(QStringLiteral("onboardingEnabled"), c.enabled);
        defaults.set(QStringLiteral("onboardingShownV1"), c.shown);
        // A window of its own for each case, because the opening belongs to a window's first show.
        MainWindow shown(model, ui, defaults, placement);
        int opened = 0;
        const QMetaObject::Connection counting
            = QObject::connect(&Onboarding::hub(), &Onboarding::openRequested, [&] { ++opened; });
        QElapsedTimer clock;
        // Started before the show, so that the measured time covers the whole delay.
        clock.start();
        shown.show();
        // The cases that must not open wait out the full 1500 ms; the others end at the first
        // signal.
        spinUntil([&] { return opened > 0; }, 1500);
        // The hub outlives this round, while the lambda refers to the local counter, so the
        // connection has to go first.
        QObject::disconnect(counting);
        EXPECT_EQ(opened, c.opens ? 1 : 0) << c.name;
        if (c.opens) {
            // Only a lower bound is checked: the opening must not come at once, and a slow machine
            // may take longer.
            EXPECT_GE(clock.elapsed(), 750) << c.name;
        }
    }
}

TEST_F(MainWindowTest, TopBarStates)
{
    show();
    TopBar* bar = window().topBar();
    model.select(std::nullopt);
    EXPECT_FALSE(bar->button("edit")->isEnabled());
    EXPECT_EQ(bar->subtitle(), "Kein Text");
    // Adding a script also selects it, which enables the button and fills the subtitle without a
    // further call.
    model.add(QStringLiteral("Rede"), QStringLiteral("Hallo"));
    EXPECT_TRUE(bar->button("edit")->isEnabled());
    EXPECT_EQ(bar->subtitle(), "Rede");
    EXPECT_EQ(window().windowTitle(), "Mirovane");

    bar->button("text")->click();
    EXPECT_FALSE(ui.prompterVisible());
    // Symbol and label name what the next click does, so they change to showing the text once it
    // is hidden.
    EXPECT_EQ(bar->button("text")->symbol(), "eye.slash");
    EXPECT_EQ(bar->button("text")->label(), "Lauftext einblenden");
    // The choice is written to the defaults as well, where the next start can find it.
    EXPECT_EQ(defaults.value("prompterVisible").toBool(), false);

    // Read first rather than assumed, since the test is about the change and not about the initial
    // value.
    const bool scripts = model.settings().leftPanelVisible;
    bar->button("scripts")->click();
    EXPECT_EQ(model.settings().leftPanelVisible, !scripts);

    bar->button("edit")->click();
    EXPECT_TRUE(ui.editing());
    EXPECT_EQ(window().stage(), nullptr); // no stage while editing
    EXPECT_NE(qobject_cast<EditorView*>(window().editor()), nullptr);
    EXPECT_EQ(bar->button("edit")->label(), "Bearbeiten beenden");
    // The same button leads back: the editor is gone and a stage is there again.
    bar->button("edit")->click();
    EXPECT_NE(window().stage(), nullptr);
    EXPECT_EQ(window().editor(), nullptr);
}

// Full screen acts on the window, which outlives the stage that goes while editing.
TEST_F(MainWindowTest, TheModelKeepsTheWindowWhileEditing)
{
    show();
    model.add(QStringLiteral("Rede"), QStringLiteral("Hallo"));
    ui.setEditing(true);
    QApplication::processEvents();
    ASSERT_TRUE(model.mainWindow());
    ui.setEditing(false);
    QApplication::processEvents();
    ASSERT_TRUE(model.mainWindow());
}

TEST_F(MainWindowTest, OneAlertShowsTheErrorAndDismissingClearsIt)
{
    show();
    model.setError(QStringLiteral("Erster Fehler"));
    ASSERT_TRUE(window().alert());
    // A second error while the alert is open must change its text, not stack another box on top.
    model.setError(QStringLiteral("Zweiter Fehler"));
    EXPECT_EQ(window().findChildren<QMessageBox*>().size(), 1);
    EXPECT_EQ(window().alert()->text(), "Zweiter Fehler");
    // The button is the way a user dismisses the alert, and it has to clear the error in the model
    // as well; otherwise the same message would still be pending.
    window().alert()->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(model.error());
}

// The fixture's recognizer knows English only: German following cannot start.
TEST_F(MainWindowTest, FollowingThatCannotStartLooksOffTellsWhyOnceAndANewLanguageStartsIt)
{
    show();
    model.updateSettings([](PrompterSettings& s) { s.speechLocale = QStringLiteral("de-DE"); });
    // Runs twice, because a failed start has to leave the microphone as it was: off if it was off,
    // on if it was already monitoring.
    for (const bool microphoneOn : { false, true }) {
        SCOPED_TRACE(microphoneOn ? "microphone on before" : "microphone off before");
        if (microphoneOn) {
            voice->setWantedMonitor(true);
            voice->activate();
            ASSERT_TRUE(spinUntil([&] { return voice->monitoring(); }));
        }
        model.perform(ControlAction::toggleSpeech);
        // The failure is reported later than the action, so it is awaited.
        ASSERT_TRUE(spinUntil([&] { return model.error().has_value(); }));
        // A copy, since dismissing the alert below clears the model's error.
        const QString reason = *model.error();
        EXPECT_TRUE(reason.contains(QStringLiteral("Sprache"))) << reason.toStdString();
        EXPECT_EQ(voice->status(), reason);
        // The failed start also takes the setting back, so that the switch looks off, and it does
        // not fall back to plain playing.
        EXPECT_FALSE(model.settings().speechTracking);
        EXPECT_FALSE(model.playing());
        EXPECT_FALSE(voice->tracking());
        EXPECT_EQ(voice->monitoring(), microphoneOn);
        ASSERT_TRUE(window().alert());
        EXPECT_EQ(window().alert()->windowTitle(), "Hinweis");
        EXPECT_EQ(window().alert()->text(), reason);
        window().alert()->button(QMessageBox::Ok)->click();
        // Time for a second attempt to show itself: the reason must be told once and not return
        // after the alert is dismissed.
        spin(50);
        EXPECT_FALSE(model.error());

        // Choosing a language the recognizer knows starts following with it at once.
        model.updateSettings([](PrompterSettings& s) { s.speechLocale = QStringLiteral("en-US"); });
        // The setting comes back on by itself: a start that failed is remembered as still wanted.
        EXPECT_TRUE(model.settings().speechTracking);
        ASSERT_TRUE(spinUntil([&] { return voice->tracking(); }));
        EXPECT_FALSE(model.error());

        // Now following is switched off by the action, not by a failure. Going back to the
        // unsupported language must then neither retry nor report anything, and the voice is
        // stopped so that the next round starts clean.
        model.perform(ControlAction::toggleSpeech);
        voice->setWantedMonitor(false);
        voice->stop();
        model.updateSettings([](PrompterSettings& s) { s.speechLocale = QStringLiteral("de-DE"); });
        spin(50);
        EXPECT_FALSE(model.settings().speechTracking) << "switched off by the user: no retry";
    }
}

TEST_F(MainWindowTest, ToggleRecordingTable)
{
    show();
    struct Case {
        const char* name;
        bool cameraBusy, cameraEnabled, audioBusy;
        const char* mode;
        const char* expected; // "audio-start", "audio-stop", "video-record", "video-stop", "video-cancel", "none"
    };
    // A busy audio recorder is stopped whatever the camera and the mode say. With nothing busy,
    // audio starts if the camera is off or the mode is audio; an unset mode counts as video. A
    // camera still preparing is cancelled, even in mode audio.
    const Case cases[] = {
        { "camera off, audio busy", false, false, true, "video", "audio-stop" },
        { "camera off", false, false, false, "video", "audio-start" },
        { "camera on, audio busy", false, true, true, "video", "audio-stop" },
        { "camera on, mode audio", false, true, false, "audio", "audio-start" },
        { "camera on, mode video", false, true, false, "video", "video-record" },
        { "camera on, mode unset", false, true, false, "", "video-record" },
        { "camera preparing", true, true, false, "audio", "video-cancel" },
    };
    for (const Case& c : cases) {
        // New fakes for each case, so that their counters start at zero and a call from the case
        // before cannot be mistaken for this one.
        FakeCameraController cam(&defaults);
        FakeAudioOnlyRecorder rec;
        window().setCaptureControllers(&cam, &rec);
        window().hide();
        show(); // the overrides take the new recorders
        // Puts the fakes into the state of the case only after the show, which has by then touched
        // the camera itself.
        cam.updateEnabled(c.cameraEnabled);
        cam.updateReady(true);
        if (c.cameraBusy)
            cam.beginPreparing();
        if (c.audioBusy)
            rec.beginRecording();
        defaults.set(QStringLiteral("recordingMode"),
            *c.mode ? platform::DefaultsValue(QString::fromLatin1(c.mode)) : platform::DefaultsValue());
        model.perform(ControlAction::toggleRecording);
        // The first counter that is not zero names the result, in the order of the branches;
        // "none" is left when the action reached neither recorder.
        QString got = QStringLiteral("none");
        if (rec.starts)
            got = QStringLiteral("audio-start");
        else if (rec.stops)
            got = QStringLiteral("audio-stop");
        else if (cam.records)
            got = QStringLiteral("video-record");
        else if (cam.cancels)
            got = QStringLiteral("video-cancel");
        else if (cam.stops)
            got = QStringLiteral("video-stop");
        EXPECT_EQ(got, c.expected) << c.name;
        // The two fakes die at the end of this round while the window lives on, so it gets the
        // fixture's recorders back.
        window().setCaptureControllers(&camera, &audio);
    }
}

TEST_F(MainWindowTest, ARecordingKeepsTheMicrophoneOnlyWhileItNeedsIt)
{
    show();
    // Off before: a camera recording switches the monitor on and its end off again.
    camera.beginRecording();
    // The wish for the monitor is what recordings set and clear; whether it really runs is a
    // separate question, asked with monitoring().
    EXPECT_TRUE(voice->wantedMonitor());
    camera.finishFile();
    EXPECT_FALSE(voice->wantedMonitor());

    // Still playing when the camera recording ends: the monitor stays.
    camera.beginRecording();
    // Playing starts during the recording, so at its end there is another user of the microphone.
    // Ending the playback afterwards does not switch the monitor off, which is why the next part
    // finds it on.
    model.setPlaying(true);
    camera.finishFile();
    EXPECT_TRUE(voice->wantedMonitor());
    model.setPlaying(false);

    // On before: stays on afterwards.
    ASSERT_TRUE(spinUntil([&] { return voice->monitoring(); }));
    camera.beginRecording();
    camera.finishFile();
    EXPECT_TRUE(voice->wantedMonitor());
    // Back to off, so that the next part sees the audio recording switch it on.
    voice->setWantedMonitor(false);
    voice->stop();

    // Audio first, then camera; the audio recording ends while the camera records: kept; and the
    // camera's end keeps it too, for it was on when the camera started.
    audio.beginRecording();
    EXPECT_TRUE(voice->wantedMonitor());
    ASSERT_TRUE(spinUntil([&] { return voice->monitoring(); }));
    // The two recordings overlap: audio switched the monitor on, and the camera starts with it
    // already running. Neither end may take it away here.
    camera.beginRecording();
    audio.complete();
    EXPECT_TRUE(voice->wantedMonitor());
    camera.finishFile();
    EXPECT_TRUE(voice->wantedMonitor());
}

TEST_F(MainWindowTest, OverridesForPrompterRingLightSpeechAndPause)
{
    show();
    // Read first, since the action toggles whatever is there.
    const bool visible = ui.prompterVisible();
    model.perform(ControlAction::togglePrompter);
    EXPECT_EQ(ui.prompterVisible(), !visible);
    model.perform(ControlAction::toggleRingLight);
    EXPECT_TRUE(ui.ringLight());
    // With a start word, following waits for it instead of playing at once.
    model.updateSettings([](PrompterSettings& s) { s.voiceCommands.startWord = QStringLiteral("los"); });
    model.setPlaying(true);
    // Following replaces the running playback: playing goes off and the tracking setting goes on,
    // and the start word would set it going.
    model.perform(ControlAction::toggleSpeech);
    EXPECT_FALSE(model.playing());
    EXPECT_TRUE(model.settings().speechTracking);

    model.perform(ControlAction::toggleRecordingPause); // nothing records: nothing
    EXPECT_FALSE(camera.calls.contains("pause"));
    camera.beginRecording();
    audio.beginRecording();
    // With both recorders running the pause goes to the camera alone.
    model.perform(ControlAction::toggleRecordingPause);
    EXPECT_TRUE(camera.calls.contains("pause"));
    EXPECT_EQ(audio.pauseToggles, 0);
}

TEST_F(MainWindowTest, PacedPlaybackSwitchesTheMonitorOn)
{
    show();
    model.updateSettings([](PrompterSettings& s) {
        s.voicePacedScrolling = true;
        // Following is switched off, so that pacing is left as the reason for the monitor to be
        // wanted.
        s.speechTracking = false;
    });
    model.setPlaying(true);
    EXPECT_TRUE(voice->wantedMonitor());
    model.setPlaying(false);
    EXPECT_TRUE(voice->wantedMonitor()); // stays after playback
}

TEST_F(MainWindowTest, TerminationSavesSwitchesTheCameraOffAndStopsTheVoice)
{
    show();
    model.add(QStringLiteral("Rede"), QStringLiteral("Bis gleich"));
    voice->setWantedMonitor(true);
    // Called directly and checked without running the event loop: the script, the camera and the
    // voice must all be dealt with by the time it returns, since no later event can be counted on
    // at termination.
    window().applicationWillTerminate();
    EXPECT_TRUE(camera.calls.contains("disable"));
    EXPECT_FALSE(voice->wantedMonitor());
    // Read back from disk, not from the model, which would have the script in either case.
    EXPECT_EQ(model.file().load().scripts.last().title, "Rede");
}

// The stored cloud opt-in never reaches the voice controller, also when a speech setting changes
// together with it.
TEST_F(MainWindowTest, TheVoiceNeverGetsTheCloudOptIn)
{
    show();
    EXPECT_FALSE(voice->cloudEnabled());
    model.updateSettings([](PrompterSettings& s) {
        s.speechCloudEnabled = true;
        s.speechLocale = QStringLiteral("de-DE");
    });
    // The language has arrived, so the update did reach the voice controller; the cloud flag from
    // the same update must have been held back.
    EXPECT_EQ(voice->language(), "de-DE");
    EXPECT_FALSE(voice->cloudEnabled());
}

// The inbox is watched once per process: another window over another library, shown twice,
// leaves the watch where the first show put it, so that a dropped file is imported once.
TEST_F(MainWindowTest, TheInboxWatchStartsOncePerProcess)
{
    show();
    ASSERT_TRUE(InboxImporter::shared().isWatching());
    // The importer is one object for the whole process, so its folder is remembered before another
    // window can move it.
    const QString watched = InboxImporter::shared().folder();
    AppModel other(makeTempDir());
    MainWindow second(other, ui, defaults, placement);
    second.setCaptureControllers(&camera, &audio);
    // Shown twice, as both the first show and a later one could start the watch again.
    for (int shown = 0; shown < 2; ++shown) {
        second.show();
        QApplication::processEvents();
        second.hide();
    }
    EXPECT_TRUE(InboxImporter::shared().isWatching());
    EXPECT_EQ(InboxImporter::shared().folder(), watched);
}

// Entering and leaving editing: with motion, the layers' pictures play and the real widgets
// appear at the end, as a direct switch leaves them; with reduced motion the switch is direct.
TEST_F(MainWindowTest, EditingSwitchPlaysAScaledFadeAndEndsAsADirectSwitch)
{
    FakeAccessibilitySettings settings;
    // Set before the window is shown, so that the switches below already ask the fake about
    // motion.
    GlassEnvironment::setAccessibility(&window(), &settings);
    model.add(QStringLiteral("Rede"), QStringLiteral("Hallo"));
    show();
    for (const bool reduce : { false, true }) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        settings.setReduceMotion(reduce);
        ui.setEditing(true);
        // The transition exists as soon as setEditing returns; without motion the same call ends
        // with the editor in place.
        SnapshotTransition* transition = window().layerTransition();
        ASSERT_NE(window().editor(), nullptr);
        EXPECT_EQ(window().stage(), nullptr);
        if (reduce) {
            EXPECT_EQ(transition, nullptr);
            EXPECT_TRUE(window().editor()->isVisible());
        } else {
            ASSERT_NE(transition, nullptr);
            EXPECT_EQ(transition->durationMs(), 280);
            // The real editor stays hidden while its picture plays, or both would be seen at once.
            EXPECT_FALSE(window().editor()->isVisible());
            // The stage leaves and the editor enters.
            EXPECT_EQ(transition->layerLook(0), transition::shown());
            EXPECT_EQ(transition->layerLook(1), transition::hiddenScaled());
            ASSERT_TRUE(spinUntil([&] { return window().layerTransition() == nullptr; }, 2000));
        }
        QWidget* editor = window().editor();
        EXPECT_TRUE(editor->isVisible());
        // Placed by the layout just as in a direct switch, with nothing left over from the
        // scaling.
        EXPECT_EQ(editor->geometry(), window().layoutGeometry().editor);
        // The editor, not a leftover overlay, takes the mouse.
        QWidget* hit = window().centralWidget()->childAt(editor->geometry().center());
        EXPECT_TRUE(hit == editor || editor->isAncestorOf(hit));

        ui.setEditing(false);
        // Leaving follows the same rule as entering: a transition exactly when motion is allowed.
        EXPECT_EQ(window().layerTransition() != nullptr, !reduce);
        ASSERT_TRUE(spinUntil([&] { return window().layerTransition() == nullptr; }, 2000));
        ASSERT_NE(window().stage(), nullptr);
        EXPECT_TRUE(window().stage()->isVisible());
        EXPECT_EQ(window().editor(), nullptr);
    }
}

// While editing there is no stage to take the model's requests; the stage made after "Fertig"
// must stand where the status says, and the next chapter step go on from there.
TEST_F(MainWindowTest, AfterEditingTheStageStandsWhereTheStatusSays)
{
    // Three chapters of 30 lines each, so that their starts lie well apart and the end of the text
    // belongs to the third.
    QString text;
    for (int chapter = 1; chapter <= 3; ++chapter) {
        text += QStringLiteral("## Teil %1\n").arg(chapter);
        for (int line = 0; line < 30; ++line)
            text += QStringLiteral("Satz %1 im Teil %2 mit ein paar Wörtern mehr.\n").arg(line).arg(chapter);
    }
    model.add(QStringLiteral("Rede"), text);
    window().resize(1536, 960);
    show();
    // Jumps to a chapter counted from 0, lets the stage scroll there and returns the offset it
    // reached. These measured offsets serve as the expected values below, so no line height has to
    // be assumed.
    const auto chapterStart = [&](int chapter) {
        model.jumpToChapter(chapter);
        spin(100);
        return model.scrollEngine().offset;
    };
    const double second = chapterStart(1);
    const double third = chapterStart(2);
    ASSERT_GT(third, second);
    ASSERT_GT(second, 0);

    const struct {
        const char* name;
        // What happens to the model between entering and leaving the editor, when no stage can
        // carry it out.
        std::function<void()> whileEditing;
        int chapter;
        double offset;
    } cases[] = {
        // "Neuer Text" from the end of a script: the new one starts at its top.
        { "a new script", [&] { model.add(QStringLiteral("Neuer Text"), text); }, 0, 0 },
        { "a chapter chosen in the column", [&] { model.jumpToChapter(1); }, 1, second },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case at the end, in chapter 2, which neither case expects. A stage that
        // simply came back where the old one stood would be noticed.
        model.seek(1.0);
        spin(100);
        ASSERT_EQ(model.currentChapterIndex(), 2);
        ui.setEditing(true);
        c.whileEditing();
        ui.setEditing(false);
        ASSERT_TRUE(spinUntil([&] { return window().layerTransition() == nullptr; }, 2000));
        spin(100);
        EXPECT_EQ(model.currentChapterIndex(), c.chapter);
        EXPECT_NEAR(model.scrollEngine().offset, c.offset, 1);
        // One step forward from the restored place: chapter 0 leads to the measured second start,
        // chapter 1 to the third. A status and an offset that disagreed would show here.
        model.navigateChapter(1);
        spin(100);
        EXPECT_EQ(model.currentChapterIndex(), c.chapter + 1) << "the step goes on from the shown chapter";
        EXPECT_NEAR(model.scrollEngine().offset, c.chapter == 0 ? second : third, 1);
    }
}

TEST_F(MainWindowTest, TabWalksTheScreenInReadingOrderWithAVisibleRing)
{
    // A fixed size, because the places compared below depend on it.
    window().resize(1536, 960);
    show();
    QApplication::setActiveWindow(&window());
    // Keyboard focus needs an active window; without one the Tab presses would move nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    // Positions in the window's coordinates, so that controls with different parents can be
    // compared.
    const auto place = [&](QWidget* w) { return QRect(w->mapTo(&window(), QPoint()), w->size()); };
    const QList<QWidget*> order = TabChain::order(&window());
    // Guards against a chain that is nearly empty, for which the walk below would pass with little
    // checked.
    ASSERT_GT(order.size(), 20);

    // From nowhere: the first press lands on the first control.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    QStringList names;
    QList<QRect> places;
    for (int i = 0; i < order.size(); ++i) {
        // One press for each control in the chain. While nothing has the focus, the window itself
        // takes the key.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        names << focus->accessibleName();
        places << place(focus);
        // Every control reached shows a ring: its own, or the window's around it.
        auto* ring = window().findChild<FocusRing*>();
        // A control with this property draws its own ring, and the window's must then be absent or
        // hidden, or two would be seen.
        if (focus->property("ownFocusRing").toBool()) {
            EXPECT_TRUE(!ring || ring->isHidden()) << names.last().toStdString();
        } else {
            ASSERT_NE(ring, nullptr);
            EXPECT_TRUE(ring->isVisible()) << names.last().toStdString();
            EXPECT_TRUE(ring->geometry().contains(place(focus))) << names.last().toStdString();
        }
    }
    // The top bar from its left end, then the script column, the inspector, the studio bar last.
    ASSERT_GE(names.size(), 6);
    EXPECT_EQ(names.mid(0, 6),
        (QStringList { "Skripte", "Lauftext ausblenden", "Skript bearbeiten", "Inspector ein-/ausblenden", "Vollbild",
            "Einstellungen" }));
    const qsizetype library = names.indexOf(QStringLiteral("Neues Skript"));
    const qsizetype inspector = names.indexOf(QStringLiteral("Schriftgröße"));
    const qsizetype start = names.indexOf(QStringLiteral("Start"));
    // A name that is missing gives −1, which would pass the comparisons of order below, so
    // presence is asserted first.
    ASSERT_GE(library, 0);
    ASSERT_GE(inspector, 0);
    ASSERT_GE(start, 0);
    EXPECT_LT(library, inspector);
    EXPECT_LT(inspector, start);
    // The window is 960 high, so a top beyond 800 lies in the bar at its lower edge.
    for (qsizetype i = start; i < places.size(); ++i)
        EXPECT_GT(places[i].top(), 800) << names[i].toStdString() << ": only the studio bar after the transport";
    for (qsizetype i = start + 1; i < places.size(); ++i)
        EXPECT_GE(places[i].left(), places[i - 1].left()) << "the bar left to right";
    EXPECT_TRUE(names.contains(QStringLiteral("Kamera wählen"))) << "the chips take part";

    // Round: Tab goes back to the first, Shift+Tab to the last.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Skripte"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Compared by place, as different controls may carry the same name.
    EXPECT_EQ(place(QApplication::focusWidget()), places.last());

    // Return presses the ringed button; a click elsewhere takes the ring away.
    QWidget* add = nullptr;
    // Ends because the walk above has already met this name within one round.
    while (!add) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget()->accessibleName() == QStringLiteral("Neues Skript"))
            add = QApplication::focusWidget();
    }
    const qsizetype scripts = model.library().scripts.size();
    QTest::keyClick(add, Qt::Key_Return);
    EXPECT_EQ(model.library().scripts.size(), scripts + 1);
    ui.setEditing(false);
    auto* ring = window().findChild<FocusRing*>();
    ASSERT_NE(ring, nullptr);
    QWidget* search = window().findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    // The focus reason stands for the click: focus given by the mouse hides the ring even though a
    // control has the focus.
    search->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(ring->isHidden());
}

TEST_F(MainWindowTest, TabReachesTheSegmentedControlsAndReturnChoosesWhileTheStageKeepsItsKeys)
{
    // Three chapters, so that the arrow keys have somewhere to go.
    model.add(QStringLiteral("Rede"), QStringLiteral("## Eins\nA\n## Zwei\nB\n## Drei\nC\n"));
    // The stage's bindings watch the whole application, as in the program.
    InputMonitor bindings(model);
    bindings.install();
    bindings.setMainWindow(&window());
    window().resize(1536, 960);
    show();
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    const QList<QWidget*> order = TabChain::order(&window());
    // Presses Tab until a control with this name has the focus, for at most one press more than
    // the chain is long, and gives null if none turns up. The keys go to the window's handle
    // rather than to a widget, so that they take the way of real key presses past the
    // application-wide bindings.
    const auto reach = [&](const QString& name) -> QWidget* {
        for (qsizetype i = 0; i <= order.size(); ++i) {
            QTest::keyClick(window().windowHandle(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus->accessibleName() == name)
                return focus;
        }
        return nullptr;
    };

    struct Case {
        QString name;
        // Reads the chosen segment from where the choice ends up, the bar or the UI state, rather
        // than from the control.
        std::function<QVariant()> value;
        QVariant before;
        QVariant after;
    };
    const Case cases[] = {
        { QStringLiteral("Aufnahmemodus"),
            [&] { return QVariant(window().findChild<StudioBarView*>()->recordingMode()); }, QStringLiteral("video"),
            QStringLiteral("audio") },
        { QStringLiteral("Bereich"), [&] { return QVariant(int(ui.inspectorTab())); },
            int(InspectorTab::text), int(InspectorTab::notch) },
    };
    for (const Case& c : cases) {
        QWidget* control = reach(c.name);
        ASSERT_NE(control, nullptr) << c.name.toStdString() << ": Tab never reaches it";
        EXPECT_NE(qobject_cast<GlassSegmented*>(control), nullptr) << c.name.toStdString();
        auto* ring = window().findChild<FocusRing*>();
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isVisible()) << c.name.toStdString();
        // The ring must belong to this control; being visible could also mean that it stayed
        // around another.
        EXPECT_EQ(ring->target(), control) << c.name.toStdString();
        EXPECT_EQ(c.value(), c.before) << c.name.toStdString();

        // Space and the arrows stay the stage's while the control has the focus.
        const int chapter = model.currentChapterIndex();
        QTest::keyClick(window().windowHandle(), Qt::Key_Right);
        EXPECT_EQ(model.currentChapterIndex(), chapter + 1) << c.name.toStdString();
        QTest::keyClick(window().windowHandle(), Qt::Key_Left);
        EXPECT_EQ(model.currentChapterIndex(), chapter) << c.name.toStdString();
        // Nothing may be running yet, or Space would stop it instead of starting it.
        ASSERT_FALSE(model.playing() || model.countdownRemaining() > 0);
        QTest::keyClick(window().windowHandle(), Qt::Key_Space);
        // A start can begin with a countdown, which counts as well as playing itself.
        EXPECT_TRUE(model.playing() || model.countdownRemaining() > 0) << c.name.toStdString() << ": Space plays";
        model.setPlaying(false);
        EXPECT_EQ(c.value(), c.before) << c.name.toStdString() << ": the stage's keys chose no segment";

        // Return and Enter step round the segments.
        QTest::keyClick(window().windowHandle(), Qt::Key_Return);
        EXPECT_EQ(c.value(), c.after) << c.name.toStdString();
        // The second press brings back the first value, so the step wraps from the last segment to
        // the first, and both keys do the same.
        QTest::keyClick(window().windowHandle(), Qt::Key_Enter);
        EXPECT_EQ(c.value(), c.before) << c.name.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), control) << c.name.toStdString();
    }
}

TEST_F(MainWindowTest, ASwitchDuringATransitionEndsInTheLastState)
{
    model.add(QStringLiteral("Rede"), QStringLiteral("Hallo"));
    show();
    ui.setEditing(true);
    // Shorter than the 280 ms of the switch, so the next change comes while the first transition
    // is still playing.
    spin(100);
    ui.setEditing(false);
    ASSERT_NE(window().layerTransition(), nullptr);
    // The stage exists again but waits, hidden, for the end of its picture.
    EXPECT_FALSE(window().stage()->isVisible());
    spin(50);
    ui.setEditing(true);
    ui.setPrompterVisible(false); // no stage while editing: nothing to fade
    ASSERT_TRUE(spinUntil([&] { return window().layerTransition() == nullptr; }, 2000));
    spin(20);
    EXPECT_EQ(window().stage(), nullptr);
    ASSERT_NE(window().editor(), nullptr);
    EXPECT_TRUE(window().editor()->isVisible());
    // An overlay that has ended may still be a child of the window, so what counts is that none is
    // visible.
    for (auto* overlay : window().findChildren<SnapshotTransition*>())
        EXPECT_FALSE(overlay->isVisible());

    ui.setEditing(false);
    spin(60);
    // Comes 60 ms into the return from the editor, so the text's own fade has to take over from
    // the running switch.
    ui.setPrompterVisible(true);
    ASSERT_NE(window().layerTransition(), nullptr);
    // 200 ms is the fade of the text, not the 280 of the editing switch: the later change has
    // replaced the earlier transition.
    EXPECT_EQ(window().layerTransition()->durationMs(), 200);
    ASSERT_TRUE(spinUntil([&] { return window().layerTransition() == nullptr; }, 2000));
    StageView* stage = window().stage();
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->isVisible());
    EXPECT_FALSE(stage->canvas().testAttribute(Qt::WA_TransparentForMouseEvents)); // the text is shown
}

TEST_F(MainWindowTest, TheTextFadesOutAndInUnlessMotionIsReduced)
{
    FakeAccessibilitySettings settings;
    GlassEnvironment::setAccessibility(&window(), &settings);
    show();
    ui.setPrompterVisible(false);
    SnapshotTransition* transition = window().layerTransition();
    ASSERT_NE(transition, nullptr);
    // Both pictures show the stage, with and without its text, so the real one is hidden until
    // they are done.
    EXPECT_FALSE(window().stage()->isVisible());
    // Set by hand, so that the looks can be checked at an exact point. The curve slows towards its
    // end: at half time 1 − 0.5³ = 0.875 of the way is done, which leaves 0.125 for the old
    // picture.
    transition->setProgress(0.5);
    EXPECT_NEAR(transition->layerLook(0).opacity, 0.125, 1e-9); // the picture with the text
    EXPECT_NEAR(transition->layerLook(1).opacity, 0.875, 1e-9);
    // The text only fades; unlike the switch to the editor, nothing is scaled.
    EXPECT_DOUBLE_EQ(transition->layerLook(1).scale, 1);
    ASSERT_TRUE(spinUntil([&] { return window().layerTransition() == nullptr; }, 2000));
    EXPECT_TRUE(window().stage()->isVisible());
    // A canvas whose text is hidden lets the mouse through to what lies beneath.
    EXPECT_TRUE(window().stage()->canvas().testAttribute(Qt::WA_TransparentForMouseEvents));

    settings.setReduceMotion(true);
    ui.setPrompterVisible(true);
    // With reduced motion the new state is there when the call returns, without any spinning.
    EXPECT_EQ(window().layerTransition(), nullptr);
    EXPECT_TRUE(window().stage()->isVisible());
    EXPECT_FALSE(window().stage()->canvas().testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A change of edge moves the bar, or swaps its form with the pictures moving and fading; after
// any sequence, also one cut short, the bar is the one a direct switch gives, in its place.
TEST_F(MainWindowTest, AChangeOfEdgeMovesTheBarOrSwapsItsFormAndEndsInPlace)
{
    FakeAccessibilitySettings settings;
    GlassEnvironment::setAccessibility(&window(), &settings);
    // Set explicitly, so that the first change below is sure to go from a horizontal bar to a
    // vertical one.
    ui.setStudioEdge(StudioEdge::bottom);
    show();
    StudioBarHost* host = window().studioBar();
    // Settled means both that no pictures play and that the bar lies where the layout puts it, in
    // the rail if vertical. The second part is needed because a move between edges of the same
    // form has no transition to wait for.
    const auto settled = [&] {
        return spinUntil(
            [&] {
                return !host->transition()
                    && host->bar()->geometry()
                    == (host->bar()->isVertical() ? window().layoutGeometry().rail : window().layoutGeometry().bar);
            },
            2000);
    };

    ui.setStudioEdge(StudioEdge::left);
    ASSERT_NE(host->transition(), nullptr);
    // The bar takes its new form at once but stays hidden while the pictures of both forms move.
    EXPECT_TRUE(host->bar()->isVertical());
    EXPECT_FALSE(host->bar()->isVisible());
    EXPECT_EQ(host->transition()->layerLook(0), transition::shown()); // the bar leaves downwards
    EXPECT_EQ(host->transition()->layerLook(1).offset, QPointF(-88, 0)); // the rail comes from the left
    ASSERT_TRUE(settled());
    EXPECT_TRUE(host->bar()->isVisible());

    ui.setStudioEdge(StudioEdge::right);
    // Left and right share the vertical form, so the real bar travels and no pictures are needed.
    EXPECT_EQ(host->transition(), nullptr);
    EXPECT_NE(host->bar()->geometry(), window().layoutGeometry().rail); // still travelling
    ASSERT_TRUE(settled());

    ui.setStudioEdge(StudioEdge::top);
    ASSERT_NE(host->transition(), nullptr);
    // Cuts the swap from rail to bar short. The next edge has the same horizontal form, so a
    // change of place arrives while a change of form is still playing.
    spin(60);
    ui.setStudioEdge(StudioEdge::bottom);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(host->bar()->isVertical());
    EXPECT_TRUE(host->bar()->isVisible());
    for (auto* overlay : window().findChildren<SnapshotTransition*>())
        EXPECT_FALSE(overlay->isVisible());

    settings.setReduceMotion(true);
    ui.setStudioEdge(StudioEdge::left);
    // Under reduced motion both kinds of change are direct: first the swap of form, then the move
    // from left to right, each checked without letting any time pass.
    EXPECT_EQ(host->transition(), nullptr);
    EXPECT_TRUE(host->bar()->isVisible());
    EXPECT_EQ(host->bar()->geometry(), window().layoutGeometry().rail);
    ui.setStudioEdge(StudioEdge::right);
    EXPECT_EQ(host->bar()->geometry(), window().layoutGeometry().rail);
}

} // namespace
} // namespace mirovane::test
