/*
 * Drives the camera controller with a fake backend, permissions, file chooser and defaults, from
 * switching on to a saved, failed or cancelled take. The test plays the camera's side: after
 * record it waits for the set-up, calls reportStarted, and later reportFinished. Much of the work
 * arrives through the event loop, so tests spin until a state or a logged backend call appears
 * before they go on. Where nothing may happen, they spin for a short fixed time and check that
 * nothing changed.
 */
#include "capture/camera_controller.h"
#include "capture/camera_frame_source.h"
#include "capture/video_latency_shift.h"
#include "platform/camera/recording_encoders.h"
#include "fakes/fake_camera_backend.h"
#include "fakes/fake_defaults.h"
#include "fakes/fake_file_chooser.h"
#include "fakes/fake_media_permissions.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

using platform::CameraBackend;
using Status = platform::MediaPermissions::Status;

// The fixture lists this camera first, which makes it the replacement when a stored choice is
// gone.
const CameraDevice kFront { QStringLiteral("v4l2:front"), QStringLiteral("Frontkamera") };
const CameraDevice kDesk { QStringLiteral("v4l2:desk"), QStringLiteral("Tischkamera") };

// A movie atom whose video track has one edit (duration 6000, media time 0) at time scale 600.
QByteArray smallMovie()
{
    // Writes a 32-bit number with the highest byte first, as movie atoms need it: 600 becomes 00
    // 00 02 58.
    const auto be = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char(v >> (24 - 8 * i));
        return b;
    };
    // The size field counts its own 8 bytes of header as well: "ftyp" with 4 bytes of payload has
    // size 12. The latency tests skip exactly those 12 bytes to reach the movie atom.
    const auto atom = [&be](const char* type, const QByteArray& payload) {
        return be(quint32(payload.size() + 8)) + QByteArray(type, 4) + payload;
    };
    // Gives a payload of zeros with one value at a fixed offset. The value has to fit within the
    // size, or replace would make the payload longer; fields(24, 12, be(600)) fills bytes 12 to
    // 15.
    const auto fields = [](int size, int at, const QByteArray& value) {
        QByteArray payload(size, '\0');
        payload.replace(at, value.size(), value);
        return payload;
    };
    // The edit list holds version and flags, a count of one, duration, media time and the rate
    // 0x10000, which is 1.0 in 16.16 fixed point. 6000 units at 600 a second are 10 seconds.
    const QByteArray elst = atom("elst", be(0) + be(1) + be(6000) + be(0) + be(0x10000));
    // The media header uses the same 600 units a second as the movie header below, so a latency of
    // 0.1 s is 60 units in either scale.
    const QByteArray trak = atom("trak",
        atom("tkhd", fields(80, 20, be(6000))) + atom("edts", elst)
            + atom("mdia", atom("mdhd", fields(24, 12, be(600))) + atom("hdlr", fields(24, 8, "vide"))));
    return atom("ftyp", "qt  ") + atom("moov", atom("mvhd", fields(100, 12, be(600))) + trak);
}

