/*
 * Pins down how RecordingSettings derives a bitrate, a status line, an output settings map and
 * JSON from its fields. The tests build their settings with make() and compare a derived value.
 * Two parameterised suites feed tables of inputs, and the plain tests cover the codec list, the
 * output map and strict reading.
 */
#include "model/error.h"
#include "model/recording_settings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

using namespace mirovane;
using Codec = RecordingSettings::Codec;

namespace {

RecordingSettings make(Codec codec, bool automatic, double megabits, double keyframe = 2.0)
{
    RecordingSettings s;
    s.codec = codec;
    s.automaticBitrate = automatic;
    s.megabitsPerSecond = megabits;
    s.keyframeSeconds = keyframe;
    return s;
}

struct Rate {
    double megabits;
    long long bits;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type; without it a failing case is printed as raw bytes.
void PrintTo(const Rate& c, std::ostream* os)
{
    *os << c.megabits;
}

class RecordingBitrate : public ::testing::TestWithParam<Rate> { };

struct Summary {
    Codec codec;
    bool automatic;
    double megabits;
    const char* text;
};

void PrintTo(const Summary& c, std::ostream* os)
{
    *os << c.text;
}

class RecordingSummary : public ::testing::TestWithParam<Summary> { };

} // namespace

TEST_P(RecordingBitrate, FromMegabits)
{
    EXPECT_EQ(make(Codec::h264, false, GetParam().megabits).bitrate(), GetParam().bits) << GetParam().megabits;
}

// The accepted range is 1 to 500 Mbit/s: 0.5, 0 and -4 rise to 1'000'000 and 750 falls to
// 500'000'000. NaN and infinity are not clamped but replaced by 20 Mbit/s, so infinity does not
// give the upper limit.
INSTANTIATE_TEST_SUITE_P(Rates, RecordingBitrate,
    ::testing::Values(Rate { 0.5, 1'000'000 }, Rate { 750, 500'000'000 }, Rate { 1, 1'000'000 },
        Rate { 12.3456, 12'345'600 }, Rate { 0, 1'000'000 }, Rate { -4, 1'000'000 }, Rate { 20, 20'000'000 },
        Rate { std::numeric_limits<double>::quiet_NaN(), 20'000'000 },
        Rate { std::numeric_limits<double>::infinity(), 20'000'000 }));

TEST_P(RecordingSummary, ReadsAsTheStatusLine)
{
    const Summary& c = GetParam();
    EXPECT_EQ(make(c.codec, c.automatic, c.megabits).summary(), QString::fromUtf8(c.text));
}

// The status line cuts the bitrate to whole megabits: 20.5 reads 20 and 1.5 reads 1. The ProRes
// rows show the same ending whether the automatic flag is set or not, and never a number.
INSTANTIATE_TEST_SUITE_P(Summaries, RecordingSummary,
    ::testing::Values(Summary { Codec::h264, false, 20, "H.264 · 20 Mbit/s Ziel" },
        Summary { Codec::h264, false, 20.5, "H.264 · 20 Mbit/s Ziel" },
        Summary { Codec::hevc, false, 1.5, "HEVC / H.265 · 1 Mbit/s Ziel" },
        Summary { Codec::proResHQ, false, 80, "Apple ProRes 422 HQ · Profilqualität" },
        Summary { Codec::proResProxy, true, 80, "Apple ProRes 422 Proxy · Profilqualität" },
        Summary { Codec::h264, true, 20, "H.264 · Auto-Bitrate" }));

TEST(RecordingSettings, CodecsTitlesAndBitrateSupport)
{
    // The count catches a codec dropped from the list, which the loop below would silently pass
    // over.
    EXPECT_EQ(RecordingSettings::kAllCodecs.size(), 7u);
    for (Codec codec : RecordingSettings::kAllCodecs) {
        EXPECT_EQ(RecordingSettings::codecFromRaw(RecordingSettings::rawValue(codec)), codec);
        EXPECT_EQ(RecordingSettings::supportsBitrate(codec), codec == Codec::h264 || codec == Codec::hevc);
    }
    EXPECT_EQ(RecordingSettings::rawValue(Codec::proResLT), QStringLiteral("proResLT"));
    EXPECT_EQ(RecordingSettings::title(Codec::proRes4444), QStringLiteral("Apple ProRes 4444"));
    EXPECT_FALSE(RecordingSettings::codecFromRaw(QStringLiteral("H264")));
}

TEST(RecordingSettings, OutputSettingsForProResHaveOnlyCodecAndSize)
{
    const QVariantMap out = make(Codec::proRes4444, false, 50).outputSettings(1920, 1080);
    // QVariantMap returns its keys sorted, hence the alphabetical order. The absent compression
    // key shows that the 50 Mbit/s is not passed on for ProRes.
    EXPECT_EQ(out.keys(), (QStringList { "codec", "height", "width" }));
    EXPECT_EQ(out.value("codec").toString(), QStringLiteral("proRes4444"));
    EXPECT_EQ(out.value("width").toInt(), 1920);
    EXPECT_EQ(out.value("height").toInt(), 1080);
}

TEST(RecordingSettings, OutputSettingsCompression)
{
    const QVariantMap automatic = make(Codec::h264, true, 20).outputSettings(1280, 720).value("compression").toMap();
    EXPECT_EQ(automatic.keys(), QStringList { "maxKeyFrameIntervalDuration" });
    EXPECT_EQ(automatic.value("maxKeyFrameIntervalDuration").toDouble(), 2.0);

    const QVariantMap fixed = make(Codec::hevc, false, 12.5).outputSettings(1280, 720).value("compression").toMap();
    // toLongLong() would also convert an int or a double, so the stored type is checked
    // separately.
    EXPECT_EQ(fixed.value("averageBitRate").typeId(), QMetaType::LongLong);
    EXPECT_EQ(fixed.value("averageBitRate").toLongLong(), 12'500'000);

    auto interval = [](double seconds) {
        return make(Codec::h264, true, 20, seconds)
            .outputSettings(1, 1)
            .value("compression")
            .toMap()
            .value("maxKeyFrameIntervalDuration")
            .toDouble();
    };
    // Key frame distances are clamped to 0.5 to 10 seconds, and NaN becomes the lower limit.
    EXPECT_EQ(interval(0.1), 0.5);
    EXPECT_EQ(interval(30), 10.0);
    EXPECT_EQ(interval(std::nan("")), 0.5);
    EXPECT_EQ(interval(3.5), 3.5);
}

TEST(RecordingSettings, JsonRoundTripAndStrictReading)
{
    const RecordingSettings s = make(Codec::proResLT, false, 33.3, 1.5);
    EXPECT_EQ(RecordingSettings::fromJson(s.toJson()), s);
    EXPECT_EQ(RecordingSettings::fromJson(RecordingSettings().toJson()), RecordingSettings());

    // The broken objects start as valid copies with a single field changed, so the exception can
    // be traced to that field. A missing key throws instead of taking a default, and the number 1
    // is not accepted for true.
    QJsonObject badCodec = s.toJson();
    badCodec.insert("codec", "vp9");
    EXPECT_THROW(RecordingSettings::fromJson(badCodec), Error);
    QJsonObject missing = s.toJson();
    missing.remove("keyframeSeconds");
    EXPECT_THROW(RecordingSettings::fromJson(missing), Error);
    QJsonObject wrong = s.toJson();
    wrong.insert("automaticBitrate", 1);
    EXPECT_THROW(RecordingSettings::fromJson(wrong), Error);
}
