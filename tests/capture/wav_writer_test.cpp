/*
 * Checks the WAV files that WavWriter produces by reading them back byte by byte. Calls go in the
 * order open, append, close, and each gives back a failure that tests as true, so ASSERT_FALSE
 * around a call means it worked. The tests cover the 44-byte header for each bit depth, the
 * refusal of impossible formats and incomplete frames, and the conversion of unusual samples. They
 * also look at the file while the writer is still open, because the sizes in the header must stay
 * usable if recording breaks off.
 */
#include "capture/wav_writer.h"
#include "support/test_environment.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace mirovane;

namespace {

quint32 read32(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// The low byte comes first, as in read32(); without the quint8 casts a byte of 0x80 or more would
// turn negative and spoil the result.
quint16 read16(const QByteArray& bytes, int at)
{
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString wavPath()
{
    return test::makeTempDir(QStringLiteral("wav")) + QStringLiteral("/recording.wav");
}

} // namespace

// bitDepth is what the caller asks for, bits what the file must then contain. They differ where
// the depth is not supported. The format tag is 1 for integer PCM and 3 for floating point.
struct HeaderCase {
    int bitDepth;
    int channels;
    int formatTag;
    int bits;
};

class WavWriterHeader : public ::testing::TestWithParam<HeaderCase> { };

TEST_P(WavWriterHeader, DescribesTheEncodingOfTheBitDepth)
{
    const HeaderCase c = GetParam();
    const QString path = wavPath();
    WavWriter writer;
    ASSERT_FALSE(writer.open(path, 48000, c.channels, c.bitDepth));
    const std::vector<float> samples(size_t(480 * c.channels), 0.25f);
    ASSERT_FALSE(writer.append(samples.data(), qsizetype(samples.size())));
    ASSERT_FALSE(writer.close());

    const QByteArray bytes = contents(path);
    // Bytes per frame across all channels. For stereo at 24 bits that is 6, so 480 frames make
    // 2880 data bytes and a file of 2924.
    const quint32 blockAlign = quint32(c.channels * c.bits / 8);
    const quint32 data = 480 * blockAlign;
    ASSERT_EQ(bytes.size(), 44 + qsizetype(data));
    EXPECT_EQ(bytes.left(4), "RIFF");
    // The RIFF size leaves out its own 8 leading bytes, so it is the file size less 8.
    EXPECT_EQ(read32(bytes, 4), 36 + data);
    EXPECT_EQ(bytes.mid(8, 4), "WAVE");
    EXPECT_EQ(bytes.mid(12, 4), "fmt ");
    EXPECT_EQ(read32(bytes, 16), 16u);
    EXPECT_EQ(read16(bytes, 20), c.formatTag);
    EXPECT_EQ(read16(bytes, 22), c.channels);
    EXPECT_EQ(read32(bytes, 24), 48000u);
    EXPECT_EQ(read32(bytes, 28), 48000 * blockAlign);
    EXPECT_EQ(read16(bytes, 32), blockAlign);
    EXPECT_EQ(read16(bytes, 34), c.bits);
    EXPECT_EQ(bytes.mid(36, 4), "data");
    EXPECT_EQ(read32(bytes, 40), data);
    EXPECT_EQ(writer.frames(), 480);
}

// The depths 20 and 0 stand for unsupported requests, which fall back to 16-bit integers.
INSTANTIATE_TEST_SUITE_P(Depths, WavWriterHeader,
    ::testing::Values(HeaderCase { 16, 1, 1, 16 }, HeaderCase { 24, 1, 1, 24 }, HeaderCase { 32, 1, 3, 32 },
        HeaderCase { 20, 1, 1, 16 }, HeaderCase { 0, 2, 1, 16 }, HeaderCase { 24, 2, 1, 24 },
        HeaderCase { 32, 2, 3, 32 }));

TEST(WavWriter, RefusesFormatsItsHeaderCannotDescribe)
{
    struct Case {
        int rate;
        int channels;
        int bitDepth;
    };
    // Each of the last two breaks one limit only. The largest rate times 8 bytes per frame exceeds
    // 32 bits, while 20000 channels of 4 bytes make 80000 bytes per frame, above 65535, with a
    // byte rate that still fits.
    for (const Case c : { Case { 0, 1, 16 }, Case { 48000, 0, 16 }, Case { -1, 2, 16 }, Case { 48000, -2, 24 },
             // Byte rate beyond 32 bits, block align beyond 16 bits.
             Case { std::numeric_limits<int>::max(), 2, 32 }, Case { 48000, 20000, 32 } }) {
        const QString path = wavPath();
        WavWriter writer;
        const auto failure = writer.open(path, c.rate, c.channels, c.bitDepth);
        ASSERT_TRUE(failure) << c.rate << " " << c.channels;
        EXPECT_EQ(failure->domain, QStringLiteral("Mirovane.Audio"));
        EXPECT_EQ(failure->code, 1);
        EXPECT_EQ(failure->message, QStringLiteral("Audiodatei ist nicht beschreibbar."));
        EXPECT_FALSE(writer.isOpen());
        // The format has to be checked before the file is created, so that a refusal leaves
        // nothing behind.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(WavWriter, RefusesPartialFramesAndWritesNothing)
{
    const QString path = wavPath();
    WavWriter writer;
    ASSERT_FALSE(writer.open(path, 48000, 2, 16));
    // In stereo this is 511 frames and one sample over. The whole call is refused, including the
    // complete frames.
    const std::vector<float> samples(1023, 0.5f);
    const auto failure = writer.append(samples.data(), qsizetype(samples.size()));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("Audiodatei ist nicht beschreibbar."));
    EXPECT_EQ(writer.frames(), 0);
    // The header is already on disk after open(), and the refused samples added nothing to it. The
    // writer stays usable and closes normally.
    EXPECT_EQ(QFileInfo(path).size(), 44);
    ASSERT_FALSE(writer.close());
    EXPECT_EQ(read32(contents(path), 40), 0u);
}

TEST(WavWriter, RefusesAppendingWhenClosed)
{
    WavWriter writer;
    const float sample = 0;
    EXPECT_TRUE(writer.append(&sample, 1));
}

TEST(WavWriter, WritesNonFiniteSamplesAsSilenceAndClampsIntegers)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> samples { nan, inf, -inf, 2.0f, -2.0f, 0.5f };

    const QString path16 = wavPath();
    WavWriter writer16;
    ASSERT_FALSE(writer16.open(path16, 8000, 1, 16));
    ASSERT_FALSE(writer16.append(samples.data(), qsizetype(samples.size())));
    ASSERT_FALSE(writer16.close());
    const QByteArray bytes16 = contents(path16);
    // Infinities become 0 and are not clamped like 2.0. The scale is symmetric, so -2.0 ends at
    // -32767 and not at -32768; 0.5 gives 16383.5, rounded to 16384.
    const std::vector<qint16> expected16 { 0, 0, 0, 32767, -32767, 16384 };
    for (size_t i = 0; i < expected16.size(); ++i)
        EXPECT_EQ(qint16(read16(bytes16, 44 + int(2 * i))), expected16[i]) << i;

    const QString path24 = wavPath();
    WavWriter writer24;
    ASSERT_FALSE(writer24.open(path24, 8000, 1, 24));
    ASSERT_FALSE(writer24.append(samples.data(), qsizetype(samples.size())));
    ASSERT_FALSE(writer24.close());
    const QByteArray bytes24 = contents(path24);
    const std::vector<qint32> expected24 { 0, 0, 0, 8388607, -8388607, 4194304 };
    for (size_t i = 0; i < expected24.size(); ++i) {
        const int at = 44 + int(3 * i);
        qint32 value = qint32(quint8(bytes24[at]) | (quint8(bytes24[at + 1]) << 8) | (quint8(bytes24[at + 2]) << 16));
        // Extends the sign of a 24-bit number: the bytes for -8388607 read as 0x800001, or
        // 8388609, and subtracting 16777216 restores the value.
        if (value & 0x800000)
            value -= 0x1000000;
        EXPECT_EQ(value, expected24[i]) << i;
    }

    const QString path32 = wavPath();
    WavWriter writer32;
    ASSERT_FALSE(writer32.open(path32, 8000, 1, 32));
    ASSERT_FALSE(writer32.append(samples.data(), qsizetype(samples.size())));
    ASSERT_FALSE(writer32.close());
    const QByteArray bytes32 = contents(path32);
    // Floating-point files keep values beyond 1.0 as they are; only the non-finite ones are
    // replaced.
    const std::vector<float> expected32 { 0, 0, 0, 2.0f, -2.0f, 0.5f };
    for (size_t i = 0; i < expected32.size(); ++i) {
        const quint32 raw = read32(bytes32, 44 + int(4 * i));
        float value;
        // Copies the bit pattern, since a cast from the integer would convert its numeric value
        // instead.
        std::memcpy(&value, &raw, sizeof value);
        EXPECT_EQ(value, expected32[i]) << i;
    }
}

TEST(WavWriter, PadsAnOddDataLength)
{
    const QString path = wavPath();
    WavWriter writer;
    // One mono sample at 24 bits is 3 bytes, the smallest odd data length.
    ASSERT_FALSE(writer.open(path, 8000, 1, 24));
    const float sample = 0.1f;
    ASSERT_FALSE(writer.append(&sample, 1));
    ASSERT_FALSE(writer.close());
    const QByteArray bytes = contents(path);
    ASSERT_EQ(bytes.size(), 44 + 3 + 1);
    EXPECT_EQ(read32(bytes, 40), 3u);
    // The pad byte counts in the RIFF size but not in the data size, so a reader does not take it
    // for sound.
    EXPECT_EQ(read32(bytes, 4), 36u + 4u);
    EXPECT_EQ(bytes.back(), '\0');
}

TEST(WavWriter, RefreshesTheSizesAfterEverySecondOfSound)
{
    const QString path = wavPath();
    WavWriter writer;
    // At 1000 Hz a second is 1000 frames, so each append of 100 samples is a tenth of it.
    ASSERT_FALSE(writer.open(path, 1000, 1, 16));
    const std::vector<float> tenth(100, 0.2f);
    for (int i = 0; i < 9; ++i)
        ASSERT_FALSE(writer.append(tenth.data(), qsizetype(tenth.size())));
    // Not yet a second: the header still says what it said at the start.
    EXPECT_EQ(read32(contents(path), 40), 0u);
    // The tenth append completes the second, and 1000 frames of 2 bytes appear in the header
    // without a call to close().
    ASSERT_FALSE(writer.append(tenth.data(), qsizetype(tenth.size())));
    QByteArray bytes = contents(path);
    EXPECT_EQ(read32(bytes, 40), 2000u);
    EXPECT_EQ(read32(bytes, 4), 36u + 2000u);
    // What a crash would leave: a readable file of the sound so far.
    ASSERT_FALSE(writer.append(tenth.data(), qsizetype(tenth.size())));
    // The eleventh append lies beyond the last refresh, so the header stays at 2000 until close()
    // writes the full 2200.
    EXPECT_EQ(read32(contents(path), 40), 2000u);
    ASSERT_FALSE(writer.close());
    EXPECT_EQ(read32(contents(path), 40), 2200u);
}
