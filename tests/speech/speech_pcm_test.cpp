/*
 * Checks the fixed audio format for speech and the two conversions into it, from floats to a
 * buffer and from floats to 16-bit integers.
 */
#include "speech/speech_pcm.h"

#include <gtest/gtest.h>
#include <limits>

using namespace mirovane;

TEST(SpeechPCM, FormatIsSixteenKilohertzMonoFloat)
{
    EXPECT_EQ(SpeechPCM::format().sampleRate, 16000);
    EXPECT_EQ(SpeechPCM::format().channelCount, 1);
    EXPECT_EQ(SpeechPCM::format().bitsPerSample, 32);
}

TEST(SpeechPCM, BufferHoldsExactlyTheSamples)
{
    const auto empty = SpeechPCM::buffer({});
    // Capacity stays at 1 for an empty input while the length is 0, so only frameLength tells how
    // many samples are there.
    EXPECT_EQ(empty.frameCapacity, 1);
    EXPECT_EQ(empty.frameLength, 0);
    const auto three = SpeechPCM::buffer({ 0.1f, -0.2f, 0.3f });
    EXPECT_EQ(three.frameCapacity, 3);
    EXPECT_EQ(three.frameLength, 3);
    EXPECT_EQ(three.samples, (std::vector<float> { 0.1f, -0.2f, 0.3f }));
    EXPECT_EQ(three.format, SpeechPCM::format());
}

TEST(SpeechPCM, SixteenBitConversionClampsAndSilencesInvalidSamples)
{
    const float in[] = { 0.0f, 0.5f, -1.0f, 1.5f, -7.0f, std::numeric_limits<float>::quiet_NaN() };
    qint16 out[6] = {};
    SpeechPCM::toInt16(in, 6, out);
    EXPECT_EQ(out[0], 0);
    // With a full scale of 32767, 0.5 gives 16383.5, which has to round up; truncation would give
    // 16383.
    EXPECT_EQ(out[1], 16384);
    // The range is symmetric: -1.0 and everything below it give -32767, and -32768 is not used.
    EXPECT_EQ(out[2], -32767);
    EXPECT_EQ(out[3], 32767);
    EXPECT_EQ(out[4], -32767);
    // Casting NaN to an integer is undefined in C++, so it has to be replaced before the cast.
    EXPECT_EQ(out[5], 0);
}
