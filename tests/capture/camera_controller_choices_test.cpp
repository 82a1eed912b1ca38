/*
 * Checks how the camera controller turns stored defaults into its choices and writes changed
 * choices back. The tests fill a fake store before they build the controller, and a second
 * controller on the same store shows what was really saved. Counters on the change signals show
 * that setting the same value again stays silent.
 */
#include "capture/camera_controller.h"
#include "fakes/fake_camera_controller.h"
#include "fakes/fake_defaults.h"

#include <gtest/gtest.h>

namespace mirovane {
namespace {

using platform::DefaultsValue;

TEST(CameraControllerChoicesTest, MissingOrMistypedKeysGiveTheDefaults)
{
    test::FakeDefaults defaults;
    // These values have the wrong type or are incomplete. The text "256" and the double 2.0 are
    // not converted for these keys, so 192 and 1 come out. The JSON names a codec but lacks other
    // settings, and the whole default is used instead of a mix.
    defaults.set(QStringLiteral("audioBitrate"), QStringLiteral("256"));
    defaults.set(QStringLiteral("audioChannels"), 2.0);
    defaults.set(QStringLiteral("recordingSettings"), QByteArray("{\"codec\":\"hevc\"}"));
    test::FakeCameraController camera(&defaults);

    EXPECT_EQ(camera.selectedID(), QString());
    EXPECT_EQ(camera.quality(), QStringLiteral("high"));
    EXPECT_EQ(camera.recordingSettings(), RecordingSettings());
    EXPECT_EQ(camera.audioFormat(), QStringLiteral("aac"));
    EXPECT_EQ(camera.audioBitrate(), 192);
    EXPECT_EQ(camera.audioSampleRate(), 48000);
    EXPECT_EQ(camera.audioChannels(), 1);
    EXPECT_EQ(camera.cameraLatencyMs(), 0);
    EXPECT_FALSE(camera.enabled());
    EXPECT_EQ(camera.message(), QStringLiteral("Kamera ausgeschaltet"));
    EXPECT_EQ(camera.recordingMessage(), QStringLiteral("Kamera + ausgewähltes Mikrofon · ohne Lauftext und Menüs"));
}

TEST(CameraControllerChoicesTest, LatencyIsReadWithTheDefaultsIntegerConversion)
{
    // Unlike the bitrate and channel keys, latency converts what it finds: 80.9 is cut to 80, not
    // rounded, the text "45" is parsed, text without a number gives 0 and true gives 1. Bytes are
    // not parsed even when they hold digits.
    const struct {
        DefaultsValue stored;
        int expected;
    } cases[] = {
        { DefaultsValue(), 0 },
        { DefaultsValue(120), 120 },
        { DefaultsValue(80.9), 80 },
        { DefaultsValue(QStringLiteral("45")), 45 },
        { DefaultsValue(QStringLiteral("viel")), 0 },
        { DefaultsValue(true), 1 },
        { DefaultsValue(QByteArray("12")), 0 },
    };
    for (const auto& c : cases) {
        test::FakeDefaults defaults;
        // An absent value is not stored at all, so this case tests a missing key.
        if (!c.stored.isAbsent())
            defaults.set(QStringLiteral("cameraLatencyMs"), c.stored);
        test::FakeCameraController camera(&defaults);
        EXPECT_EQ(camera.cameraLatencyMs(), c.expected);
    }
}

TEST(CameraControllerChoicesTest, SettingAChoiceStoresItAndTellsOnlyOnChange)
{
    test::FakeDefaults defaults;
    test::FakeCameraController camera(&defaults);
    int rate = 0;
    QObject::connect(&camera, &CameraController::audioSampleRateChanged, [&] { ++rate; });
    camera.setAudioSampleRate(44100);
    // The value is already 44100, so this call must not raise the signal again.
    camera.setAudioSampleRate(44100);
    EXPECT_EQ(rate, 1);
    EXPECT_EQ(defaults.value(QStringLiteral("audioSampleRate")).toInt(), 44100);

    RecordingSettings settings;
    settings.codec = RecordingSettings::Codec::proResHQ;
    settings.keyframeSeconds = 1;
    camera.setRecordingSettings(settings);
    camera.setQuality(QStringLiteral("1080"));
    camera.setCameraLatencyMs(100);
    camera.setAudioFormat(QStringLiteral("pcm24"));

    // Built on the same store without any setters, so what it reports can only come from what the
    // first one saved.
    test::FakeCameraController again(&defaults);
    EXPECT_EQ(again.recordingSettings(), settings);
    EXPECT_EQ(again.quality(), QStringLiteral("1080"));
    EXPECT_EQ(again.cameraLatencyMs(), 100);
    EXPECT_EQ(again.audioFormat(), QStringLiteral("pcm24"));
    EXPECT_EQ(again.audioSampleRate(), 44100);
}

TEST(CameraControllerChoicesTest, BusyFlagTellsOnlyOnChange)
{
    test::FakeCameraController camera;
    int busy = 0;
    QObject::connect(&camera, &CameraController::recordingBusyChanged, [&] { ++busy; });
    camera.beginPreparing();
    camera.beginPreparing();
    camera.finishFile();
    // One change when preparing begins and one when the file is finished; the repeated
    // beginPreparing adds none.
    EXPECT_EQ(busy, 2);
}

} // namespace
} // namespace mirovane
