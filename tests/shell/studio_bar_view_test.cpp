/*
 * Exercises the studio bar, as a horizontal bar and as a vertical rail, by changing the model, the
 * fake recorders and the voice controller underneath it and by using its controls and menus.
 * Results are read back from the bar's state, its widgets, the stored settings and the fakes' call
 * logs. Many checks follow a change directly, without running the event loop, so the bar has to
 * react within the call; where work finishes later, the test spins or processes events first. The
 * texts and symbols of the recording cluster are also tested as a pure function of their inputs,
 * without a bar.
 */
#include "app/notification_center.h"
#include "settings/option_panels.h"
#include "settings/speech_options_view.h"
#include "shell/glass/glass_chip.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/glass_icon_button.h"
#include "shell/glass/glass_segmented.h"
#include "shell/plain_symbol_button.h"
#include "shell/studio_bar_fixture.h"
#include "support/event_loop.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

namespace mirovane::test {
namespace {

using Popover = StudioBarView::Popover;

// Flattens a menu into strings so that a whole menu can be compared at once. A separator with text
// is a section heading and goes in brackets, one without text becomes a dash. Marks are appended
// in a fixed order, so a row "Webcam" that is both checked and disabled would read "Webcam ✓
// (aus)".
QStringList entries(QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() && action->text().isEmpty())
            out.append(QStringLiteral("—"));
        else if (action->isSeparator())
            out.append(QStringLiteral("[") + action->text() + QStringLiteral("]"));
        else
            out.append(action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString())
                + (action->isEnabled() ? QString() : QStringLiteral(" (aus)")));
    }
    return out;
}

using StudioBar = StudioBarFixture;

TEST_F(StudioBar, TheNotificationOpensOnlyTheMicrophoneOrRecordingPopover)
{
    // The posted object and which of the two popovers must be open afterwards. Unknown names, a
    // null string, a number and an invalid variant must open neither.
    struct Case {
        QVariant object;
        bool microphone;
        bool recording;
    };
    const Case cases[] = {
        { QStringLiteral("microphone"), true, false },
        { QStringLiteral("recording"), false, true },
        { QStringLiteral("camera"), false, false },
        { QString(), false, false },
        { QVariant(3), false, false },
        { QVariant(), false, false },
    };
    for (const bool vertical : { false, true }) {
        // The bar lives for one pass of the outer loop, so the bar and the rail never listen to
        // the shared notification center together.
        auto bar = makeBar(vertical);
        for (const Case& c : cases) {
            // Opened anew for each case, so a closed microphone popover afterwards is the work of
            // the post: any object other than "microphone" has to close it.
            bar->setPopoverShown(Popover::microphone, true);
            bar->setPopoverShown(Popover::camera, true);
            bar->setPopoverShown(Popover::speech, true);
            NotificationCenter::shared().post(NotificationCenter::openPopover(), c.object);
            EXPECT_EQ(bar->popoverShown(Popover::microphone), c.microphone) << c.object.toString().toStdString();
            EXPECT_EQ(bar->popoverShown(Popover::recording), c.recording) << c.object.toString().toStdString();
            // The post leaves popovers other than these two as they were.
            EXPECT_TRUE(bar->popoverShown(Popover::camera));
            // The rail has nothing that shows the speech options.
            EXPECT_EQ(bar->popoverShown(Popover::speech), !vertical);
        }
    }
}

TEST_F(StudioBar, ABusyRecorderNamesTheModeAndClosesTheOptions)
{
    auto bar = makeBar();
    EXPECT_EQ(bar->recordingMode(), "video"); // absent key
    bar->setPopoverShown(Popover::recording, true);
    audio.beginRecording();
    // Read from the defaults rather than from the bar, which shows that the mode is stored and not
    // just displayed.
    EXPECT_EQ(defaults.value("recordingMode").toString(), "audio");
    EXPECT_FALSE(bar->popoverShown(Popover::recording));
    audio.complete(QStringLiteral("Tonaufnahme gespeichert"));
    EXPECT_EQ(bar->recordingMode(), "audio"); // not busy any more: nothing changes back

    // Opened a second time because the sound recording closed it; the camera getting busy has to
    // close it on its own account.
    bar->setPopoverShown(Popover::recording, true);
    camera.updateEnabled(true);
    camera.updateReady(true);
    camera.beginPreparing();
    EXPECT_EQ(bar->recordingMode(), "video");
    EXPECT_FALSE(bar->popoverShown(Popover::recording));
}