class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend->cameras = { kFront, kDesk };
        movies = test::makeTempDir(QStringLiteral("movies"));
    }

    // Can be called again within a test. Defaults, backend and permissions live in the fixture and
    // carry over, so a second call acts like a restart with the same stored choices. The old
    // controller is destroyed then, and references to it become invalid.
    CameraController& make()
    {
        CameraController::Services services;
        services.defaults = &defaults;
        services.backend = backend;
        services.permissions = permissions;
        services.chooser = &chooser;
        services.moviesFolder = movies;
        services.activate = [this] { ++activations; };
        camera = std::make_unique<CameraController>(services);
        // Connected after construction, so busyChanges counts only what happens from here on. It
        // is not reset by another make().
        QObject::connect(camera.get(), &CameraController::recordingBusyChanged, [this] { ++busyChanges; });
        return *camera;
    }

    // Needs make() first. Becoming ready takes a turn of the event loop, so returning right after
    // setEnabled would be too early for record.
    void switchOn()
    {
        camera->setEnabled(true);
        ASSERT_TRUE(test::spinUntil([&] { return camera->ready(); }));
    }

    // Starts an automatic take and lets its set-up run.
    void prepare()
    {
        // The call log keeps entries of earlier takes, so the wait is for a higher count and not
        // merely for the entry to be present.
        const qsizetype before = backend->calls().count(QStringLiteral("record:mic"));
        camera->record(QStringLiteral("mic"), true);
        ASSERT_TRUE(test::spinUntil([&] { return backend->calls().count(QStringLiteral("record:mic")) > before; }));
    }

    void startWriting()
    {
        prepare();
        // Must follow the set-up that prepare() waited for. The controller counts as recording
        // only after this report has reached it.
        backend->reportStarted();
        ASSERT_TRUE(test::spinUntil([&] { return camera->recording(); }));
    }

    test::FakeDefaults defaults;
    std::shared_ptr<test::FakeCameraBackend> backend = std::make_shared<test::FakeCameraBackend>();
    std::shared_ptr<test::FakeMediaPermissions> permissions = std::make_shared<test::FakeMediaPermissions>();
    test::FakeFileChooser chooser;
    QString movies;
    int activations = 0;
    int busyChanges = 0;
    // Declared last, so it is destroyed first, while the defaults and the chooser it has pointers
    // to and the counters its callbacks change still exist.
    std::unique_ptr<CameraController> camera;
};

TEST_F(CameraControllerTest, WithoutACameraSwitchingOnEndsOffWithAHint)
{
    backend->cameras.clear();
    // The stored camera is not connected either; the choice must be cleared both in the controller
    // and in the store.
    defaults.set(QStringLiteral("selectedCamera"), QStringLiteral("v4l2:gone"));
    make().setEnabled(true);
    // Checked without spinning: with no camera in the list the switch falls back to off within the
    // call.
    EXPECT_FALSE(camera->enabled());
    EXPECT_FALSE(camera->ready());
    EXPECT_EQ(camera->message(), QStringLiteral("Keine Kamera gefunden. Anschließen und Liste aktualisieren."));
    EXPECT_EQ(camera->selectedID(), QString());
    EXPECT_EQ(defaults.value(QStringLiteral("selectedCamera")).toString(), QString());
}

TEST_F(CameraControllerTest, RefreshReplacesACameraThatIsGone)
{
    defaults.set(QStringLiteral("selectedCamera"), QStringLiteral("v4l2:gone"));
    make().refresh();
    EXPECT_EQ(camera->devices(), (QList<CameraDevice> { kFront, kDesk }));
    EXPECT_EQ(camera->selectedID(), kFront.id);
    EXPECT_EQ(defaults.value(QStringLiteral("selectedCamera")).toString(), kFront.id);

    defaults.set(QStringLiteral("selectedCamera"), kDesk.id);
    // A new controller on the same store. The chosen camera is still listed, so refresh keeps it,
    // although another one comes first.
    CameraController& again = make();
    again.refresh();
    EXPECT_EQ(again.selectedID(), kDesk.id);
}

TEST_F(CameraControllerTest, SwitchingOnStartsTheChosenCameraAndNamesIt)
{
    make().setQuality(QStringLiteral("1080"));
    // Nothing was chosen before, so this changes the choice, switches the camera on and raises the
    // startedBySelection flag.
    camera->select(kDesk.id);
    EXPECT_TRUE(camera->startedBySelection());
    ASSERT_TRUE(test::spinUntil([&] { return camera->ready(); }));
    EXPECT_TRUE(camera->enabled());
    EXPECT_EQ(camera->message(), kDesk.name);
    EXPECT_TRUE(backend->calls().contains(QStringLiteral("start:v4l2:desk:1080")));

    // The chosen camera again while it runs: nothing.
    const QStringList before = backend->calls();
    camera->select(kDesk.id);
    test::spin(20);
    // Comparing the whole log shows that the backend got no call at all, neither a stop nor
    // another start.
    EXPECT_EQ(backend->calls(), before);

    // Another camera while it runs: only the choice is stored; the observing view restarts.
    camera->setStartedBySelection(false);
    camera->select(kFront.id);
    test::spin(20);
    EXPECT_EQ(camera->selectedID(), kFront.id);
    EXPECT_EQ(defaults.value(QStringLiteral("selectedCamera")).toString(), kFront.id);
    EXPECT_FALSE(camera->startedBySelection());
    EXPECT_EQ(backend->calls(), before);

    camera->setEnabled(false);
    EXPECT_EQ(camera->message(), QStringLiteral("Kamera ausgeschaltet"));
    EXPECT_FALSE(camera->ready());
    // The off state is visible at once, but the backend hears of the stop later, hence the wait.
    ASSERT_TRUE(test::spinUntil([&] { return backend->calls().last() == QStringLiteral("stop"); }));
}

