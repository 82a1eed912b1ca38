/*
 * Drives VoiceController through activation, reconfiguration, stop and failure, using capture,
 * recognizer and permission objects that the tests script and count. Most tests follow the same
 * path: configure(), state the wishes for monitoring and tracking, activate, let the event loop
 * settle, then compare status text, flags and call counts. The counts matter as much as the flags,
 * because they show whether the microphone was reopened or a recognition task replaced. The
 * failure cases share one test body and differ in how they disturb the setup and in the message
 * they expect.
 */
#include "engines/unavailable_speech_engine.h"
#include "speech/voice_controller_fixture.h"
#include "support/event_loop.h"

TEST_F(VoiceControllerTest, StartsOffAndOpensTheDefaultMicrophone)
{
    EXPECT_EQ(voice->status(), QStringLiteral("Mikrofon aus"));
    // The meter rests at -60 and the peak at -90 before anything has run; stopping has to bring
    // back the same values.
    EXPECT_EQ(voice->decibels(), -60);
    EXPECT_EQ(voice->peakDecibels(), -90);
    configure();
    switchOn(false);
    EXPECT_TRUE(voice->monitoring());
    EXPECT_FALSE(voice->preparing());
    EXPECT_FALSE(voice->tracking());
    EXPECT_EQ(voice->status(), QStringLiteral("Mikrofon aktiv · Testmikrofon"));
    EXPECT_EQ(capture->startedDevices(), QStringList { QStringLiteral("mic-1") });
    // Capture has to run on the named audio thread, not on the thread the test calls from.
    EXPECT_EQ(capture->captureThread()->objectName(), QStringLiteral("design.hollend.mirovane.audio"));
}

TEST_F(VoiceControllerTest, OnlyTheLatestActivationOpensTheDevice)
{
    configure();
    permissions->microphone = platform::MediaPermissions::Status::notDetermined;
    // With the answer held back, both activations are waiting when answerDeferred() runs. A start
    // count of 1 then shows that just one of them went on to open the device.
    permissions->deferAnswers = true;
    voice->setWantedMonitor(true);
    voice->activate();
    voice->activate();
    permissions->answerDeferred();
    settle();
    EXPECT_EQ(capture->startCount(), 1);
    EXPECT_TRUE(voice->monitoring());
}

TEST_F(VoiceControllerTest, TrackingWithThePlatformRecognizerListensAtOnce)
{
    configure();
    switchOn(true);
    EXPECT_EQ(permissions->speechRequests(), 1);
    EXPECT_TRUE(voice->tracking());
    // This recognizer has no loading phase to wait for, so tracking is on and preparing is already
    // over.
    EXPECT_FALSE(voice->preparing());
    EXPECT_EQ(voice->status(), QStringLiteral("Hört zu · lokal auf diesem Gerät"));
    ASSERT_EQ(recognizer->taskCount(), 1);
    EXPECT_EQ(recognizer->task(0).locale, QStringLiteral("en-US"));
}

TEST_F(VoiceControllerTest, SensitivityAloneNeverRestarts)
{
    configure();
    switchOn(true);
    const int tasks = recognizer->taskCount();
    // The changed sensitivity must reach the running session: the start count stays at 1 and no
    // recognition task is added.
    configure(QStringLiteral("apple"), QStringLiteral("en-US"), {}, 0.0);
    settle();
    EXPECT_EQ(capture->startCount(), 1);
    EXPECT_EQ(recognizer->taskCount(), tasks);
    // The new gate of -30 dB makes a -50 dB signal inaudible.
    deliver(tone(-50));
    EXPECT_EQ(voice->status(), QStringLiteral("Hört zu · wartet auf Sprache"));
    // The same -50 dB tone now counts as a signal, so the gate has moved below it without a
    // restart.
    configure(QStringLiteral("apple"), QStringLiteral("en-US"), {}, 1.0);
    clock = clock + 0.2;
    deliver(tone(-50));
    EXPECT_EQ(voice->status(), QStringLiteral("Audiosignal · folgt bei Texttreffer"));
}

TEST_F(VoiceControllerTest, ConfigurationWhileOffWaitsForTheNextActivation)
{
    // The requested mic-2 is deliberately not the default. Opening it proves that the setting made
    // while off was kept, where a fallback would open mic-1.
    capture->setDevices({ { QStringLiteral("mic-1"), QStringLiteral("Eins"), {}, {} },
                            { QStringLiteral("mic-2"), QStringLiteral("Zwei"), {}, {} } },
        QStringLiteral("mic-1"));
    configure(QStringLiteral("apple"), QStringLiteral("en-US"), QStringLiteral("mic-2"));
    settle();
    EXPECT_EQ(capture->startCount(), 0);
    switchOn(false);
    EXPECT_EQ(capture->startedDevices(), QStringList { QStringLiteral("mic-2") });
    EXPECT_EQ(voice->status(), QStringLiteral("Mikrofon aktiv · Zwei"));
}

