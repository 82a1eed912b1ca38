/*
 * Runs the audio recorder through whole takes, from the save panel and the microphone permission
 * to the finished file. Source, permissions, chooser, defaults and clock are fakes, while the
 * folders and WAV files are real, so tests can check file sizes byte by byte. A test first sets
 * the fixture's members, then calls make to build a recorder from them, starts it and pushes
 * buffers through the source. Results arrive later through the event loop, so tests spin until the
 * recorder is no longer busy before they look at message, file and finished count.
 */
#include "capture/audio_only_capture_recorder.h"
#include "fakes/fake_defaults.h"
#include "fakes/fake_file_chooser.h"
#include "fakes/fake_media_permissions.h"
#include "fakes/fake_recording_source.h"
#include "platform/paths/app_paths.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace mirovane;

namespace {

using Source = test::FakeRecordingSource;
using Status = platform::MediaPermissions::Status;

const QString kPreparing = QStringLiteral("Tonaufnahme wird vorbereitet …");
const QString kSaving = QStringLiteral("Tonaufnahme wird gespeichert …");
const QString kSaved = QStringLiteral("Tonaufnahme gespeichert");
// This text and the next begin with a blank because they are appended to the sentence that names
// the failure.
const QString kKept = QStringLiteral(" Die WAV-Zwischenaufnahme bleibt zur Wiederherstellung erhalten.");
const QString kSalvaged = QStringLiteral(" Bisheriger Ton wurde als WAV gesichert.");

// The display name is built from the id, so usb becomes "usb microphone", the name the message
// about a lost microphone has to show.
platform::AudioInputDevice device(const QString& id)
{
    return { id, id + QStringLiteral(" microphone"), { { 8000.0, 96000.0 } }, { 16, 32 } };
}

// Holds the fakes, the recorder and a log of what it reported. Changes to the encoder list or the
// stored choices belong before make, which hands them to the recorder.
class AudioOnlyCaptureRecorderTest : public ::testing::Test {
protected:
    AudioOnlyCaptureRecorderTest()
    {
        // Points private temporary folders at this test's own directory, where workingFolders
        // looks for them.
        qputenv("TMPDIR", temp.toLocal8Bit());
        source->devices = { device(QStringLiteral("usb")), device(QStringLiteral("built-in")) };
        source->defaultDevice = device(QStringLiteral("built-in"));
        chooser->saveAddress = targets + QStringLiteral("/take.wav");
    }
    ~AudioOnlyCaptureRecorderTest() override
    {
        // Destroyed by hand while the environment variable is still set and the message list still
        // exists. The list is declared after the recorder, so it would otherwise be gone first.
        recorder.reset();
        qunsetenv("TMPDIR");
    }

    // Builds a recorder from the present state of the fixture. A second call replaces the earlier
    // recorder, which is destroyed once the new one has been constructed.
    AudioOnlyCaptureRecorder& make()
    {
        AudioOnlyCaptureRecorder::Services services;
        services.source = source;
        services.permissions = permissions;
        services.chooser = chooser;
        services.defaults = &defaults;
        services.files.makePrivateFolder = &platform::AppPaths::makePrivateTempFolder;
        services.files.encoderPaths = encoders;
        // The clock is atomic, so it can be read from another thread while a test moves it on.
        services.uptime = [this] { return clock.load(); };
        recorder = std::make_unique<AudioOnlyCaptureRecorder>(std::move(services));
        // The recorder is also the context object, so the connection ends together with it.
        QObject::connect(recorder.get(), &AudioOnlyRecorder::messageChanged, recorder.get(),
            [this] { messages.append(recorder->message()); });
        recorder->setFinished([this] { noteFinished(); });
        return *recorder;
    }

    // Samples the state inside the callback itself. Checking after the wait could not show whether
    // the recorder was already idle when it reported the end.
    void noteFinished()
    {
        ++finishedCalls;
        finishedOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        finishedWhenIdle = !recorder->busy() && !recorder->recording() && !recorder->paused() && !recorder->finishing();
    }