// A stop made through the bar sets stoppingVideo, and the flag holds until the camera has finished
// its file. During that time the cluster reads as saving and a further press must not reach the
// camera.
TEST_F(StudioBar, StoppingFromTheBarShowsSavingUntilTheCameraIsIdle)
{
    auto bar = makeBar();
    camera.updateEnabled(true);
    camera.updateReady(true);
    camera.beginRecording();
    bar->performRecordingAction();
    EXPECT_EQ(camera.stops, 1);
    EXPECT_TRUE(bar->stoppingVideo());
    // This is a snapshot: later changes to the camera don't show in it, so it is fetched again
    // after the file is finished.
    RecordingClusterState state = bar->recordingState();
    EXPECT_TRUE(state.saving);
    EXPECT_EQ(state.stateText(), "Speichern");
    EXPECT_EQ(state.recordLabel(), "Wird gespeichert …");
    EXPECT_TRUE(state.startDisabled);
    bar->performRecordingAction(); // saving: nothing
    EXPECT_EQ(camera.stops, 1);

    camera.updateRecordedURL(QStringLiteral("/tmp/take.mov"));
    camera.updateRecordingMessage(QStringLiteral("Gespeichert: take.mov"));
    camera.finishFile();
    EXPECT_FALSE(bar->stoppingVideo());
    state = bar->recordingState();
    // The state text is shortened to the outcome; the file name in the camera's message is left
    // out.
    EXPECT_EQ(state.stateText(), "Gespeichert");
    EXPECT_TRUE(state.folderShown());
    EXPECT_FALSE(bar->control("folder")->isHidden());
}

TEST_F(StudioBar, ShowingTheRecordingWithoutAFileManagerSaysWhereItLies)
{
    auto bar = makeBar();
    // Keeps the failure callback so that the test decides when the file manager gives up, even
    // after the bar has been destroyed.
    std::function<void()> failed;
    QStringList shown;
    bar->setFileShower([&](const QString& path, std::function<void()> whenFailed) {
        shown << path;
        failed = std::move(whenFailed);
    });
    camera.updateEnabled(true);
    camera.updateReady(true);
    camera.beginRecording();
    bar->performRecordingAction();
    camera.updateRecordedURL(QStringLiteral("/tmp/My Takes/take.mov"));
    camera.updateRecordingMessage(QStringLiteral("Gespeichert: take.mov"));
    camera.finishFile();
    auto* folder = qobject_cast<QAbstractButton*>(bar->control("folder"));
    ASSERT_NE(folder, nullptr);
    folder->click();
    // The path arrives unescaped, with the space in its folder name as it was.
    EXPECT_EQ(shown, QStringList { QStringLiteral("/tmp/My Takes/take.mov") });
    EXPECT_FALSE(model.error()) << "nothing to tell while the file manager may still answer";
    ASSERT_TRUE(failed);

    failed();
    EXPECT_EQ(model.error(), QStringLiteral("Kein Dateimanager gefunden. Die Aufnahme liegt hier: /tmp/My Takes/take.mov"));

    // An answer after the bar is gone tells nothing and does not crash.
    model.setError(std::nullopt);
    // This click hands over a new callback in place of the one already used, and that callback
    // then outlives the bar.
    folder->click();
    bar.reset();
    failed();
    EXPECT_FALSE(model.error());
}

TEST_F(StudioBar, AStopElsewhereShowsNoSpinner)
{
    auto bar = makeBar();
    camera.updateEnabled(true);
    camera.updateReady(true);
    camera.beginRecording();
    camera.updateRecording(false); // stopped from the tray: still busy, not stoppingVideo
    // The camera is now busy without recording, the same picture as during preparation, hence
    // "Vorbereitung". Saving is shown just for a stop that the bar itself asked for.
    const RecordingClusterState state = bar->recordingState();
    EXPECT_FALSE(state.saving);
    EXPECT_EQ(state.stateText(), "Vorbereitung");
    EXPECT_TRUE(bar->control("spinner")->isHidden());
}

