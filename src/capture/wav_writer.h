#pragma once

#include "model/error.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

namespace mirovane {

// A linear-PCM WAV file written as the sound arrives: the 44-byte header, then the samples,
// frame by frame. The sizes in the header are refreshed after about every second of sound and
// on close, so a crash leaves a readable file. Used by one thread at a time.
class WavWriter {
public:
    enum class Encoding { int16, int24, float32 };
    static constexpr int headerSize = 44;

    // 24 and 32 bits are kept (32 as floats); every other depth records 16-bit integers.
    static Encoding encodingFor(int bitDepth);
    static int bitsOf(Encoding encoding);

    // The header for so many data bytes; nothing when the rate and channels cannot be described
    // (either below 1, or a block or byte rate beyond its field).
    static std::optional<std::array<char, headerSize>> header(
        int sampleRate, int channels, Encoding encoding, quint32 dataBytes);

    // What the header of a WAV this writer made says, read from the file.
    struct Described {
        int sampleRate = 0;
        int channels = 0;
        int blockAlign = 0;
        qint64 fileSize = 0;
        // Whole frames in the file, whatever the header's sizes say.
        qint64 frames() const { return blockAlign > 0 ? (fileSize - headerSize) / blockAlign : 0; }
    };
    static std::optional<Described> describe(const QString& path);
    // Cuts a WAV whose writer was killed to its last whole frame and sets its sizes to match;
    // the frames it holds, or nothing when it is not such a WAV or cannot be written.
    static std::optional<qint64> repairSizes(const QString& path);

    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates or empties the file and writes a header for no data.
    std::optional<Error> open(const QString& path, int sampleRate, int channels, int bitDepth);
    // Appends whole frames of samples interleaved by channel. A sample that is not finite is
    // written as silence; integer encodings clamp to ±1. A count that is not a whole number of
    // frames is refused and nothing is written.
    std::optional<Error> append(const float* interleaved, qsizetype count);
    // Pads odd data to an even length, writes the final sizes and closes the file.
    std::optional<Error> close();

    bool isOpen() const { return m_fd >= 0; }
    qint64 frames() const { return m_frames; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    Encoding encoding() const { return m_encoding; }

private:
    std::optional<Error> writeSizes(quint32 riffPadding);

    int m_fd = -1;
    int m_sampleRate = 0;
    int m_channels = 0;
    Encoding m_encoding = Encoding::int16;
    int m_bytesPerSample = 2;
    qint64 m_frames = 0;
    quint64 m_dataBytes = 0;
    quint64 m_bytesSinceSizes = 0;
    quint64 m_byteRate = 0;
    std::vector<unsigned char> m_bytes; // reused for every buffer
};

} // namespace mirovane
