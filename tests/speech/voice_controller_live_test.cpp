#include "speech/voice_controller.h"

#include "fakes/fake_audio_capture.h"
#include "platform/audio/qt_audio_capture.h"
#include "platform/permissions/linux_media_permissions.h"
#include "platform/recognizer/pocketsphinx_recognizer.h"
#include "support/pulse_test_microphone.h"
#include "support/qt_print.h"
#include "support/speech_audio.h"

#include <gtest/gtest.h>

#include <thread>

using namespace mirovane;

// The whole audio side at once: synthesized speech played into a PulseAudio microphone, captured
// by Qt Multimedia, metered and recognized by the voice controller.
TEST(VoiceControllerLive, FollowsASpokenScriptThroughTheRealMicrophonePath)
{
    for (const char* program : { "pulseaudio", "espeak-ng", "sox" }) {
        if (!test::hasProgram(QString::fromLatin1(program)))
            GTEST_SKIP() << program << " is not installed";
    }
    const QString script = QStringLiteral(
        "Good evening, and thank you for joining us. Tonight we travel along the river to the old harbour. "
        "The boats come in before sunset, and the market opens on the quay. "
        "That is all for today, goodbye and sleep well.");
    auto speech = test::synthesizeSpeech(script);
    ASSERT_TRUE(speech);
    speech->insert(speech->begin(), 8000, 0.0f);
    speech->insert(speech->end(), 24000, 0.0f);

    test::PulseTestMicrophone microphone;
    QString error;
    ASSERT_TRUE(microphone.start(&error)) << error.toStdString();

    VoiceController::Services services;
    services.capture = std::make_shared<platform::QtAudioCapture>();
    auto recognizer = std::make_shared<platform::PocketSphinxRecognizer>();
    services.recognizer = recognizer;
    services.permissions = std::make_shared<platform::LinuxMediaPermissions>();
    VoiceController voice(services);
    QStringList finals;
    int failures = 0;
    voice.onSegmentEnd = [&] { finals.append(voice.transcript()); };
    voice.onFailure = [&] { ++failures; };
    bool heardSpeech = false;
    QObject::connect(&voice, &VoiceController::speakingChanged, [&] { heardSpeech = heardSpeech || voice.speaking(); });

    voice.configure({}, 0.7, QStringLiteral("en-US"), QStringLiteral("apple"), false, 0);
    voice.setScriptContext(script);
    voice.setTracking(true);
    ASSERT_TRUE(test::waitUntil([&] { return voice.tracking() || failures > 0; }, 20000)) << voice.status().toStdString();
    ASSERT_EQ(failures, 0) << voice.status().toStdString();
    ASSERT_TRUE(voice.devices().size() >= 1);

    bool played = false;
    std::thread player([&] { played = microphone.play(*speech); });
    const test::ScriptTrack track(script);
    const auto done = [&] { return track.follow(finals).reached >= track.words().size() - 1 || failures > 0; };
    test::waitUntil(done, int(1000.0 * double(speech->size()) / 16000.0) + 15000);
    player.join();

    const auto progress = track.follow(finals);
    fprintf(stderr, "FINALS:\n%s\n", qPrintable(finals.join(QLatin1Char(10))));
    EXPECT_TRUE(played);
    EXPECT_EQ(failures, 0) << voice.status().toStdString();
    EXPECT_TRUE(heardSpeech);
    EXPECT_GE(progress.reached, track.words().size() - 1) << finals.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(progress.backwards) << finals.join(QLatin1Char('\n')).toStdString();
    voice.setWantedMonitor(false);
    voice.setWantedTracking(false);
    voice.stop();
    test::settle(voice.audioQueue());
}
