#include "platform/audio/qt_recording_source.h"
#include "support/event_loop.h"
#include "support/pulse_test_microphone.h"
#include "support/speech_audio.h"

#include <gtest/gtest.h>
#include <vector>

using namespace mirovane;

// The PulseAudio pipe microphone (16 kHz mono) opened for a recording at 48 kHz stereo: the sound
// server converts, and whole float frames arrive.
TEST(QtRecordingSource, DeliversWholeFloatFramesInTheAskedFormat)
{
    if (!test::hasProgram(QStringLiteral("pulseaudio")))
        GTEST_SKIP() << "pulseaudio is not installed";
    test::PulseTestMicrophone microphone;
    QString error;
    ASSERT_TRUE(microphone.start(&error)) << error.toStdString();
    platform::QtRecordingSource source;
    const auto device = source.defaultInputDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(source.start(QStringLiteral("no-such-device"), 48000, 2, {}, {}),
        platform::RecordingSource::StartResult::cannotOpen);

    std::vector<platform::RecordingSource::Format> formats;
    qsizetype bytes = 0;
    bool partial = false;
    const auto started = source.start(
        device->id, 48000, 2,
        [&](const char*, qsizetype length, const platform::RecordingSource::Format& format) {
            formats.push_back(format);
            bytes += length;
            partial = partial || length % 8 != 0;
        },
        [](platform::RecordingSource::Failure) {});
    ASSERT_EQ(started, platform::RecordingSource::StartResult::started);
    EXPECT_TRUE(source.isRunning());
    ASSERT_TRUE(microphone.play(std::vector<float>(8000, 0.3f), 4.0));
    // Most of the half second played; the converter holds back a few frames.
    ASSERT_TRUE(test::spinUntil([&] { return bytes >= 48000 * 8 * 4 / 10; }, 5000));
    source.stop();
    EXPECT_FALSE(source.isRunning());
    EXPECT_FALSE(partial);
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats.front(), (platform::RecordingSource::Format { 48000, 2, 32, true, true }));
}
