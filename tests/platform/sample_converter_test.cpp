/*
 * Checks the conversion of raw audio bytes in several sample formats, rates and channel counts to
 * 16 kHz mono floats. Synthetic sines go through the converter in uneven byte pieces, and the
 * tests judge the output by its length and its RMS level. One converter must see the pieces of a
 * stream in order, since it carries incomplete frames from call to call.
 */
#include "platform/audio/sample_converter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using mirovane::platform::SampleConverter;

namespace {

// Interleaved 16-bit samples of a sine, the same in every channel.
std::vector<qint16> sine(double frequency, int rate, int channels, double seconds, double amplitude = 0.5)
{
    const size_t frames = size_t(seconds * rate);
    std::vector<qint16> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        const auto value
            = qint16(std::lrint(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * frequency * double(i) / rate)));
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] = value;
    }
    return out;
}

// Feeds the bytes in uneven pieces, so that frames split across calls.
std::vector<float> convertInPieces(SampleConverter& converter, const std::vector<qint16>& samples)
{
    const char* bytes = reinterpret_cast<const char*>(samples.data());
    const qint64 total = qint64(samples.size() * sizeof(qint16));
    std::vector<float> out;
    qint64 at = 0;
    // The sizes run 7, 22, 67, 202, …, so cuts fall inside samples as well as between channels.
    // The + 1 keeps a piece from being empty, which would stall the loop.
    for (qint64 piece = 7; at < total; piece = piece * 3 % 1999 + 1) {
        const qint64 n = std::min(piece, total - at);
        // Copied out at once, so the next convert call can't disturb what was collected.
        const auto& got = converter.convert(bytes + at, n);
        out.insert(out.end(), got.begin(), got.end());
        at += n;
    }
    return out;
}

// Skips the first samples, where a resampling filter is still settling; 400 samples are 25 ms at
// 16 kHz. There must be more samples than from, or the division has no valid count.
double rms(const std::vector<float>& samples, size_t from)
{
    double sum = 0;
    for (size_t i = from; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(samples.size() - from));
}

} // namespace

TEST(SampleConverter, PassesSixteenKilohertzMonoThrough)
{
    SampleConverter converter(16000, 1, SampleConverter::SampleFormat::int16);
    // These are 8 bytes, so the first piece of 7 splits the last sample. Full scale is 32768:
    // 16384 becomes 0.5 and -32768 becomes exactly -1.
    const std::vector<qint16> input { 0, 16384, -32768, 32767 };
    const auto out = convertInPieces(converter, input);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], -1.0f);
}

TEST(SampleConverter, MixesChannelsAndResamplesKeepingSpeechBand)
{
    // Covers a whole-number ratio, a fractional one and upsampling. Both channels carry the same
    // sine, so mixing must average them; a plain sum would double the level.
    for (const int rate : { 48000, 44100, 8000 }) {
        SampleConverter converter(rate, 2, SampleConverter::SampleFormat::int16);
        const auto out = convertInPieces(converter, sine(1000, rate, 2, 1.0));
        EXPECT_NEAR(double(out.size()), 16000.0, 64.0) << rate;
        // A 1 kHz tone keeps its level: RMS of a half-scale sine.
        EXPECT_NEAR(rms(out, 400), 0.5 / std::sqrt(2.0), 0.01) << rate;
    }
}

TEST(SampleConverter, RemovesWhatSixteenKilohertzCannotCarry)
{
    SampleConverter converter(48000, 1, SampleConverter::SampleFormat::int16);
    // 16 kHz audio carries frequencies up to 8 kHz. Without a low-pass filter the 12 kHz tone
    // would fold down to 4 kHz at an RMS of about 0.35.
    const auto out = convertInPieces(converter, sine(12000, 48000, 1, 0.5));
    EXPECT_LT(rms(out, 400), 0.01);
}

TEST(SampleConverter, DecodesEverySampleFormat)
{
    const float value = 0.25f;
    {
        SampleConverter converter(16000, 1, SampleConverter::SampleFormat::float32);
        const auto& out = converter.convert(reinterpret_cast<const char*>(&value), sizeof value);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FLOAT_EQ(out[0], value);
    }
    {
        SampleConverter converter(16000, 1, SampleConverter::SampleFormat::int32);
        // 2^29 / 2^31 = 0.25.
        const qint32 sample = 1 << 29;
        const auto& out = converter.convert(reinterpret_cast<const char*>(&sample), sizeof sample);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FLOAT_EQ(out[0], value);
    }
    {
        SampleConverter converter(16000, 1, SampleConverter::SampleFormat::uint8);
        // Unsigned 8-bit audio has its zero at 128: (160 − 128) / 128 = 0.25.
        const quint8 sample = 160;
        const auto& out = converter.convert(reinterpret_cast<const char*>(&sample), 1);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FLOAT_EQ(out[0], value);
    }
}