TEST_F(StudioBar, TheRecordButtonDrivesTheRecorderTheClusterShows)
{
    // Chosen before the bar exists; the ID must turn up unchanged in the calls to both recorders
    // below.
    model.updateSettings([](PrompterSettings& s) { s.microphoneID = QStringLiteral("usb-1"); });
    auto bar = makeBar();
    // Camera off while "Video + Ton" is chosen: sound only.
    bar->performRecordingAction();
    EXPECT_EQ(audio.starts, 1);
    EXPECT_EQ(audio.lastMicrophoneID, "usb-1");
    // Sound-only recordings take their rate and channel count from the camera controller, even
    // while the camera is off.
    EXPECT_EQ(audio.lastSampleRate, camera.audioSampleRate());
    EXPECT_EQ(audio.lastChannels, camera.audioChannels());
    EXPECT_EQ(bar->recordingMode(), "audio");
    bar->performRecordingAction(); // busy audio: stop
    EXPECT_EQ(audio.stops, 1);
    // Leaves the recorder idle, so that the next presses are decided by the mode and the camera
    // alone.
    audio.complete();

    // Camera on, mode video: the camera asks for a place.
    bar->setRecordingMode(QStringLiteral("video"));
    camera.updateEnabled(true);
    camera.updateReady(true);
    bar->performRecordingAction();
    // The fake logs its calls as text, here with the microphone ID and the request to ask for a
    // place.
    EXPECT_EQ(camera.calls.last(), "record:usb-1:ask");
    camera.beginPreparing();
    // One action covers start, stop and cancel; which one it is depends on the state at the moment
    // of the press.
    bar->performRecordingAction(); // preparing: cancel
    EXPECT_EQ(camera.cancels, 1);

    // Camera on but not ready: disabled, and it says so.
    camera.updateReady(false);
    const RecordingClusterState state = bar->recordingState();
    EXPECT_TRUE(state.startDisabled);
    EXPECT_FALSE(state.recordIconTinted());
    EXPECT_EQ(state.stateText(), "Kamera wird vorbereitet");
    // The widget has to agree with the state object, otherwise a press would still be possible.
    EXPECT_FALSE(bar->control("record")->isEnabled());
}

// Feeds plain inputs to RecordingClusterState::from, so each rule for text and symbol can be
// checked without widgets or recorders.
TEST(RecordingClusterState, StateTextAndFaces)
{
    using In = RecordingClusterState::Inputs;
    struct Case {
        const char* name;
        In in;
        const char* text;
        // The symbol follows from two questions. Nothing busy gives record.circle, busy and
        // recording gives stop.fill, paused included, and busy without recording, as in preparing
        // or saving, gives xmark.
        const char* symbol;
    };
    // Starts from default inputs in video mode and applies the change, so a case names just the
    // fields that matter to it.
    const auto with = [](auto change) {
        In in;
        in.recordingMode = QStringLiteral("video");
        change(in);
        return in;
    };
    const Case cases[] = {
        { "idle, camera off", with([](In&) {}), "Bereit", "record.circle" },
        { "idle message", with([](In& i) { i.audioMessage = QStringLiteral("Mikrofon fehlt"); }), "Mikrofon fehlt",
            "record.circle" },
        { "hint message reads ready", with([](In& i) {
             // This message is a standing hint and not a result, so the cluster reads "Bereit",
             // whereas "Mikrofon fehlt" above is shown word for word.
             i.audioMessage = QStringLiteral("Kamera + ausgewähltes Mikrofon · ohne Lauftext und Menüs");
         }),
            "Bereit", "record.circle" },
        { "saved audio", with([](In& i) { i.audioMessage = QStringLiteral("Tonaufnahme gespeichert: a.wav"); }),
            "Gespeichert", "record.circle" },
        { "preparing audio", with([](In& i) { i.audioBusy = true; }), "Vorbereitung", "xmark" },
        { "audio runs", with([](In& i) { i.audioBusy = i.audioRecording = true; }), "Ton läuft", "stop.fill" },
        { "audio paused", with([](In& i) { i.audioBusy = i.audioRecording = i.audioPaused = true; }), "Pausiert",
            "stop.fill" },
        { "audio saving", with([](In& i) { i.audioBusy = i.audioFinishing = true; }), "Speichern", "xmark" },
        { "camera runs", with([](In& i) { i.cameraEnabled = i.cameraReady = i.cameraBusy = i.cameraRecording = true; }),
            "Video läuft", "stop.fill" },
        { "camera not ready", with([](In& i) { i.cameraEnabled = true; }), "Kamera wird vorbereitet", "record.circle" },
        { "camera on, mode audio", with([](In& i) {
             i.cameraEnabled = i.cameraReady = true;
             i.recordingMode = "audio";
         }),
            "Bereit", "record.circle" },
    };
    for (const Case& c : cases) {
        const RecordingClusterState s = RecordingClusterState::from(c.in);
        EXPECT_EQ(s.stateText(), c.text) << c.name;
        EXPECT_EQ(s.recordSymbol(), c.symbol) << c.name;
    }
    // A busy camera makes a video cluster whatever the mode; an idle camera with busy audio does not.
    EXPECT_TRUE(RecordingClusterState::from(with([](In& i) {
        i.cameraBusy = true;
        i.recordingMode = "audio";
    })).video);
    EXPECT_FALSE(RecordingClusterState::from(with([](In& i) { i.cameraEnabled = i.audioBusy = true; })).video);
    // Minutes aren't carried into hours: 3725 seconds are 62 times 60 plus 5.
    EXPECT_EQ(AppModel::timeLabel(3725), "62:05");
}