TEST_F(CameraControllerTest, SelectingTheChosenCameraWhileOffSwitchesOnWithoutTheFlag)
{
    // The camera is already the stored choice, so select changes nothing about it. The flag stays
    // down and only the switching on remains.
    defaults.set(QStringLiteral("selectedCamera"), kFront.id);
    make().select(kFront.id);
    EXPECT_FALSE(camera->startedBySelection());
    EXPECT_TRUE(test::spinUntil([&] { return camera->ready(); }));
}

TEST_F(CameraControllerTest, StartFailuresEndInTheirTexts)
{
    // An error from the backend is shown in its own words. A start that gives no error but does
    // not run either gets the general text.
    const struct {
        std::optional<Error> error;
        CameraBackend::StartResult result;
        QString message;
    } cases[] = {
        { Error { QStringLiteral("Camera"), 4, QStringLiteral("Die Kamera unterstützt die gewählte Auflösung nicht.") },
            CameraBackend::StartResult::notRunning,
            QStringLiteral("Die Kamera unterstützt die gewählte Auflösung nicht.") },
        { std::nullopt, CameraBackend::StartResult::notRunning,
            QStringLiteral("Kamera konnte nicht gestartet werden.") },
    };
    for (const auto& c : cases) {
        backend->startErrors = { c.error };
        backend->startResults = { c.result };
        make().setEnabled(true);
        ASSERT_TRUE(test::spinUntil([&] { return camera->message() == c.message; }));
        EXPECT_FALSE(camera->enabled());
        EXPECT_FALSE(camera->ready());
    }
}

TEST_F(CameraControllerTest, OnlyTheLatestSwitchIsPublished)
{
    // The first start fails with the text "alt", the second succeeds. Both reach the backend, but
    // the result of the first is out of date by then and may neither switch the camera off nor
    // show its text.
    backend->startErrors = { Error { QStringLiteral("Camera"), 1, QStringLiteral("alt") }, std::nullopt };
    make().setEnabled(true);
    camera->setEnabled(true);
    ASSERT_TRUE(test::spinUntil([&] { return backend->calls().count(QStringLiteral("start:v4l2:front:high")) == 2; }));
    ASSERT_TRUE(test::spinUntil([&] { return camera->ready(); }));
    // Leaves time for a late result of the first switch to do harm before the state is checked.
    test::spin(20);
    EXPECT_TRUE(camera->enabled());
    EXPECT_EQ(camera->message(), kFront.name);
}

TEST_F(CameraControllerTest, PermissionAnswersOfAnOldSwitchAreIgnored)
{
    permissions->camera = Status::notDetermined;
    // Holds the answer back until answerDeferred(), so the camera can be switched off while the
    // question is still open.
    permissions->deferAnswers = true;
    make().setEnabled(true);
    EXPECT_EQ(camera->message(), QStringLiteral("Kamerafreigabe ausstehend …"));
    // The app was brought to the front once for the permission question.
    EXPECT_EQ(activations, 1);
    camera->setEnabled(false);
    permissions->answerDeferred();
    test::spin(30);
    EXPECT_FALSE(camera->enabled());
    EXPECT_EQ(camera->message(), QStringLiteral("Kamera ausgeschaltet"));
    // Searches the joined log for a start of any camera at any quality: the late answer must not
    // lead to one.
    EXPECT_FALSE(backend->calls().join(' ').contains(QStringLiteral("start:")));
}

