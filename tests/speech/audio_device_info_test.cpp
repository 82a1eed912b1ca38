/*
 * Checks how a device's rate ranges are reduced to the standard rates it offers, and how the
 * capabilities of a chosen or default device are put together.
 */
#include "fakes/fake_audio_capture.h"
#include "speech/audio_device_info.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace mirovane;

TEST(AudioDeviceInfo, ListsTheStandardRatesADeviceOffers)
{
    // A range holds its lowest and highest rate, and a discrete rate has both equal. Half a hertz
    // of slack applies: 48000.3 still counts as 48000, while 48000.6 is too far off.
    const struct {
        const char* name;
        QList<std::pair<double, double>> ranges;
        QList<int> rates;
    } cases[] = {
        { "continuous range", { { 8000, 96000 } }, { 44100, 48000, 88200, 96000 } },
        { "two discrete rates", { { 44100, 44100 }, { 48000, 48000 } }, { 44100, 48000 } },
        { "within half a hertz", { { 48000.3, 48000.3 } }, { 48000 } },
        { "just outside", { { 48000.6, 48000.6 } }, {} },
        { "listed once, in order", { { 190000, 200000 }, { 40000, 50000 }, { 44000, 45000 } },
            { 44100, 48000, 192000 } },
        { "none", {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioDeviceInfo::supportedRates(c.ranges), c.rates) << c.name;
}

TEST(AudioDeviceInfo, DescribesTheChosenOrTheDefaultDevice)
{
    test::FakeAudioCapture capture;
    capture.setDevices({ { QStringLiteral("usb"), QStringLiteral("USB-Mikrofon"), { { 44100, 48000 } }, { 16, 24 } },
                           { QStringLiteral("line"), QStringLiteral("Line-In"), { { 8000, 192000 } }, {} } },
        QStringLiteral("line"));
    const auto usb = AudioDeviceInfo::capabilities(capture, QStringLiteral("usb"));
    ASSERT_TRUE(usb);
    // The depth is the larger of 16 and 24.
    EXPECT_EQ(*usb, (AudioDeviceInfo::Capabilities { QStringLiteral("USB-Mikrofon"), { 44100, 48000 }, 24 }));
    // An empty ID means the default device, here "line".
    const auto fallback = AudioDeviceInfo::capabilities(capture, {});
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->name, QStringLiteral("Line-In"));
    // No listed depths give 0.
    EXPECT_EQ(fallback->maxBits, 0);
    EXPECT_EQ(fallback->sampleRates, AudioDeviceInfo::standardRates());
    // An unknown ID yields nothing rather than the default device.
    EXPECT_FALSE(AudioDeviceInfo::capabilities(capture, QStringLiteral("unplugged")));
    capture.setDevices({});
    EXPECT_FALSE(AudioDeviceInfo::capabilities(capture, {}));
}