TEST_F(StudioBar, ChipNamesAndDeviceMenus)
{
    auto bar = makeBar();
    EXPECT_EQ(bar->cameraName(), "Keine Kamera");
    EXPECT_EQ(bar->microphoneName(), "Standardmikrofon");
    QMenu cameraMenu;
    bar->fillCameraMenu(&cameraMenu);
    EXPECT_EQ(entries(cameraMenu),
        QStringList({ "[Kamera]", "Keine Kamera ✓", "—", "Kameras aktualisieren", "Kamera-Optionen …" }));

    camera.updateDevices({ { QStringLiteral("c1"), QStringLiteral("Testbild") }, { QStringLiteral("c2"), "Webcam" } });
    camera.updateSelectedID(QStringLiteral("c2"));
    EXPECT_EQ(bar->cameraName(), "Webcam");
    // The same menu object is filled again, and the full comparison below proves that the old rows
    // are gone.
    bar->fillCameraMenu(&cameraMenu);
    EXPECT_EQ(entries(cameraMenu),
        QStringList({ "[Kamera]", "Testbild", "Webcam ✓", "—", "Kameras aktualisieren", "Kamera-Optionen …" }));
    // Index 0 is the section heading, so index 1 is the first camera, "Testbild".
    cameraMenu.actions().at(1)->trigger();
    EXPECT_EQ(camera.calls.last(), "select:c1");
    camera.beginPreparing();
    bar->fillCameraMenu(&cameraMenu);
    // Device rows are locked while the camera is busy, since a switch would hit the recording
    // being prepared.
    EXPECT_EQ(entries(cameraMenu).at(1), "Testbild (aus)");
    camera.finishFile();

    // A stored microphone that isn't plugged in keeps a checked row of its own instead of silently
    // turning into the default one.
    model.updateSettings([](PrompterSettings& s) { s.microphoneID = QStringLiteral("gone"); });
    EXPECT_EQ(bar->microphoneName(), "Nicht verfügbar");
    QMenu micMenu;
    bar->fillMicrophoneMenu(&micMenu);
    EXPECT_EQ(entries(micMenu),
        QStringList({ "[Mikrofon]", "Standardmikrofon", "Nicht verfügbar ✓", "USB-Mikrofon", "—",
            "Mikrofone aktualisieren", "Mikrofon-Optionen …" }));
    // Row 3 is the USB microphone: heading, default microphone and the missing device come before
    // it.
    micMenu.actions().at(3)->trigger();
    EXPECT_EQ(model.settings().microphoneID, "usb-1");
    EXPECT_EQ(bar->microphoneName(), "USB-Mikrofon");
    audio.beginRecording();
    bar->fillMicrophoneMenu(&micMenu);
    EXPECT_EQ(entries(micMenu).at(1), "Standardmikrofon (aus)");
    // The options row still works during a recording, unlike the device rows.
    micMenu.actions().last()->trigger();
    EXPECT_TRUE(bar->popoverShown(Popover::microphone));
}