TEST_F(CameraControllerTest, RefusedCameraAccessIsExplained)
{
    const QString advice = QStringLiteral("In den Einstellungen des Desktops → Datenschutz → Kamera freigeben.");
    // A denial known beforehand ends the attempt within the call. A refusal given on asking
    // arrives through the event loop, so the second half waits, and its text differs.
    permissions->camera = Status::denied;
    make().setEnabled(true);
    EXPECT_FALSE(camera->enabled());
    EXPECT_EQ(camera->message(), QStringLiteral("Kamerazugriff fehlt. ") + advice);

    permissions->camera = Status::notDetermined;
    permissions->grantCamera = false;
    make().setEnabled(true);
    ASSERT_TRUE(test::spinUntil([&] { return !camera->enabled(); }));
    EXPECT_EQ(camera->message(), QStringLiteral("Kamerazugriff abgelehnt. ") + advice);
}

TEST_F(CameraControllerTest, RecordOnlyWhenReadyAndIdle)
{
    // The camera is not on yet, so record leaves even the idle message in place.
    make().record(QStringLiteral("mic"), true);
    EXPECT_FALSE(camera->recordingBusy());
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Kamera + ausgewähltes Mikrofon · ohne Lauftext und Menüs"));

    switchOn();
    camera->record(QStringLiteral("mic"), false); // the panel is cancelled
    EXPECT_FALSE(camera->recordingBusy());
    EXPECT_EQ(chooser.lastSaveType, platform::FileChooser::FileType::movie);
    // The suggested name carries a time ending in Z and has hyphens where a time would have
    // colons, for example Mirovane-2024-05-01T09-30-00Z.mov.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Mirovane-\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\dZ\\.mov$"))
                    .match(chooser.lastSuggestedName)
                    .hasMatch())
        << chooser.lastSuggestedName.toStdString();
    // A cancelled panel must not raise the busy flag even briefly; this counts changes, not just
    // the final state.
    EXPECT_EQ(busyChanges, 0);
}

// A second record while the save panel is open opens no second panel; the first panel's take
// is the one that is prepared.
TEST_F(CameraControllerTest, RecordWhileThePanelIsOpenIsRefused)
{
    make();
    switchOn();
    chooser.saveAddress = movies + QStringLiteral("/first.mov");
    // Runs while the first panel is open. The second record would get second.mov if it were let
    // through; the address is put back so that the first panel still returns first.mov.
    chooser.whileSavePanelOpen = [this] {
        chooser.saveAddress = movies + QStringLiteral("/second.mov");
        camera->record(QStringLiteral("mic"), false);
        chooser.saveAddress = movies + QStringLiteral("/first.mov");
    };
    camera->record(QStringLiteral("mic"), false);
    EXPECT_EQ(chooser.savePanels, 1);
    EXPECT_TRUE(camera->recordingBusy());
    ASSERT_TRUE(test::spinUntil([&] { return backend->calls().count(QStringLiteral("record:mic")) > 0; }));
    // Gives a wrongly accepted second take time to reach the backend before the count is checked.
    test::spin(20);
    EXPECT_EQ(backend->calls().count(QStringLiteral("record:mic")), 1);
    EXPECT_EQ(backend->lastRequest.path, movies + QStringLiteral("/first.mov"));
}