    // Starts and waits until the recording runs.
    void startRecording(const QString& microphone = QString(), int rate = 48000, int channels = 1)
    {
        recorder->start(microphone, rate, channels);
        // Also stops waiting when the recorder goes idle, so a failed set-up ends at once and the
        // next line prints its message. A failed ASSERT here leaves this helper, not the calling
        // test.
        ASSERT_TRUE(test::spinUntil([this] { return recorder->recording() || !recorder->busy(); }));
        ASSERT_TRUE(recorder->recording()) << recorder->message().toStdString();
    }

    void waitUntilIdle()
    {
        ASSERT_TRUE(test::spinUntil([this] { return !recorder->busy(); })) << recorder->message().toStdString();
    }

    // A constant level, not a wave; just the length matters. tone(4410, 2) holds 8820 samples,
    // which is 0.1 s of stereo at 44100.
    static std::vector<float> tone(int frames, int channels = 1)
    {
        return std::vector<float>(size_t(frames * channels), 0.25f);
    }

    // Lists the recorder's private folders. None left means the take was saved and cleaned up; one
    // left means the working WAV was kept.
    QStringList workingFolders() const
    {
        return QDir(temp).entryList({ QStringLiteral("Mirovane-Audio-*") }, QDir::Dirs);
    }

    QString temp = test::makeTempDir(QStringLiteral("tmp"));
    QString targets = test::makeTempDir(QStringLiteral("targets"));
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<test::FakeMediaPermissions> permissions = std::make_shared<test::FakeMediaPermissions>();
    std::shared_ptr<test::FakeFileChooser> chooser = std::make_shared<test::FakeFileChooser>();
    test::FakeDefaults defaults;
    // No encoder exists at this path, so MP3 is unavailable unless a test puts another path here
    // before make.
    QStringList encoders { QStringLiteral("/nonexistent/ffmpeg") };
    // Stands still unless a test advances it.
    std::atomic<double> clock = 100.0;
    std::unique_ptr<AudioOnlyCaptureRecorder> recorder;
    QStringList messages;
    int finishedCalls = 0;
    bool finishedOnMain = false;
    bool finishedWhenIdle = false;
};

} // namespace

TEST_F(AudioOnlyCaptureRecorderTest, ReadsItsChoicesOnceAndStoresEverySet)
{
    defaults.set(QStringLiteral("audioOnlyFormat"), QStringLiteral("flac"));
    defaults.set(QStringLiteral("audioOnlyBitrate"), 320);
    // Stored as text, not as a number, so it is not taken and the depth reads as 16, although 24
    // itself is a depth the recorder accepts.
    defaults.set(QStringLiteral("audioOnlyBitDepth"), QStringLiteral("24"));
    make();
    EXPECT_EQ(recorder->format(), QStringLiteral("flac"));
    EXPECT_EQ(recorder->bitrate(), 320);
    EXPECT_EQ(recorder->bitDepth(), 16);
    // Each setter has to reach the defaults as well as the recorder, so both are checked
    // afterwards.
    recorder->setFormat(QStringLiteral("mp3"));
    recorder->setBitrate(128);
    recorder->setBitDepth(32);
    EXPECT_EQ(defaults.value(QStringLiteral("audioOnlyFormat")).toString(), QStringLiteral("mp3"));
    EXPECT_EQ(defaults.value(QStringLiteral("audioOnlyBitrate")).toInt(), 128);
    EXPECT_EQ(defaults.value(QStringLiteral("audioOnlyBitDepth")).toInt(), 32);
    EXPECT_EQ(recorder->bitDepth(), 32);
}

