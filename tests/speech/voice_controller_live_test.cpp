#include "fakes/fake_audio_capture.h"
#include "platform/audio/qt_audio_capture.h"
#include "platform/permissions/linux_media_permissions.h"
#include "platform/recognizer/pocketsphinx_recognizer.h"
#include "speech/speech_follower.h"
#include "speech/voice_controller.h"
#include "support/event_loop.h"
#include "support/pulse_test_microphone.h"
#include "support/qt_print.h"
#include "support/speech_audio.h"

#include <algorithm>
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
    const QString script
        = QStringLiteral("Welcome to the studio. Today we talk about the quiet art of reading from a prompter. "
                         "A good presenter looks into the lens and speaks as if to one friend. "
                         "The words move up the screen at the pace of the voice, never faster and never slower. "
                         "Thank you for watching, and see you next week.");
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
    // The model's follower, as speech following drives it.
    SpeechFollower follower(script, {}, true);
    QList<qsizetype> positions;
    QStringList finals;
    int failures = 0;
    voice.setOnTranscript([&](const QString& text) {
        if (const auto range = follower.follow(text))
            positions.append(range->location);
    });
    voice.setOnSegmentEnd([&] { finals.append(voice.transcript()); });
    voice.setOnFailure([&](const QString&) { ++failures; });
    bool heardSpeech = false;
    QObject::connect(&voice, &VoiceController::speakingChanged, [&] { heardSpeech = heardSpeech || voice.speaking(); });

    voice.configure({}, 0.7, QStringLiteral("en-US"), QStringLiteral("apple"), false, 0);
    voice.setScriptContext(script);
    voice.setTracking(true);
    ASSERT_TRUE(test::spinUntil([&] { return voice.tracking() || failures > 0; }, 20000))
        << voice.status().toStdString();
    ASSERT_EQ(failures, 0) << voice.status().toStdString();
    ASSERT_TRUE(voice.devices().size() >= 1);

    bool played = false;
    std::thread player([&] { played = microphone.play(*speech); });
    // Done once the follower has passed the last two words of the script.
    const qsizetype words = follower.words().size();
    const auto done = [&] { return follower.cursor() >= words - 1 || failures > 0; };
    test::spinUntil(done, int(1000.0 * double(speech->size()) / 16000.0) + 15000);
    player.join();

    const std::string heard = finals.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(played);
    EXPECT_EQ(failures, 0) << voice.status().toStdString();
    EXPECT_TRUE(heardSpeech);
    EXPECT_GE(follower.cursor(), words - 1) << heard;
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << heard;
    voice.setWantedMonitor(false);
    voice.setWantedTracking(false);
    voice.stop();
    test::settle(voice.audioQueue());
}

// Without any sound server there is no input device at all: following fails in the one failure
// path with the missing-microphone text, and a second attempt fails the same way. Qt Multimedia
// keeps to the sound server it met first for the whole process, so this comes last: it must not
// leave the test above without a microphone.
TEST(VoiceControllerLive, WithoutAnyMicrophoneFollowingSaysSoAndStaysOff)
{
    if (platform::QtAudioCapture().defaultInputDevice())
        GTEST_SKIP() << "an input device is present";
    VoiceController::Services services;
    services.capture = std::make_shared<platform::QtAudioCapture>();
    services.recognizer = std::make_shared<platform::PocketSphinxRecognizer>();
    services.permissions = std::make_shared<platform::LinuxMediaPermissions>();
    VoiceController voice(services);
    int failures = 0;
    voice.setOnFailure([&](const QString&) { ++failures; });
    voice.configure({}, 0.5, QStringLiteral("en-US"), QStringLiteral("apple"), false, 0);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        voice.setTracking(true);
        ASSERT_TRUE(test::spinUntil([&] { return failures == attempt; }, 10000)) << voice.status().toStdString();
        EXPECT_EQ(voice.status(), QStringLiteral("Das ausgewählte Mikrofon ist nicht verfügbar."));
        EXPECT_FALSE(voice.monitoring());
        EXPECT_FALSE(voice.tracking());
        EXPECT_FALSE(voice.preparing());
        EXPECT_FALSE(voice.wantedMonitor());
        EXPECT_FALSE(voice.wantedTracking());
        EXPECT_TRUE(voice.devices().isEmpty());
    }
    test::settle(voice.audioQueue());
}