TEST_F(CameraControllerTest, ATakeRunsFromPreparingToSaved)
{
    make();
    switchOn();
    int finished = 0;
    prepare();
    EXPECT_TRUE(camera->recordingBusy());
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Aufnahme wird vorbereitet …"));
    camera->pauseRecording(); // only preparing: nothing
    EXPECT_FALSE(camera->recordingPaused());
    const QString path = backend->lastRequest.path;
    // An automatic take skips the panel and gets a name of its own in the Mirovane folder below
    // the movies folder.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/Mirovane/Mirovane-[0-9A-F-]{36}\\.mov$")).match(path).hasMatch())
        << path.toStdString();
    EXPECT_TRUE(path.startsWith(movies));
    EXPECT_EQ(backend->lastRequest.sound.format, QStringLiteral("aac"));

    // The camera cannot be switched off while a take is being prepared: the call only changes the
    // message, and the camera stays ready.
    camera->setEnabled(false);
    EXPECT_EQ(camera->message(), QStringLiteral("Kamerawechsel erst nach Abschluss der Aufnahme möglich."));
    EXPECT_TRUE(camera->ready());

    backend->reportStarted();
    ASSERT_TRUE(test::spinUntil([&] { return camera->recording(); }));
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Aufnahme läuft · H.264 · Auto-Bitrate"));
    // The same call toggles. Three calls in a row must reach the backend as pause, resume, pause
    // in that order, and the take is stopped while paused.
    camera->pauseRecording();
    EXPECT_TRUE(camera->recordingPaused());
    camera->pauseRecording();
    EXPECT_FALSE(camera->recordingPaused());
    camera->pauseRecording();
    ASSERT_TRUE(test::spinUntil(
        [&] { return backend->calls().filter(QRegularExpression(QStringLiteral("^(pause|resume)$"))).size() == 3; }));
    EXPECT_EQ(backend->calls().filter(QRegularExpression(QStringLiteral("^(pause|resume)$"))),
        (QStringList { QStringLiteral("pause"), QStringLiteral("resume"), QStringLiteral("pause") }));
    // Pausing does not touch the message; only the paused flag tells of it.
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Aufnahme läuft · H.264 · Auto-Bitrate"));
    // Set only now, because a finish callback already waiting when writing starts makes the
    // controller stop the take at once.
    camera->setRecordingFinished([&] { ++finished; });
    camera->stopRecording();
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Video wird fertiggeschrieben …"));
    ASSERT_TRUE(test::spinUntil([&] { return backend->calls().contains(QStringLiteral("stopRecording")); }));
    // The take stays busy after the stop, since the file is complete only when the backend reports
    // it finished.
    EXPECT_TRUE(camera->recordingBusy());

    // The final length comes from the backend at the end of the take.
    backend->seconds = 4.5;
    backend->reportFinished();
    ASSERT_TRUE(test::spinUntil([&] { return !camera->recordingBusy(); }));
    EXPECT_FALSE(camera->recording());
    EXPECT_FALSE(camera->recordingPaused());
    EXPECT_EQ(camera->recordedURL(), path);
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Gespeichert: ") + QFileInfo(path).fileName());
    EXPECT_DOUBLE_EQ(camera->recordingSeconds(), 4.5);
    EXPECT_EQ(finished, 1);
    // Up once when the take was prepared and down once when it was saved; start, pauses and stop
    // add no change.
    EXPECT_EQ(busyChanges, 2);
}

TEST_F(CameraControllerTest, FailedSetUpsAndWritesReportOnce)
{
    make();
    switchOn();
    int finished = 0;
    camera->setRecordingFinished([&] { ++finished; });
    // Makes the set-up itself fail, so writing never starts. The error text is shown without the
    // prefix that failed writes get.
    backend->recordingError = Error { QStringLiteral("Recording"), 6, QStringLiteral("Codec geht nicht.") };
    camera->record(QStringLiteral("mic"), true);
    ASSERT_TRUE(test::spinUntil([&] { return !camera->recordingBusy(); }));
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Codec geht nicht."));
    EXPECT_EQ(finished, 1);

    backend->recordingError.reset();
    // A callback is set anew for the second take, so the count goes from 1 to 2 if it runs exactly
    // once.
    camera->setRecordingFinished([&] { ++finished; });
    startWriting();
    // Waiting to quit while writing starts: stopped at once.
    ASSERT_TRUE(test::spinUntil([&] { return backend->calls().contains(QStringLiteral("stopRecording")); }));
    // This error lacks the cut-off code, so no file is offered as a recording, in contrast to a
    // full disk.
    backend->reportFinished(
        Error { QStringLiteral("Recording"), 0, QStringLiteral("Die Datei konnte nicht geschrieben werden.") });
    ASSERT_TRUE(test::spinUntil([&] { return !camera->recordingBusy(); }));
    EXPECT_EQ(camera->recordingMessage(),
        QStringLiteral("Aufnahme fehlgeschlagen: Die Datei konnte nicht geschrieben werden."));
    EXPECT_EQ(camera->recordedURL(), QString());
    EXPECT_EQ(finished, 2);
}