TEST_F(VoiceControllerTest, RestartKeepsTheSameDeviceRunningAndRebuildsForAnother)
{
    capture->setDevices({ { QStringLiteral("mic-1"), QStringLiteral("Eins"), {}, {} },
                            { QStringLiteral("mic-2"), QStringLiteral("Zwei"), {}, {} } },
        QStringLiteral("mic-1"));
    configure();
    switchOn(true);
    // A new engine on the same device replaces just the recognition: task 0 is cancelled, task 1
    // takes over, and the capture start count stays at 1.
    configure(QStringLiteral("appleClassic"));
    settle();
    EXPECT_EQ(capture->startCount(), 1) << "same device: no gap in the audio";
    EXPECT_EQ(recognizer->taskCount(), 2);
    EXPECT_TRUE(recognizer->task(0).cancelled);
    configure(QStringLiteral("appleClassic"), QStringLiteral("en-US"), QStringLiteral("mic-2"));
    settle();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(capture->startedDevices(), (QStringList { QStringLiteral("mic-1"), QStringLiteral("mic-2") }));
    EXPECT_TRUE(voice->tracking());
}

TEST_F(VoiceControllerTest, TrackingOffKeepsTheMicrophoneAndTheMeter)
{
    configure();
    switchOn(true);
    // Taken before tracking goes off, so the later comparison shows that the pause itself did not
    // stop the capture.
    const int stops = capture->stopCount();
    voice->setTracking(false);
    settle();
    EXPECT_TRUE(voice->monitoring());
    EXPECT_FALSE(voice->tracking());
    EXPECT_EQ(voice->status(), QStringLiteral("Mikrofon aktiv · Sprachverfolgung pausiert"));
    EXPECT_TRUE(recognizer->task(0).cancelled);
    EXPECT_EQ(capture->stopCount(), stops);
    // Audio still moves the meter to -20, but it must not replace the paused status with one about
    // listening.
    deliver(tone(-20));
    EXPECT_EQ(voice->decibels(), -20);
    EXPECT_EQ(voice->status(), QStringLiteral("Mikrofon aktiv · Sprachverfolgung pausiert"));

    const int starts = capture->startCount();
    // Switching tracking off a second time changes nothing, so it must not start the capture
    // again.
    voice->setTracking(false);
    settle();
    EXPECT_EQ(capture->startCount(), starts);
    EXPECT_EQ(voice->status(), QStringLiteral("Mikrofon aktiv · Sprachverfolgung pausiert"));
}

TEST_F(VoiceControllerTest, TrackingOffWhileThePermissionIsPendingOpensWithoutRecognition)
{
    configure();
    permissions->microphone = platform::MediaPermissions::Status::notDetermined;
    permissions->deferAnswers = true;
    voice->setTracking(true);
    EXPECT_TRUE(voice->preparing());
    // The tracking wish is withdrawn while the microphone answer is still open. The answer must be
    // judged by the wishes as they stand then: the microphone opens, with no recognition task and
    // no request for speech permission.
    voice->setTracking(false);
    permissions->answerDeferred();
    settle();
    EXPECT_TRUE(voice->monitoring());
    EXPECT_FALSE(voice->tracking());
    EXPECT_EQ(recognizer->taskCount(), 0);
    EXPECT_EQ(permissions->speechRequests(), 0);
}

TEST_F(VoiceControllerTest, StopResetsTheMeterAndDropsPublicationsInFlight)
{
    configure();
    switchOn(false);
    // A 0 dB tone sets both the level and the clipping flag. The two assertions make sure there is
    // something to reset.
    deliver(tone(0, 1600));
    ASSERT_EQ(voice->decibels(), 0);
    ASSERT_TRUE(voice->clipping());
    clock = clock + 0.2;
    // No settle() comes between this block and stop(), so its result may still be on its way. If
    // it were published after the stop, the meter would show -10 instead of -60.
    capture->deliver(tone(-10));
    voice->setWantedMonitor(false);
    voice->stop();
    settle();
    EXPECT_FALSE(voice->monitoring());
    EXPECT_EQ(voice->level(), 0);
    EXPECT_EQ(voice->decibels(), -60);
    EXPECT_EQ(voice->peakDecibels(), -90);
    EXPECT_EQ(voice->peakHoldDecibels(), -90);
    EXPECT_FALSE(voice->clipping());
    EXPECT_EQ(voice->status(), QStringLiteral("Mikrofon aus"));
    EXPECT_FALSE(voice->wantedMonitor());
    EXPECT_GE(capture->stopCount(), 1);
}

