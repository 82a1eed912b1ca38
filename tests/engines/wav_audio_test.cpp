/*
 * Checks the path from WAV bytes to speech samples: decode() turns a file image into one float
 * plane per channel, and speechSamples() mixes the planes down and brings them to 16 kHz. Input
 * comes from test::wavBytes(), which wraps a raw body in a header, or from a WavAudio filled in by
 * hand. The cases cover sample scaling, refused input, mixing, output length and level, and
 * extreme float values.
 */
#include "engines/wav_audio.h"
#include "engines/wav_bytes.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

using namespace mirovane;

namespace {

TEST(WavAudio, DecodesEachSampleFormat)
{
    // Integer samples are divided by full scale: 16384 / 32768 = 0.5, and -32768 / 32768 = -1.0
    // exactly.
    QByteArray pcm16;
    for (qint16 v : { qint16(16384), qint16(-32768) }) {
        char b[2];
        qToLittleEndian(v, b);
        pcm16.append(b, 2);
    }
    auto a = WavAudio::decode(test::wavBytes(1, 1, 16000, 16, pcm16));
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.value().planes.front(), (std::vector<float> { 0.5f, -1.0f }));

    // The length is given because the bytes contain zeros, which would otherwise end the string at
    // once. Little-endian, the samples are 0x400000 and 0xC00000; the second has its sign bit set,
    // so it must be sign-extended to give -0.5.
    const QByteArray pcm24("\x00\x00\x40\x00\x00\xC0", 6);
    auto b = WavAudio::decode(test::wavBytes(1, 1, 16000, 24, pcm24));
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.value().planes.front(), (std::vector<float> { 0.5f, -0.5f }));

    // 0x40000000 over 2^31 is 0.5.
    const QByteArray pcm32("\x00\x00\x00\x40", 4);
    auto c = WavAudio::decode(test::wavBytes(1, 1, 16000, 32, pcm32));
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.value().planes.front(), (std::vector<float> { 0.5f }));

    QByteArray floats(8, 0);
    // A NaN in a float file has to come out as silence rather than reach the later sums.
    const float values[2] = { 0.25f, std::numeric_limits<float>::quiet_NaN() };
    std::memcpy(floats.data(), values, 8);
    // Format 3 marks IEEE float samples; with format 1 the same 32 bits would be read as integers.
    auto d = WavAudio::decode(test::wavBytes(3, 1, 16000, 32, floats));
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.value().planes.front(), (std::vector<float> { 0.25f, 0.0f }));

    // Refused input gives a result that is not ok: 8-bit samples, a file that ends after its first
    // tag, and an empty path.
    EXPECT_FALSE(WavAudio::decode(test::wavBytes(1, 1, 16000, 8, QByteArray(4, 0))).ok());
    EXPECT_FALSE(WavAudio::decode(QByteArray("RIFF")).ok());
    EXPECT_FALSE(WavAudio::read(QString()).ok());
}

TEST(WavAudio, StereoAt16kIsMixedDownWithoutResampling)
{
    QByteArray body;
    // Interleaved frames, left then right: (0.5, 0) averages to 0.25 and (0, -0.5) to -0.25.
    for (qint16 v : { qint16(16384), qint16(0), qint16(0), qint16(-16384) }) {
        char b[2];
        qToLittleEndian(v, b);
        body.append(b, 2);
    }
    auto audio = WavAudio::decode(test::wavBytes(1, 2, 16000, 16, body));
    ASSERT_TRUE(audio.ok());
    EXPECT_EQ(audio.value().speechSamples(), (std::vector<float> { 0.25f, -0.25f }));
}

TEST(WavAudio, A48kSecondBecomesA16kSecond)
{
    // The capacity leaves 64 samples of room above the converted length: 48000 frames at 48 kHz
    // give 16000 + 64, and a single frame at 44.1 kHz rounds down to 0 + 64.
    EXPECT_EQ(WavAudio::outputCapacity(48000, 48000), 16064u);
    EXPECT_EQ(WavAudio::outputCapacity(1, 44100), 64u);
    WavAudio audio;
    audio.sampleRate = 48000;
    audio.channels = 1;
    audio.planes.assign(1, std::vector<float>(48000));
    for (std::size_t i = 0; i < 48000; ++i)
        audio.planes[0][i] = float(0.5 * std::sin(2 * std::numbers::pi * 440.0 * double(i) / 48000.0));
    const std::vector<float> out = audio.speechSamples();
    EXPECT_EQ(out.size(), 16000u);
    // The tone keeps its level away from the edges.
    double peak = 0;
    for (std::size_t i = 100; i < out.size() - 100; ++i)
        peak = std::max(peak, std::abs(double(out[i])));
    EXPECT_NEAR(peak, 0.5, 0.02);
}

// A float file may hold any finite value; near FLT_MAX the resampling sum overflowed to infinity,
// which the recognizer cannot take.
TEST(WavAudio, FloatSamplesFarPastFullScaleGiveFiniteSpeech)
{
    const float huge = std::numeric_limits<float>::max();
    // The three rates cover resampling down, resampling up and no resampling at all.
    for (const int rate : { 44100, 8000, 16000 }) {
        for (const bool alternating : { false, true }) {
            SCOPED_TRACE(testing::Message() << rate << (alternating ? " alternating" : " constant"));
            QByteArray floats;
            for (int i = 0; i < 400; ++i) {
                // The factor 0.99 on every third value makes neighbours differ in size: the first
                // stereo frame is 0.99 times the maximum against minus the full maximum.
                const float value = alternating ? (i % 2 == 0 ? huge : -huge) * (i % 3 == 0 ? 0.99f : 1.0f) : huge;
                floats.append(reinterpret_cast<const char*>(&value), sizeof value);
            }
            auto audio = WavAudio::decode(test::wavBytes(3, alternating ? 2 : 1, rate, 32, floats));
            ASSERT_TRUE(audio.ok());
            const std::vector<float> speech = audio.value().speechSamples();
            // Without this an empty result would pass, as the loop below would check nothing.
            ASSERT_FALSE(speech.empty());
            for (const float s : speech) {
                ASSERT_TRUE(std::isfinite(s));
                // The sinc's overshoot on a full-scale square stays small.
                ASSERT_LE(std::abs(s), 1.5f);
            }
        }
    }
}

} // namespace