TEST_F(AudioOnlyCaptureRecorderTest, RecordsPausesResumesAndSaves)
{
    make();
    recorder->setBitDepth(24);
    startRecording(QStringLiteral("usb"), 44100, 2);
    EXPECT_EQ(source->lastDeviceId(), QStringLiteral("usb"));
    EXPECT_EQ(source->lastSampleRate(), 44100);
    EXPECT_EQ(source->lastChannels(), 2);
    EXPECT_EQ(chooser->lastSaveType, platform::FileChooser::FileType::wavAudio);
    EXPECT_EQ(chooser->lastSuggestedName, QStringLiteral("Mirovane-Audio.wav"));
    ASSERT_EQ(workingFolders().size(), 1);
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(temp + QLatin1Char('/') + workingFolders().first()).constData(), &info), 0);
    // The unfinished sound may be read by its owner alone: no permission bits for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_TRUE(source->deliver(tone(4410, 2)));
    recorder->togglePause();
    // Lets the event loop run so that the pause is in effect before the next buffer; the same is
    // done after resuming.
    test::spin(5);
    // Dropped: the file leaves the paused time out.
    ASSERT_TRUE(source->deliver(tone(44100, 2)));
    recorder->togglePause();
    test::spin(5);
    ASSERT_TRUE(source->deliver(tone(4410, 2)));
    recorder->stop();
    // Stop switches from recording to finishing at once; writing the target file goes on
    // afterwards.
    EXPECT_TRUE(recorder->finishing());
    EXPECT_FALSE(recorder->recording());
    waitUntilIdle();

    // The first running message names the format, the one after a pause does not.
    EXPECT_EQ(messages,
        (QStringList { kPreparing, QStringLiteral("Tonaufnahme läuft · WAV"), QStringLiteral("Tonaufnahme pausiert"),
            QStringLiteral("Tonaufnahme läuft"), kSaving, kSaved }));
    // Two buffers of 4410 frames at 44100 make 0.2 s. The 44100 frames delivered during the pause
    // would have added a whole second.
    EXPECT_DOUBLE_EQ(recorder->seconds(), 0.2);
    EXPECT_EQ(recorder->recordedURL(), chooser->saveAddress);
    // A 44-byte header, then 8820 frames of 6 bytes each: two channels of 3 bytes at 24 bits.
    EXPECT_EQ(QFileInfo(chooser->saveAddress).size(), 44 + 8820 * 6);
    EXPECT_TRUE(workingFolders().isEmpty());
    EXPECT_FALSE(source->isRunning());
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_TRUE(finishedOnMain);
    EXPECT_TRUE(finishedWhenIdle);
}

TEST_F(AudioOnlyCaptureRecorderTest, PublishesTheLengthAtMostFiveTimesASecond)
{
    make();
    startRecording();
    QList<double> published;
    QObject::connect(recorder.get(), &AudioOnlyRecorder::secondsChanged, recorder.get(),
        [&] { published.append(recorder->seconds()); });
    // Each round adds 6000 frames, 0.125 s at 48000, and moves the clock by the same amount. After
    // one step less than 0.2 s has passed and nothing is published; after two it is 0.25 s, so
    // every second buffer reports.
    for (int i = 0; i < 6; ++i) {
        // Binary fractions, so that the clock adds up exactly.
        clock = clock + 0.125;
        ASSERT_TRUE(source->deliver(tone(6000)));
    }
    // The result is not checked, because the comparison below fails anyway and shows which values
    // did arrive.
    test::spinUntil([&] { return published.size() >= 3; }, 1000);
    EXPECT_EQ(published, (QList<double> { 0.25, 0.5, 0.75 }));
    recorder->stop();
    waitUntilIdle();
}

TEST_F(AudioOnlyCaptureRecorderTest, NormalizesTheFormatForThePanelAndTheFile)
{
    // An unknown format that would also change the path if it were pasted into a file name. Panel,
    // message and file use WAV instead.
    defaults.set(QStringLiteral("audioOnlyFormat"), QStringLiteral("../x"));
    make();
    startRecording();
    EXPECT_EQ(chooser->lastSuggestedName, QStringLiteral("Mirovane-Audio.wav"));
    EXPECT_EQ(messages.last(), QStringLiteral("Tonaufnahme läuft · WAV"));
    // The stored choice is reported as it stands; WAV replaces it just where the format is used.
    EXPECT_EQ(recorder->format(), QStringLiteral("../x"));
    recorder->stop();
    waitUntilIdle();
}