// Every failure ends in the one failure path: both wishes cleared, everything off, the message
// as status and onFailure once.
struct FailureCase {
    const char* name;
    // Runs after the default configure() and before switchOn(true), so a case may replace the
    // configuration as well as alter the fakes.
    std::function<void(VoiceControllerTest&)> arrange;
    QString message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

// Adds the parameter to the existing fixture, so the failure cases use the same fakes and helpers
// as the plain tests.
class VoiceControllerFailureTest : public VoiceControllerTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(VoiceControllerFailureTest, EndsInTheFailurePath)
{
    const FailureCase& failure = GetParam();
    configure();
    failure.arrange(*this);
    switchOn(true);
    settle();
    EXPECT_EQ(voice->status(), failure.message);
    // Exactly one report: a failure that also ran through a second path would count 2 here.
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(voice->wantedMonitor());
    EXPECT_FALSE(voice->wantedTracking());
    EXPECT_FALSE(voice->monitoring());
    EXPECT_FALSE(voice->tracking());
    EXPECT_FALSE(voice->preparing());
}

// The last argument names each test after its case. These names must be unique and made of letters
// and digits, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(Texts, VoiceControllerFailureTest,
    ::testing::Values(
        FailureCase { "MicrophoneDenied",
            [](VoiceControllerTest& t) { t.permissions->microphone = platform::MediaPermissions::Status::denied; },
            QStringLiteral("Mikrofonzugriff fehlt. Bitte in den Datenschutzeinstellungen des Systems erlauben.") },
        FailureCase { "SpeechDenied", [](VoiceControllerTest& t) { t.permissions->grantSpeech = false; },
            QStringLiteral(
                "Spracherkennung nicht freigegeben. Bitte in den Datenschutzeinstellungen des Systems erlauben.") },
        FailureCase { "DeviceGone",
            [](VoiceControllerTest& t) {
                // No device has this id, so the selection itself fails. The next case reaches the
                // same message with an empty device list and no device chosen.
                t.configure(QStringLiteral("apple"), QStringLiteral("en-US"), QStringLiteral("gone"));
            },
            QStringLiteral("Das ausgewählte Mikrofon ist nicht verfügbar.") },
        FailureCase { "NoDefaultDevice", [](VoiceControllerTest& t) { t.capture->setDevices({}); },
            QStringLiteral("Das ausgewählte Mikrofon ist nicht verfügbar.") },
        FailureCase { "CannotOpen",
            [](VoiceControllerTest& t) { t.capture->setStartResult(platform::AudioCapture::StartResult::cannotOpen); },
            QStringLiteral("Mikrofon kann nicht geöffnet werden.") },
        FailureCase { "CannotStart",
            [](VoiceControllerTest& t) { t.capture->setStartResult(platform::AudioCapture::StartResult::cannotStart); },
            QStringLiteral("Mikrofon konnte nicht gestartet werden.") },
        FailureCase { "NoRecognizerForTheLanguage",
            [](VoiceControllerTest& t) { t.configure(QStringLiteral("appleClassic"), QStringLiteral("de-DE")); },
            QStringLiteral(
                "Lokale Spracherkennung für diese Sprache ist auf diesem Gerät nicht verfügbar. Bitte eine "
                "andere Sprache wählen oder ein PocketSphinx-Sprachmodell für diese Sprache installieren.") },
        FailureCase { "CloudWithoutOptIn", [](VoiceControllerTest& t) { t.configure(QStringLiteral("deepgram")); },
            QStringLiteral("Bitte die Audioübertragung zu Deepgram ausdrücklich einschalten.") }),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(VoiceControllerTest, PlatformRecognizerErrorStopsFollowing)
{
    configure();
    switchOn(true);
    // An answer without a result but with an error text. The controller puts its own words before
    // that text in the status and switches the microphone off too.
    recognizer->answer(0, std::nullopt, QStringLiteral("Die Spracherkennung ist ausgefallen."));
    settle();
    EXPECT_EQ(voice->status(), QStringLiteral("Sprachverfolgung angehalten: Die Spracherkennung ist ausgefallen."));
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(voice->monitoring());
}

TEST_F(VoiceControllerTest, UnavailableEngineFailsWithItsMessage)
{
    // A second controller on the same fakes, with its own failure counter, so the fixture's count
    // plays no part.
    VoiceController::Services services;
    services.capture = capture;
    services.recognizer = recognizer;
    services.permissions = permissions;
    VoiceController other(services);
    int otherFailures = 0;
    other.setOnFailure([&](const QString&) { ++otherFailures; });
    other.configure({}, defaultSensitivity, QStringLiteral("en-US"), QStringLiteral("parakeetV3Stream"), false, 0);
    other.setWantedTracking(true);
    other.setWantedMonitor(true);
    other.activate();
    // The failure may arrive through the event loop, so this waits up to the default five seconds.
    // The assertion ends the test if it never comes.
    ASSERT_TRUE(test::spinUntil([&] { return otherFailures == 1; }));
    EXPECT_EQ(other.status(), UnavailableSpeechEngine::message());
    EXPECT_FALSE(other.monitoring());
}