// Truncation turns -12.9 into -12, where rounding or flooring would give -13, and -0.4 into 0
// without a minus sign. With the second argument false the level is ignored.
TEST_F(StudioBar, MeterValueCutsTowardsZero)
{
    EXPECT_EQ(StudioBarView::meterValue(-12.9, true), "-12 dBFS");
    EXPECT_EQ(StudioBarView::meterValue(-0.4, true), "0 dBFS");
    EXPECT_EQ(StudioBarView::meterValue(-60, false), "Aus");
}

TEST_F(StudioBar, CameraSelectionWatcher)
{
    auto bar = makeBar();
    camera.updateDevices({ { QStringLiteral("c1"), QStringLiteral("A") }, { QStringLiteral("c2"), "B" } });
    // Off: the controller switches it on itself and says so; the bar only clears the flag.
    camera.setStartedBySelection(true);
    camera.updateSelectedID(QStringLiteral("c1"));
    EXPECT_FALSE(camera.startedBySelection());
    // The checks come straight after the selection changes, so the bar has to decide within that
    // call whether to start the camera.
    EXPECT_FALSE(camera.calls.contains("enable"));
    // On: the bar restarts the camera on the new choice, once.
    camera.updateEnabled(true);
    camera.updateSelectedID(QStringLiteral("c2"));
    EXPECT_EQ(camera.calls.count("enable"), 1);
}

TEST_F(StudioBar, TheMicrophoneSwitch)
{
    auto bar = makeBar();
    // Off, following off: a bare monitor.
    bar->toggleMicrophone();
    EXPECT_TRUE(voice->wantedMonitor());
    // Wanting the monitor takes effect at once, but capturing starts later, so the test has to
    // wait for it before switching off.
    ASSERT_TRUE(spinUntil([&] { return voice->monitoring(); }));
    // On: playback stops, following is switched off and saved, the monitor stops.
    model.updateSettings([](PrompterSettings& s) { s.speechTracking = true; });
    // Playback runs before the press so that its stop can be seen.
    model.setPlaying(true);
    bar->toggleMicrophone();
    EXPECT_FALSE(model.playing());
    EXPECT_FALSE(model.settings().speechTracking);
    EXPECT_FALSE(voice->wantedMonitor());
    // Switching off isn't waited for: the monitor must have stopped by the time the call returns.
    EXPECT_FALSE(voice->monitoring());
    // Off, following on: the model's speech configuration decides, not a bare monitor.
    model.updateSettings([](PrompterSettings& s) { s.speechTracking = true; });
    bar->toggleMicrophone();
    EXPECT_TRUE(voice->wantedTracking());
}

