/*
 * Checks what the capture reports about a test microphone served by PulseAudio, and that it
 * refuses an unknown device; skipped where PulseAudio is not installed.
 */
#include "platform/audio/qt_audio_capture.h"
#include "speech/audio_device_info.h"
#include "support/pulse_test_microphone.h"
#include "support/qt_print.h"
#include "support/speech_audio.h"

#include <gtest/gtest.h>

using namespace mirovane;

// The PulseAudio pipe source, seen through Qt Multimedia as the system's microphone.
TEST(QtAudioCapture, DescribesAPulseAudioMicrophone)
{
    if (!test::hasProgram(QStringLiteral("pulseaudio")))
        GTEST_SKIP() << "pulseaudio is not installed";
    test::PulseTestMicrophone microphone;
    QString error;
    ASSERT_TRUE(microphone.start(&error)) << error.toStdString();
    platform::QtAudioCapture capture;
    const auto device = capture.defaultInputDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(capture.inputDevices().size(), 1);
    // An empty id stands for the default input, so the check by explicit id below must give equal
    // capabilities.
    const auto capabilities = AudioDeviceInfo::capabilities(capture, {});
    ASSERT_TRUE(capabilities);
    EXPECT_EQ(capabilities->name, device->name);
    EXPECT_TRUE(capabilities->sampleRates.contains(48000));
    EXPECT_EQ(capabilities->maxBits, 32);
    EXPECT_EQ(AudioDeviceInfo::capabilities(capture, device->id), capabilities);
    // An unknown id must be refused rather than replaced by the default device, and must leave the
    // capture stopped.
    EXPECT_EQ(capture.start(QStringLiteral("no-such-device"), [](const float*, qsizetype) {}),
        platform::AudioCapture::StartResult::cannotOpen);
    EXPECT_FALSE(capture.isRunning());
}