TEST_F(AudioOnlyCaptureRecorderTest, WithoutAnEncoderMp3IsRefusedBeforeThePanel)
{
    defaults.set(QStringLiteral("audioOnlyFormat"), QStringLiteral("mp3"));
    make();
    recorder->start(QString(), 48000, 1);
    EXPECT_EQ(
        recorder->message(), QStringLiteral("MP3-Encoder fehlt (FFmpeg mit libmp3lame). WAV ist weiterhin verfügbar."));
    // No save type was recorded, so no panel was opened. The refusal comes before an attempt
    // begins, which is why the finished callback does not run either.
    EXPECT_FALSE(chooser->lastSaveType);
    EXPECT_FALSE(recorder->busy());
    EXPECT_EQ(finishedCalls, 0);
}

TEST_F(AudioOnlyCaptureRecorderTest, ACancelledPanelChangesNothing)
{
    make();
    // An empty address is the chooser's answer for a cancelled panel.
    chooser->saveAddress.clear();
    recorder->start(QString(), 48000, 1);
    // Gives a start that was wrongly carried on time to show itself.
    test::spin(5);
    EXPECT_FALSE(recorder->busy());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(source->starts(), 0);
}

TEST_F(AudioOnlyCaptureRecorderTest, StartWhileBusyDoesNothing)
{
    make();
    startRecording();
    recorder->start(QStringLiteral("usb"), 16000, 2);
    recorder->stop();
    // The earlier extra start met a running take; this one meets the take while it is being saved.
    recorder->start(QStringLiteral("usb"), 16000, 2);
    waitUntilIdle();
    EXPECT_EQ(source->starts(), 1);
}

// A remote's or a key's start while "Speichern unter" is open opens no second panel, and the
// take the first panel begins is the one that runs and is saved.
TEST_F(AudioOnlyCaptureRecorderTest, StartWhileThePanelIsOpenIsRefused)
{
    make();
    const QString first = chooser->saveAddress;
    // Runs while the first panel is open. The address is changed for the inner start, so a second
    // take would leave second.wav behind, and is put back for the outer panel.
    chooser->whileSavePanelOpen = [this] {
        chooser->saveAddress = targets + QStringLiteral("/second.wav");
        recorder->start(QStringLiteral("usb"), 16000, 2);
        chooser->saveAddress = targets + QStringLiteral("/take.wav");
    };
    startRecording();
    EXPECT_EQ(chooser->savePanels, 1);
    ASSERT_TRUE(source->deliver(tone(4800)));
    recorder->start(QStringLiteral("usb"), 16000, 2);
    EXPECT_EQ(chooser->savePanels, 1);
    recorder->stop();
    waitUntilIdle();
    EXPECT_EQ(recorder->message(), kSaved);
    EXPECT_EQ(recorder->recordedURL(), first);
    EXPECT_EQ(source->starts(), 1);
    // The refused starts asked for two channels, so one channel shows that the first request's
    // settings were used.
    EXPECT_EQ(source->lastChannels(), 1);
    EXPECT_FALSE(QFileInfo::exists(targets + QStringLiteral("/second.wav")));
    // 4800 mono frames of 2 bytes at the default 16 bits, after the 44-byte header.
    EXPECT_EQ(QFileInfo(first).size(), 44 + 4800 * 2);
}

// One way for a start to fail after the panel, with the message it has to end in.
struct SetUpFailure {
    // Becomes part of the test's name, so it must be unique and made of characters GoogleTest
    // allows there.
    const char* name;
    Status permission;
    // Empty selects the default microphone.
    QString microphone;
    Source::StartResult startResult;
    int channels;
    QString message;
};