// Triggers the speech menu's row for this backend as a user would.
void chooseInMenu(StudioBarView& bar, const char* id)
{
    // The menu is filled afresh on each call, so its rows reflect the settings of that moment.
    QMenu menu;
    bar.fillSpeechMenu(&menu);
    for (QAction* action : menu.actions()) {
        // Rows are matched by the backend ID in their data, not by their visible text; headings
        // and separators match no ID.
        if (action->data().toString() == QLatin1String(id)) {
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no row " << id;
}

TEST_F(StudioBar, ChoosingABackendSetsItsChunkSizeInTheBarOnly)
{
    // The tier is the last and largest size that makeBar lists for the backend, or 0 where it
    // lists none: "both" has 320 and 1120, so 1120 is expected.
    struct Case {
        const char* id;
        int tier;
    };
    const Case cases[] = { { "both", 1120 }, { "small", 320 }, { "one", 640 }, { "none", 0 }, { "apple", 0 } };
    auto bar = makeBar();
    for (const Case& c : cases) {
        // No backend offers 999, so if it is still there after the choice, the bar has not set the
        // size.
        model.updateSettings([](PrompterSettings& s) { s.speechChunkMs = 999; });
        chooseInMenu(*bar, c.id);
        EXPECT_EQ(model.settings().speechBackend, QLatin1String(c.id));
        EXPECT_EQ(model.settings().speechChunkMs, c.tier) << c.id;
    }
    // The same row again leaves a size chosen elsewhere alone.
    model.updateSettings([](PrompterSettings& s) { s.speechChunkMs = 160; });
    // The loop above ended on "apple", so this choice doesn't change the backend and the size of
    // 160 must survive.
    chooseInMenu(*bar, "apple");
    EXPECT_EQ(model.settings().speechChunkMs, 160);
    // A backend written elsewhere (the speech panel, a control client) keeps the size.
    for (const char* id : { "both", "unknown", "small" }) {
        model.updateSettings([&](PrompterSettings& s) { s.speechBackend = QString::fromLatin1(id); });
        EXPECT_EQ(model.settings().speechChunkMs, 160) << id;
    }
    // Destroyed before the rail is made, so the last check concerns the rail alone.
    bar.reset();
    auto rail = makeBar(true);
    model.updateSettings([](PrompterSettings& s) { s.speechBackend = QStringLiteral("one"); });
    EXPECT_EQ(model.settings().speechChunkMs, 160);
}

TEST_F(StudioBar, ChoosingARecognizerInTheSpeechPopoverKeepsTheTier)
{
    GlassEnvironment::setDefaults(&defaults);
    // The glass defaults are global, so they are reset however the test ends, a failed ASSERT
    // included. The pointer frees nothing; its deleter just clears the setting. The bar is
    // declared later and therefore destroyed first, while the defaults are still in place.
    const std::unique_ptr<void, void (*)(void*)> unset(&defaults, [](void*) { GlassEnvironment::setDefaults(nullptr); });
    model.updateSettings([](PrompterSettings& s) {
        s.speechBackend = QStringLiteral("nemotron");
        s.speechChunkMs = 1120;
    });
    // Uses the real catalog instead of the fixture's list, because the panel is searched for a
    // real backend ID below.
    StudioBarView bar(model, &camera, voice, &audio, defaults, false, SpeechBackendCatalog::entries());
    bar.setPanelFactory([this](Popover which, QWidget* parent) {
        return makeStudioPanel(which, model, &camera, voice, &audio, false, false, parent);
    });
    bar.show();
    bar.setPopoverShown(Popover::speech, true);
    auto* panel = bar.findChild<SpeechOptionsView*>();
    ASSERT_TRUE(panel);
    QComboBox* picker = panel->backendPicker();
    const int row = picker->findData(QStringLiteral("parakeetEou"));
    ASSERT_GE(row, 0);
    picker->setCurrentIndex(row);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the test has to emit
    // it to act as the user.
    Q_EMIT picker->activated(row);
    EXPECT_EQ(model.settings().speechBackend, "parakeetEou");
    EXPECT_EQ(model.settings().speechChunkMs, 1120);
    // The size is kept although no row of the tier picker stands for it, so the picker shows no
    // selection instead of a wrong one.
    EXPECT_EQ(panel->tierPicker()->currentIndex(), -1);
    bar.setPopoverShown(Popover::speech, false);
}

TEST_F(StudioBar, SpeechMenuListsTheBackendsByKind)
{
    model.updateSettings([](PrompterSettings& s) { s.speechBackend = QStringLiteral("one"); });
    auto bar = makeBar();
    QMenu menu;
    bar->fillSpeechMenu(&menu);
    EXPECT_EQ(entries(menu),
        QStringList(
            { "[Gerät]", "Gerät · automatisch", "[Streaming · lokal]", "Beide", "Klein", "[Sliding Window · lokal]",
                "Eins ✓", "[Block · lokal, experimentell]", "Ohne", "—", "Sprachverfolgung-Optionen …" }));
    // Row 4 is "Klein", as the two headings count as rows too.
    menu.actions().at(4)->trigger();
    EXPECT_EQ(model.settings().speechBackend, "small");
}

TEST_F(StudioBar, TheRailModeToggle)
{
    auto rail = makeBar(true);
    auto* toggle = qobject_cast<GlassIconButton*>(rail->control("modeToggle"));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->symbol(), "waveform"); // camera off: not a video cluster
    toggle->click();
    // The toggle flips what the cluster shows, not what is stored. The mode was already "video" by
    // default, but with the camera off the cluster showed sound, so the first click leads to
    // "video".
    EXPECT_EQ(rail->recordingMode(), "video");
    camera.updateEnabled(true);
    EXPECT_EQ(toggle->symbol(), "video.fill");
    toggle->click();
    EXPECT_EQ(rail->recordingMode(), "audio");
    audio.beginRecording();
    EXPECT_FALSE(toggle->isEnabled());
    // A disabled button ignores click, so the mode must stay as it was during the recording.
    toggle->click();
    EXPECT_EQ(rail->recordingMode(), "audio");
    EXPECT_FALSE(rail->control("time")->isHidden());
}

TEST_F(StudioBar, PlayButtonFollowsPlaybackAndCountdown)
{
    auto bar = makeBar();
    auto* play = qobject_cast<GlassIconButton*>(bar->control("play"));
    EXPECT_EQ(play->symbol(), "play.fill");
    EXPECT_EQ(play->label(), "Start");
    model.setPlaying(true);
    EXPECT_EQ(play->symbol(), "pause.fill");
    EXPECT_TRUE(play->isProminent());
    model.setPlaying(false);
    // Read before the click, because the step is recognized by a changed ID as well as by the
    // number of lines.
    const QUuid before = model.lineStepID();
    qobject_cast<GlassIconButton*>(bar->control("forward"))->click();
    EXPECT_NE(model.lineStepID(), before);
    EXPECT_EQ(model.requestedLines(), 1);
}

// Ticks, meters and status lines repaint their own widget and never ask the bar for a layout.
TEST_F(StudioBar, TicksAndMetersCauseNoLayoutPass)
{
    auto bar = makeBar();
    bar->resize(1600, 52);
    bar->show();
    // Lets the first layout settle, and again after the recording starts, since both may rightly
    // ask for a layout. Counting begins after that.
    QApplication::processEvents();
    audio.beginRecording();
    QApplication::processEvents();

    // Counts layout requests and returns false, so each event still reaches its widget and the bar
    // behaves as usual.
    struct Counter final : QObject {
        int layouts = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::LayoutRequest)
                ++layouts;
            return false;
        }
    } counter;
    QList<QWidget*> widgets = bar->findChildren<QWidget*>();
    // findChildren returns descendants only, so the bar itself is added by hand.
    widgets.append(bar.get());
    for (QWidget* widget : widgets)
        widget->installEventFilter(&counter);
    for (int i = 0; i < 100; ++i) {
        // Runs from 0 to 24.75 seconds, so the shown time really changes during the loop.
        audio.setSeconds(i * 0.25);
        audio.setMessage(QStringLiteral("Tonaufnahme läuft %1").arg(i));
        camera.updateRecordingMessage(QStringLiteral("Nachricht %1").arg(i));
        // Layout requests are posted, not sent; without this they would stay in the queue and the
        // count would be 0 for the wrong reason.
        QApplication::processEvents();
    }
    EXPECT_EQ(counter.layouts, 0);
}

