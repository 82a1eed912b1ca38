/*
 * Checks how RecordingEncoders::choose turns picture settings, a sound format and a frame rate
 * into GStreamer caps, element factories and properties, or into an Error. The tests run tables of
 * cases through it and compare the results as text, reading element properties with a small lookup
 * helper. Availability is passed in as a predicate, so a case can pretend that a plugin is missing
 * and no pipeline has to be built. The outcome is a variant, so a test first establishes which
 * alternative it holds and only then reads it.
 */
#include "platform/camera/recording_encoders.h"

#include <gtest/gtest.h>

namespace mirovane::platform {
namespace {

using Codec = RecordingSettings::Codec;

// Claims that whatever factory is asked for exists, so the results don't depend on the plugins
// installed on the test machine.
const auto kAll = [](const QString&) { return true; };

// Returns the first value stored under the name, or a null QString if there is none. A null
// QString compares equal to an empty QLatin1String, so "" in the tables below means the property
// is absent or empty.
QString property(const RecordingEncoders::Element& element, const char* name)
{
    for (const auto& [key, value] : element.properties) {
        if (key == QLatin1String(name))
            return value;
    }
    return {};
}

// The bitrate is filled in even when automatic is true, which lets a case show that it is then
// ignored.
RecordingSettings video(Codec codec, bool automatic = true, double mbits = 20, double keySeconds = 2)
{
    RecordingSettings settings;
    settings.codec = codec;
    settings.automaticBitrate = automatic;
    settings.megabitsPerSecond = mbits;
    settings.keyframeSeconds = keySeconds;
    return settings;
}

TEST(RecordingEncodersTest, PictureChoicesMapToTheirEncoders)
{
    // Bitrates are expected in kbit/s: 8 Mbit/s becomes "8000". The key frame distance is seconds
    // times the 30 frames per second passed below, so 2 s gives 60 and 1 s gives 30. In the HEVC
    // row 20 s would give 600, but 300 is expected, which pins the upper limit.
    const struct {
        RecordingSettings settings;
        const char* caps;
        const char* encoder;
        const char* parser;
        const char* bitrate;
        const char* profile;
        const char* keys;
    } cases[] = {
        { video(Codec::h264), "video/x-raw,format=I420", "x264enc", "h264parse", "", "", "60" },
        { video(Codec::h264, false, 8, 1), "video/x-raw,format=I420", "x264enc", "h264parse", "8000", "", "30" },
        { video(Codec::hevc, false, 100, 20), "video/x-raw,format=I420", "x265enc", "h265parse", "100000", "", "300" },
        { video(Codec::proResProxy), "video/x-raw,format=I422_10LE", "avenc_prores_ks", "", "", "proxy", "" },
        { video(Codec::proResLT), "video/x-raw,format=I422_10LE", "avenc_prores_ks", "", "", "lt", "" },
        { video(Codec::proRes422), "video/x-raw,format=I422_10LE", "avenc_prores_ks", "", "", "standard", "" },
        { video(Codec::proResHQ), "video/x-raw,format=I422_10LE", "avenc_prores_ks", "", "", "hq", "" },
        { video(Codec::proRes4444), "video/x-raw,format=Y444_10LE", "avenc_prores_ks", "", "", "4444", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoder);
        const auto chosen = RecordingEncoders::choose(c.settings, {}, 30, kAll);
        // Must be an ASSERT: std::get on the wrong alternative throws, whereas this ends the test
        // with the encoder's name in the trace.
        ASSERT_TRUE(std::holds_alternative<RecordingEncoders>(chosen));
        const auto& encoders = std::get<RecordingEncoders>(chosen);
        EXPECT_EQ(encoders.videoCaps, QLatin1String(c.caps));
        EXPECT_EQ(encoders.video.first().factory, QLatin1String(c.encoder));
        // The ProRes chains have no parser, so the size is checked before the second element is
        // read.
        EXPECT_EQ(encoders.video.size() > 1 ? encoders.video[1].factory : QString(), QLatin1String(c.parser));
        EXPECT_EQ(property(encoders.video.first(), "bitrate"), QLatin1String(c.bitrate));
        EXPECT_EQ(property(encoders.video.first(), "profile"), QLatin1String(c.profile));
        EXPECT_EQ(property(encoders.video.first(), "key-int-max"), QLatin1String(c.keys));
    }
    // Without a fixed bitrate x264 is driven by quality. The first table row has already shown
    // that its bitrate property stays unset.
    const auto automatic = std::get<RecordingEncoders>(RecordingEncoders::choose(video(Codec::h264), {}, 30, kAll));
    EXPECT_EQ(property(automatic.video.first(), "pass"), QStringLiteral("qual"));
    EXPECT_EQ(property(automatic.video.first(), "speed-preset"), QStringLiteral("veryfast"));
    EXPECT_EQ(property(automatic.video.first(), "tune"), QStringLiteral("zerolatency"));
    // The same 2 s × 30 as in key-int-max, here as a number for callers that need the distance
    // itself.
    EXPECT_EQ(automatic.keyFrameInterval, 60);
}

TEST(RecordingEncodersTest, SoundChoicesMapToTheirFormats)
{
    // The PCM rows differ in sample width and expect no encoder. The unknown format "wav?" falls
    // back to AAC rather than failing.
    const struct {
        const char* format;
        int rate;
        int channels;
        const char* caps;
        const char* encoder;
    } cases[] = {
        { "aac", 48000, 1, "audio/x-raw,format=F32LE,layout=interleaved,rate=48000,channels=1", "avenc_aac" },
        { "pcm", 44100, 2, "audio/x-raw,format=S16LE,layout=interleaved,rate=44100,channels=2", "" },
        { "pcm24", 48000, 1, "audio/x-raw,format=S24LE,layout=interleaved,rate=48000,channels=1", "" },
        { "pcm32", 96000, 6, "audio/x-raw,format=S32LE,layout=interleaved,rate=96000,channels=6", "" },
        { "wav?", 48000, 1, "audio/x-raw,format=F32LE,layout=interleaved,rate=48000,channels=1", "avenc_aac" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // The 256 is in kbit/s, and the AAC encoder is expected to get it as "256000" bits per
        // second, unlike the video encoders above, which take kbit/s.
        const RecordingSound sound { QLatin1String(c.format), 256, c.rate, c.channels };
        const auto chosen = RecordingEncoders::choose(video(Codec::h264), sound, 30, kAll);
        ASSERT_TRUE(std::holds_alternative<RecordingEncoders>(chosen));
        const auto& encoders = std::get<RecordingEncoders>(chosen);
        EXPECT_EQ(encoders.audioCaps, QLatin1String(c.caps));
        // PCM leaves the audio list empty, and first() must not be called on an empty list.
        EXPECT_EQ(encoders.audio.isEmpty() ? QString() : encoders.audio.first().factory, QLatin1String(c.encoder));
        if (!encoders.audio.isEmpty()) {
            EXPECT_EQ(property(encoders.audio.first(), "bitrate"), QStringLiteral("256000"));
        }
    }
}

TEST(RecordingEncodersTest, ChoicesThatCannotBeWrittenFailBeforeAnyFile)
{
    // Builds a predicate that lacks exactly one factory. It keeps only the pointer, which is
    // enough because the callers pass string literals.
    const auto without = [](const char* missing) {
        return [missing](const QString& factory) { return factory != QLatin1String(missing); };
    };
    // Code 0 stands for success, 6 for a picture choice that fails and 7 for a sound choice. The
    // HEVC rows put the bitrate limit at 100 Mbit/s or above but below 200, and show that it
    // doesn't apply to automatic bitrate. The rows with {} as sound also show that the default
    // sound needs both the AAC encoder and its parser.
    const struct {
        const char* name;
        RecordingSettings settings;
        RecordingSound sound;
        // The lambdas have different types; std::function lets one table hold them.
        std::function<bool(const QString&)> available;
        int code;
    } cases[] = {
        { "HEVC at 200 Mbit/s", video(Codec::hevc, false, 200), {}, kAll, 6 },
        { "HEVC at 100 Mbit/s", video(Codec::hevc, false, 100), {}, kAll, 0 },
        { "HEVC automatic", video(Codec::hevc, true, 500), {}, kAll, 0 },
        { "no x264", video(Codec::h264), {}, without("x264enc"), 6 },
        { "no ProRes", video(Codec::proResHQ), {}, without("avenc_prores_ks"), 6 },
        { "no AAC encoder", video(Codec::h264), {}, without("avenc_aac"), 7 },
        { "no AAC parser", video(Codec::h264), {}, without("aacparse"), 7 },
        { "PCM needs no AAC", video(Codec::h264), { QStringLiteral("pcm"), 192, 48000, 1 }, without("avenc_aac"), 0 },
        { "seven channels", video(Codec::h264), { QStringLiteral("aac"), 192, 48000, 7 }, kAll, 7 },
        { "no channels", video(Codec::h264), { QStringLiteral("pcm"), 192, 48000, 0 }, kAll, 7 },
        { "AAC at 45 kHz", video(Codec::h264), { QStringLiteral("aac"), 192, 45000, 1 }, kAll, 7 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = RecordingEncoders::choose(c.settings, c.sound, 30, c.available);
        if (c.code == 0) {
            EXPECT_TRUE(std::holds_alternative<RecordingEncoders>(chosen));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Error>(chosen));
        EXPECT_EQ(std::get<Error>(chosen).domain, QStringLiteral("Recording"));
        EXPECT_EQ(std::get<Error>(chosen).code, c.code);
        EXPECT_EQ(std::get<Error>(chosen).message, recordingError(c.code).message);
    }
    // The loop compares messages only with recordingError itself, so a changed text would go
    // unnoticed there. These lines fix the wording the user reads.
    EXPECT_EQ(recordingError(6).message,
        QStringLiteral("Der gewählte Codec oder die Bitrate ist für dieses Aufnahmeformat nicht verfügbar."));
    EXPECT_EQ(recordingError(7).message, QStringLiteral("Die gewählten Audioeinstellungen werden nicht unterstützt."));
}

} // namespace
} // namespace mirovane::platform