class AudioOnlyCaptureRecorderFailure : public AudioOnlyCaptureRecorderTest,
                                        public ::testing::WithParamInterface<SetUpFailure> { };

TEST_P(AudioOnlyCaptureRecorderFailure, EndsInIdleWithTheMessage)
{
    // Permission and start result are set before the start, since set-up meets them on the way to
    // recording.
    const SetUpFailure c = GetParam();
    permissions->microphone = c.permission;
    source->startResult = c.startResult;
    make();
    recorder->start(c.microphone, 48000, c.channels);
    waitUntilIdle();
    EXPECT_EQ(recorder->message(), c.message);
    EXPECT_TRUE(recorder->recordedURL().isEmpty());
    EXPECT_FALSE(recorder->recording());
    EXPECT_FALSE(source->isRunning());
    // Unlike a missing encoder, these failures end an attempt that had begun, so the end is
    // reported, and reported once.
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_TRUE(finishedWhenIdle);
}

// Each row breaks one step and leaves the others able to succeed, which ties the message to that
// step. "gone" matches neither device of the fixture, and zero channels give no file that could be
// written.
INSTANTIATE_TEST_SUITE_P(SetUp, AudioOnlyCaptureRecorderFailure,
    ::testing::Values(SetUpFailure { "denied", Status::denied, {}, Source::StartResult::started, 1,
                          QStringLiteral("Mikrofonzugriff fehlt.") },
        SetUpFailure { "unknownMicrophone", Status::authorized, QStringLiteral("gone"), Source::StartResult::started, 1,
            QStringLiteral("Das ausgewählte Mikrofon ist nicht verfügbar.") },
        SetUpFailure { "cannotOpen", Status::authorized, {}, Source::StartResult::cannotOpen, 1,
            QStringLiteral("Mikrofon kann für die Tonaufnahme nicht geöffnet werden.") },
        SetUpFailure { "cannotStart", Status::authorized, {}, Source::StartResult::cannotStart, 1,
            QStringLiteral("Tonaufnahme konnte nicht gestartet werden.") },
        SetUpFailure { "noChannels", Status::authorized, {}, Source::StartResult::started, 0,
            QStringLiteral("Audiodatei ist nicht beschreibbar.") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioOnlyCaptureRecorderTest, WithoutADefaultMicrophoneNothingIsAvailable)
{
    // An empty id asks for the default device. Without one, the message is the same as for an
    // unknown id.
    source->defaultDevice.reset();
    make();
    recorder->start(QString(), 48000, 1);
    waitUntilIdle();
    EXPECT_EQ(recorder->message(), QStringLiteral("Das ausgewählte Mikrofon ist nicht verfügbar."));
}

TEST_F(AudioOnlyCaptureRecorderTest, StopDuringThePermissionPromptEndsThePreparation)
{
    permissions->microphone = Status::notDetermined;
    // Holds the answer back until answerDeferred, so the recorder stays in preparation while the
    // test acts.
    permissions->deferAnswers = true;
    make();
    recorder->start(QString(), 48000, 1);
    test::spin(5);
    EXPECT_TRUE(recorder->busy());
    recorder->stop();
    waitUntilIdle();
    EXPECT_EQ(recorder->message(), QStringLiteral("Vorbereitung abgebrochen"));
    // The answer comes after the attempt has ended. It must not start the source, change the
    // message or report a second end.
    permissions->answerDeferred();
    test::spin(20);
    EXPECT_EQ(recorder->message(), QStringLiteral("Vorbereitung abgebrochen"));
    EXPECT_EQ(source->starts(), 0);
    EXPECT_FALSE(recorder->busy());
    EXPECT_EQ(finishedCalls, 1);
}

TEST_F(AudioOnlyCaptureRecorderTest, AGrantedPromptGoesOnToRecord)
{
    permissions->microphone = Status::notDetermined;
    permissions->deferAnswers = true;
    make();
    recorder->start(QString(), 48000, 1);
    test::spin(5);
    // The held-back answer alone carries the start on; the recorder is not started again.
    permissions->answerDeferred();
    ASSERT_TRUE(test::spinUntil([this] { return recorder->recording(); }));
    recorder->stop();
    waitUntilIdle();
}

TEST_F(AudioOnlyCaptureRecorderTest, PauseBeforeTheSessionRunsOrWhileSavingDoesNothing)
{
    permissions->microphone = Status::notDetermined;
    permissions->deferAnswers = true;
    make();
    recorder->start(QString(), 48000, 1);
    // The session does not run yet, so the pause is dropped, not saved up for later.
    recorder->togglePause();
    EXPECT_FALSE(recorder->paused());
    permissions->answerDeferred();
    ASSERT_TRUE(test::spinUntil([this] { return recorder->recording(); }));
    ASSERT_TRUE(source->deliver(tone(480)));
    recorder->stop();
    // Stop has already begun the saving, so this pause must neither show nor keep the file from
    // being finished.
    recorder->togglePause();
    EXPECT_FALSE(recorder->paused());
    waitUntilIdle();
    EXPECT_EQ(recorder->message(), kSaved);
}

TEST_F(AudioOnlyCaptureRecorderTest, StopBeforeAnyBufferKeepsTheEmptyWav)
{
    make();
    startRecording();
    recorder->stop();
    waitUntilIdle();
    EXPECT_EQ(recorder->message(), QStringLiteral("Die Aufnahme enthält keine Audiodaten.") + kKept);
    ASSERT_FALSE(recorder->recordedURL().isEmpty());
    // The address leads to the working file, because nothing was written to the chosen place.
    EXPECT_TRUE(recorder->recordedURL().endsWith(QStringLiteral("/recording.wav")));
    // The header alone, with no sound after it.
    EXPECT_EQ(QFileInfo(recorder->recordedURL()).size(), 44);
    EXPECT_FALSE(QFileInfo::exists(chooser->saveAddress));
    EXPECT_EQ(finishedCalls, 1);
}

TEST_F(AudioOnlyCaptureRecorderTest, ACaptureFailureSalvagesTheSoundSoFar)
{
    make();
    startRecording();
    ASSERT_TRUE(source->deliver(tone(4800)));
    ASSERT_TRUE(source->failReading());
    waitUntilIdle();
    EXPECT_EQ(recorder->message(), QStringLiteral("Mikrofondaten konnten nicht gelesen werden.") + kSalvaged);
    // 4800 frames of 2 bytes make 9600. What arrived before the failure is kept in the working
    // WAV.
    EXPECT_EQ(QFileInfo(recorder->recordedURL()).size(), 44 + 9600);
    EXPECT_FALSE(QFileInfo::exists(chooser->saveAddress));
    // The folder stays because it holds the salvaged file; deleting it would lose the recording.
    EXPECT_EQ(workingFolders().size(), 1);
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_TRUE(finishedWhenIdle);
    // Stopping afterwards finds nothing busy.
    recorder->stop();
    // Time for a second end report to arrive, if the late stop had caused one.
    test::spin(10);
    EXPECT_EQ(finishedCalls, 1);
}

// An unplugged microphone ends the take with what it recorded, saved at the chosen place, and
// says which microphone went; paused or not.
TEST_F(AudioOnlyCaptureRecorderTest, ALostMicrophoneEndsTheTakeAndNamesIt)
{
    for (const bool paused : { false, true }) {
        SCOPED_TRACE(paused ? "paused" : "running");
        // Each round gets a new recorder, but files, fakes and counters are shared.
        make();
        startRecording(QStringLiteral("usb"));
        ASSERT_TRUE(source->deliver(tone(4800)));
        if (paused)
            recorder->togglePause();
        ASSERT_TRUE(source->loseDevice());
        waitUntilIdle();
        EXPECT_EQ(recorder->message(),
            QStringLiteral("Das Mikrofon „usb microphone“ ist nicht mehr verfügbar. Die Tonaufnahme bis dahin wurde "
                           "gespeichert."));
        EXPECT_EQ(recorder->recordedURL(), chooser->saveAddress);
        // Both rounds save to the same address. In the second one a shorter file from the first
        // round, 44 + 960 bytes, is already there, so this size also shows that it was replaced.
        EXPECT_EQ(QFileInfo(chooser->saveAddress).size(), 44 + 9600);
        EXPECT_TRUE(workingFolders().isEmpty());
        EXPECT_EQ(finishedCalls, 1);
        EXPECT_FALSE(recorder->paused());
        // The next take is an ordinary one again.
        startRecording(QStringLiteral("usb"));
        ASSERT_TRUE(source->deliver(tone(480)));
        recorder->stop();
        waitUntilIdle();
        EXPECT_EQ(recorder->message(), kSaved);
        // The counter belongs to the fixture, so it is cleared for the round with the pause.
        finishedCalls = 0;
    }
}

TEST_F(AudioOnlyCaptureRecorderTest, AnUnexpectedFormatIsACaptureFailure)
{
    // The recording asks for 48000 by default, so buffers at 44100 do not match.
    source->deliveredFormat = platform::RecordingSource::Format { 44100, 1, 32, true, true };
    make();
    startRecording();
    ASSERT_TRUE(source->deliver(tone(480)));
    waitUntilIdle();
    EXPECT_EQ(recorder->message(), QStringLiteral("Das Mikrofon liefert ein unerwartetes Audioformat.") + kSalvaged);
    // The buffer in the wrong format is not written, which leaves just the header.
    EXPECT_EQ(QFileInfo(recorder->recordedURL()).size(), 44);
}

TEST_F(AudioOnlyCaptureRecorderTest, APartialFrameIsAReadFailure)
{
    make();
    startRecording(QString(), 48000, 2);
    // One stereo frame of 32-bit floats takes 8 bytes, so 12 bytes are one and a half frames. The
    // recorder reports a read failure for this instead of keeping the whole frame.
    ASSERT_TRUE(source->deliverBytes(QByteArray(12, '\0')));
    waitUntilIdle();
    EXPECT_EQ(recorder->message(), QStringLiteral("Mikrofondaten konnten nicht gelesen werden.") + kSalvaged);
}

TEST_F(AudioOnlyCaptureRecorderTest, ACaptureFailureRacingAStopEndsTheAttemptOnce)
{
    make();
    startRecording();
    ASSERT_TRUE(source->deliver(tone(4800)));
    // The failure has been handled on the queue; its report has not reached the main thread yet.
    ASSERT_TRUE(source->failReading());
    // Stop meets an attempt that has already failed. The failure decides the outcome: the sound is
    // salvaged in the working folder and not saved at the chosen place.
    recorder->stop();
    waitUntilIdle();
    // Leaves time for the second of the two endings to arrive, so that the count below would catch
    // it.
    test::spin(20);
    EXPECT_EQ(recorder->message(), QStringLiteral("Mikrofondaten konnten nicht gelesen werden.") + kSalvaged);
    EXPECT_TRUE(recorder->recordedURL().endsWith(QStringLiteral("/recording.wav")));
    EXPECT_EQ(QFileInfo(recorder->recordedURL()).size(), 44 + 9600);
    EXPECT_EQ(finishedCalls, 1);
}

TEST_F(AudioOnlyCaptureRecorderTest, StopTwiceSavesOnce)
{
    make();
    startRecording();
    ASSERT_TRUE(source->deliver(tone(480)));
    recorder->stop();
    // The first stop has already begun the saving, so this one must add neither a message nor a
    // second end.
    recorder->stop();
    waitUntilIdle();
    test::spin(20);
    EXPECT_EQ(messages.count(kSaving), 1);
    EXPECT_EQ(messages.count(kSaved), 1);
    EXPECT_EQ(finishedCalls, 1);
}

TEST_F(AudioOnlyCaptureRecorderTest, AFailedSaveKeepsTheWorkingWav)
{
    make();
    // A folder at the target address makes writing a file there fail.
    ASSERT_TRUE(QDir().mkpath(chooser->saveAddress));
    startRecording();
    ASSERT_TRUE(source->deliver(tone(480)));
    recorder->stop();
    waitUntilIdle();
    EXPECT_TRUE(recorder->message().endsWith(kKept)) << recorder->message().toStdString();
    // 480 frames of 2 bytes after the header. The address now leads to the working WAV, the one
    // copy there is.
    EXPECT_EQ(QFileInfo(recorder->recordedURL()).size(), 44 + 960);
    EXPECT_EQ(workingFolders().size(), 1);
}

TEST_F(AudioOnlyCaptureRecorderTest, RecordsAnMp3ThroughTheEncoder)
{
    const QString tools = test::makeTempDir(QStringLiteral("tools"));
    const QString encoder = tools + QStringLiteral("/ffmpeg");
    {
        // The block closes the file before it is run, because Linux refuses to execute a file that
        // is still open for writing.
        QFile script(encoder);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Stands in for FFmpeg: the loop ends with the last argument, taken as the output path,
        // and three letters are written there.
        script.write("#!/bin/sh\nfor a in \"$@\"; do last=$a; done\nprintf 'mp3' > \"$last\"\n");
    }
    ::chmod(QFile::encodeName(encoder).constData(), 0755);
    // Must come before make, which copies the list into the recorder's services.
    encoders = { encoder };
    chooser->saveAddress = targets + QStringLiteral("/take.mp3");
    defaults.set(QStringLiteral("audioOnlyFormat"), QStringLiteral("mp3"));
    make();
    startRecording();
    EXPECT_EQ(chooser->lastSaveType, platform::FileChooser::FileType::mp3Audio);
    EXPECT_EQ(chooser->lastSuggestedName, QStringLiteral("Mirovane-Audio.mp3"));
    EXPECT_EQ(messages.last(), QStringLiteral("Tonaufnahme läuft · MP3"));
    ASSERT_TRUE(source->deliver(tone(480)));
    recorder->stop();
    waitUntilIdle();
    EXPECT_EQ(recorder->message(), kSaved);
    QFile result(chooser->saveAddress);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    // Exactly the script's output, so the saved file came from the encoder and is not the working
    // WAV under another name.
    EXPECT_EQ(result.readAll(), "mp3");
}

TEST_F(AudioOnlyCaptureRecorderTest, ASecondRecordingStartsAfresh)
{
    make();
    startRecording();
    ASSERT_TRUE(source->deliver(tone(4800)));
    recorder->stop();
    waitUntilIdle();
    recorder->setFinished([this] { noteFinished(); });
    // A new address, so the second result cannot be mistaken for the first file.
    chooser->saveAddress = targets + QStringLiteral("/second.wav");
    startRecording();
    // Length and address of the first take are cleared as soon as the second one runs, before it
    // has received any sound.
    EXPECT_EQ(recorder->seconds(), 0);
    EXPECT_TRUE(recorder->recordedURL().isEmpty());
    ASSERT_TRUE(source->deliver(tone(480)));
    recorder->stop();
    waitUntilIdle();
    EXPECT_EQ(recorder->recordedURL(), chooser->saveAddress);
    // 480 frames at 48000, without the 0.1 s of the first take.
    EXPECT_DOUBLE_EQ(recorder->seconds(), 0.01);
    EXPECT_EQ(finishedCalls, 2);
}

TEST_F(AudioOnlyCaptureRecorderTest, RunsOnItsLabelledQueue)
{
    make();
    // The name and the running state hold from construction on; no take has been started here.
    EXPECT_EQ(recorder->queue()->objectName(), QStringLiteral("design.hollend.mirovane.audio-recording"));
    EXPECT_TRUE(recorder->queue()->isRunning());
}