TEST_F(CameraControllerTest, RefusedMicrophoneEndsTheAttempt)
{
    make();
    switchOn();
    // Changed after switching on, so the refusal concerns only the microphone. The attempt still
    // ends through the callback, and whoever waits for it is released.
    permissions->microphone = Status::notDetermined;
    permissions->grantMicrophone = false;
    int finished = 0;
    camera->setRecordingFinished([&] { ++finished; });
    camera->record(QStringLiteral("mic"), true);
    ASSERT_TRUE(test::spinUntil([&] { return !camera->recordingBusy(); }));
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Mikrofonzugriff fehlt."));
    EXPECT_EQ(finished, 1);
}

TEST_F(CameraControllerTest, ResultsOfACancelledAttemptChangeNothing)
{
    make();
    switchOn();
    int finished = 0;

    // Refused after the cancel.
    permissions->microphone = Status::notDetermined;
    permissions->grantMicrophone = false;
    permissions->deferAnswers = true;
    camera->record(QStringLiteral("mic"), true);
    // Stays at zero through all three parts: neither the cancel nor the late results may run this
    // callback.
    camera->setRecordingFinished([&] { ++finished; });
    // Takes effect within the call, while the permission answer is still outstanding. That answer
    // must then change neither message nor state.
    camera->cancelRecordingPreparation();
    EXPECT_FALSE(camera->recordingBusy());
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Aufnahmevorbereitung abgebrochen"));
    permissions->answerDeferred();
    test::spin(30);
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Aufnahmevorbereitung abgebrochen"));
    EXPECT_EQ(finished, 0);

    // Failed set-up after the cancel.
    permissions->microphone = Status::authorized;
    // Holds the set-up inside the backend, so the cancel comes before its result. releaseSetUp()
    // then lets the failure through, and its text must not replace the message about the cancel.
    backend->holdSetUp = true;
    backend->recordingError = Error { QStringLiteral("Recording"), 1, QStringLiteral("Mikro weg.") };
    camera->record(QStringLiteral("mic"), true);
    test::spin(20);
    camera->cancelRecordingPreparation();
    backend->releaseSetUp();
    ASSERT_TRUE(test::spinUntil([&] { return backend->calls().contains(QStringLiteral("record:mic")); }));
    test::spin(30);
    EXPECT_FALSE(camera->recordingBusy());
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Aufnahmevorbereitung abgebrochen"));
    EXPECT_EQ(finished, 0);

    // Writing started after the cancel: stopped, its file removed, never a recording.
    backend->recordingError.reset();
    camera->record(QStringLiteral("mic"), true);
    test::spin(20);
    camera->cancelRecordingPreparation();
    backend->releaseSetUp();
    // The second attempt left the first entry in the log. The one refused by the permission never
    // got that far, so this take brings the count to 2.
    ASSERT_TRUE(test::spinUntil([&] { return backend->calls().count(QStringLiteral("record:mic")) == 2; }));
    const QString path = backend->lastRequest.path;
    // The file exists before writing is reported, which makes its later removal a real check.
    EXPECT_TRUE(QFile::exists(path));
    int recordingChanges = 0;
    // Catches even a short switch to recording and back, which a look at the final state would
    // miss.
    QObject::connect(camera.get(), &CameraController::recordingChanged, [&] { ++recordingChanges; });
    backend->reportStarted();
    ASSERT_TRUE(test::spinUntil([&] { return backend->calls().contains(QStringLiteral("stopRecording")); }));
    backend->reportFinished();
    ASSERT_TRUE(test::spinUntil([&] { return !QFile::exists(path); }));
    test::spin(20);
    EXPECT_EQ(recordingChanges, 0);
    EXPECT_EQ(camera->recordedURL(), QString());
    EXPECT_EQ(camera->recordingMessage(), QStringLiteral("Aufnahmevorbereitung abgebrochen"));
    EXPECT_EQ(finished, 0);
}