// The fixture's recognizer knows English only: German following cannot start.
TEST_F(StudioBar, FollowingThatCannotStartIsNotShownAsOnAndKeepsItsReasonAtHand)
{
    auto bar = makeBar();
    auto* chip = qobject_cast<GlassChip*>(bar->control("speechChip"));
    ASSERT_NE(chip, nullptr);
    // Replaces the en-US setup made by the fixture before following is asked for.
    voice->configure({}, 0.5, QStringLiteral("de-DE"), QStringLiteral("apple"), false, 0);
    model.updateSettings([](PrompterSettings& s) { s.speechTracking = true; });
    model.configureSpeechListening();
    // The failure arrives later, so the checks have to wait until its reason is there.
    ASSERT_TRUE(spinUntil([&] { return !voice->failure().isEmpty(); }));
    QApplication::processEvents();
    // The setting still asks for following, but the chip shows whether it runs.
    EXPECT_FALSE(chip->isActive());
    const QString tip = bar->control("speechSwitch")->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("Sprachverfolgung einschalten · "))) << tip.toStdString();
    // The tooltip is rich text, so the reason has to be in it in escaped form.
    EXPECT_TRUE(tip.contains(voice->failure().toHtmlEscaped())) << tip.toStdString();
    EXPECT_TRUE(Qt::mightBeRichText(tip)) << "a long reason wraps";

    // The speech options in the chip's popover show the reason, not the plain "off".
    SpeechOptionsView options(model, voice);
    // One label with the reason is enough, whichever it is.
    bool shown = false;
    for (const QLabel* label : options.findChildren<QLabel*>())
        shown |= label->text() == voice->failure();
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace mirovane::test