TEST_F(CameraControllerTest, LatencyTakenAtRecordShiftsTheFinishedMovie)
{
    backend->movieBytes = smallMovie();
    // Has to be set before the take starts: the value at record counts, here 100 ms, which is the
    // 0.1 s given to patch below.
    make().setCameraLatencyMs(100);
    switchOn();
    startWriting();
    camera->setCameraLatencyMs(0); // too late for this take
    camera->stopRecording();
    backend->reportFinished();
    ASSERT_TRUE(test::spinUntil([&] { return !camera->recordingBusy(); }));
    EXPECT_EQ(
        camera->recordingMessage(), QStringLiteral("Gespeichert: ") + QFileInfo(camera->recordedURL()).fileName());
    QFile file(camera->recordedURL());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Skips the 12 bytes of "ftyp", because patch gets the movie atom alone and changes it in
    // place. The file on disk must equal that result from there on.
    QByteArray shifted = backend->movieBytes.mid(12);
    VideoLatencyShift::patch(shifted, 0.1);
    EXPECT_EQ(file.readAll().mid(12), shifted);
}

// A full disk cuts the take off; the part written so far stays playable, so it is kept, named,
// and shifted like a finished take.
TEST_F(CameraControllerTest, ATakeCutOffByAFullDiskKeepsWhatWasWritten)
{
    backend->movieBytes = smallMovie();
    make().setCameraLatencyMs(100);
    switchOn();
    startWriting();
    // The backend ends the take by itself, without a stop. The cut-off code is what makes the
    // controller keep the file, although this is an error.
    backend->reportFinished(Error { QStringLiteral("Recording"), platform::kRecordingCutOffCode,
        QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.") });
    ASSERT_TRUE(test::spinUntil([&] { return !camera->recordingBusy(); }));
    const QString path = backend->lastRequest.path;
    EXPECT_EQ(camera->recordedURL(), path);
    EXPECT_EQ(camera->recordingMessage(),
        QStringLiteral("Aufnahme fehlgeschlagen: Auf dem Datenträger ist kein Platz mehr frei. Das Video bis dahin "
                       "wurde als ")
            + QFileInfo(path).fileName() + QStringLiteral(" gesichert."));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray shifted = backend->movieBytes.mid(12);
    VideoLatencyShift::patch(shifted, 0.1);
    // Equal bytes show that the 100 ms were applied to the partial file as well, not just that the
    // file was kept.
    EXPECT_EQ(file.readAll().mid(12), shifted);
}

TEST_F(CameraControllerTest, AMovieThatCannotBeShiftedIsKeptWithANote)
{
    // These bytes contain no movie atom, so the shift fails. The take itself succeeded, so it is
    // still reported as saved, with the file in place and a note added.
    backend->movieBytes = "not a movie";
    make().setCameraLatencyMs(40);
    switchOn();
    startWriting();
    camera->stopRecording();
    backend->reportFinished();
    ASSERT_TRUE(test::spinUntil([&] { return !camera->recordingBusy(); }));
    EXPECT_EQ(camera->recordingMessage(),
        QStringLiteral("Gespeichert: ") + QFileInfo(camera->recordedURL()).fileName()
            + QStringLiteral(" · Bildverzögerung nicht ausgeglichen"));
    EXPECT_TRUE(QFile::exists(camera->recordedURL()));
}

TEST_F(CameraControllerTest, FramesReachTheMainThreadNewestFirst)
{
    make();
    int arrivals = 0;
    QObject::connect(&camera->frames(), &CameraFrameSource::frameArrived, [&] { ++arrivals; });
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // Both frames are pushed before the event loop runs, so they are waiting together when the
    // main thread gets its turn.
    backend->pushFrame(red);
    backend->pushFrame(blue);
    ASSERT_TRUE(test::spinUntil([&] { return arrivals > 0; }));
    test::spin(10);
    // One signal for two frames: the older one is dropped, and the frame that can be read is the
    // blue 8 by 8 image.
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(camera->frames().frame(), blue);
}

} // namespace
} // namespace mirovane
