/*
 * Writes PCM samples to a WAV file through a raw descriptor, and can mend a file that was never
 * closed. open() puts down a header for no data, append() converts a buffer and writes it behind
 * the data counted so far, and close() adds the pad byte and the final sizes. Each write names its
 * own file offset, so refreshing the header does not disturb the place where samples go.
 * m_dataBytes decides both that place and the sizes in the header. describe() and repairSizes()
 * work from the file alone, without an open writer.
 */
#include "capture/wav_writer.h"

#include "capture/audio_only_error.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace mirovane {

namespace {

// Sums are made in 64 bits and held against this limit before they are narrowed to a header field.
constexpr quint64 maxField = std::numeric_limits<quint32>::max();
// The RIFF size counts everything after its own field: "WAVE", the format chunk and the data
// chunk's header, 36 bytes before the data.
constexpr quint64 riffOverhead = 36;

void put16(char* at, quint32 value)
{
    at[0] = char(value & 0xff);
    at[1] = char((value >> 8) & 0xff);
}

// The low half goes first, so 0x00010002 becomes the bytes 02 00 01 00 whatever the machine's own
// byte order.
void put32(char* at, quint32 value)
{
    put16(at, value & 0xffff);
    put16(at + 2, value >> 16);
}

// Repeats the write until every byte is out, because one pwrite may take fewer than it was given.
// Bytes written before a failure stay in the file.
std::optional<Error> writeAt(int fd, const void* data, size_t length, off_t offset)
{
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t written = ::pwrite(fd, bytes, length, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return systemError(errno);
        }
        bytes += written;
        length -= size_t(written);
        offset += written;
    }
    return std::nullopt;
}

// Has to run before std::clamp, which lets a NaN through to lrint, where the result is
// unspecified. An infinity becomes 0 too, not full scale.
float finiteOrSilence(float sample)
{
    return std::isfinite(sample) ? sample : 0.0f;
}

} // namespace

WavWriter::Encoding WavWriter::encodingFor(int bitDepth)
{
    switch (bitDepth) {
    case 24:
        return Encoding::int24;
    case 32:
        return Encoding::float32;
    default:
        return Encoding::int16;
    }
}

int WavWriter::bitsOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::int16:
        return 16;
    case Encoding::int24:
        return 24;
    case Encoding::float32:
        return 32;
    }
    return 16;
}

std::optional<std::array<char, WavWriter::headerSize>> WavWriter::header(
    int sampleRate, int channels, Encoding encoding, quint32 dataBytes)
{
    if (sampleRate < 1 || channels < 1)
        return std::nullopt;
    // Two channels of 24 bits at 48000 Hz give a block of 6 bytes and 288000 bytes a second.
    const quint64 bits = quint64(bitsOf(encoding));
    const quint64 blockAlign = quint64(channels) * (bits / 8);
    const quint64 byteRate = quint64(sampleRate) * blockAlign;
    if (blockAlign > 0xffff || byteRate > maxField)
        return std::nullopt;

    std::array<char, headerSize> bytes {};
    char* at = bytes.data();
    std::memcpy(at, "RIFF", 4);
    // The RIFF size counts the pad byte of odd data, the data size below does not: 5 data bytes
    // give 36 + 5 + 1 = 42 here and 5 there. Near the limit the value is capped rather than
    // wrapped.
    put32(at + 4, quint32(std::min(maxField, riffOverhead + dataBytes + (dataBytes & 1))));
    std::memcpy(at + 8, "WAVE", 4);
    std::memcpy(at + 12, "fmt ", 4);
    put32(at + 16, 16);
    // In the WAV format, tag 3 means IEEE float samples and tag 1 integer PCM.
    put16(at + 20, encoding == Encoding::float32 ? 3 : 1);
    put16(at + 22, quint32(channels));
    put32(at + 24, quint32(sampleRate));
    put32(at + 28, quint32(byteRate));
    put16(at + 32, quint32(blockAlign));
    put16(at + 34, quint32(bits));
    std::memcpy(at + 36, "data", 4);
    put32(at + 40, dataBytes);
    return bytes;
}

// A destructor cannot report a failure, so a caller that needs to know whether the last sizes were
// written calls close() itself.
WavWriter::~WavWriter()
{
    close();
}

std::optional<Error> WavWriter::open(const QString& path, int sampleRate, int channels, int bitDepth)
{
    // Finishes a file that is still open, whose descriptor would otherwise be lost when m_fd is
    // replaced.
    close();
    const Encoding encoding = encodingFor(bitDepth);
    // Built before the file is touched: a rate or channel count that cannot be described leaves an
    // existing file as it was.
    const auto empty = header(sampleRate, channels, encoding, 0);
    if (!empty)
        return audioOnlyError(unwritableAudioText());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemError(errno);
    if (auto failure = writeAt(fd, empty->data(), empty->size(), 0)) {
        ::close(fd);
        return failure;
    }
    // Set only once the header is written, so a failed open() leaves the writer closed.
    m_fd = fd;
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_encoding = encoding;
    m_bytesPerSample = bitsOf(encoding) / 8;
    m_frames = 0;
    m_dataBytes = 0;
    m_bytesSinceSizes = 0;
    m_byteRate = quint64(sampleRate) * quint64(channels) * quint64(m_bytesPerSample);
    return std::nullopt;
}

std::optional<Error> WavWriter::append(const float* interleaved, qsizetype count)
{
    // The descriptor is tested first because m_channels is 0 before the first open() and would be
    // divided by. The limit on frames keeps the byte length below from overflowing 64 bits.
    if (m_fd < 0 || count < 0 || count % m_channels != 0 || quint64(count / m_channels) > maxField)
        return audioOnlyError(unwritableAudioText());
    const quint64 length = quint64(count) * quint64(m_bytesPerSample);
    // The sizes must still fit their 32-bit fields, pad byte included.
    if (riffOverhead + m_dataBytes + length + 1 > maxField)
        return audioOnlyError(unwritableAudioText());
    if (count == 0)
        return std::nullopt;

    m_bytes.resize(size_t(length));
    unsigned char* out = m_bytes.data();
    switch (m_encoding) {
    case Encoding::int16:
        for (qsizetype i = 0; i < count; ++i, out += 2) {
            const float sample = std::clamp(finiteOrSilence(interleaved[i]), -1.0f, 1.0f);
            // Both signs scale by 32767, so -1 becomes -32767 and the value -32768 is not
            // produced.
            const auto value = quint16(qint16(std::lrint(sample * 32767.0f)));
            out[0] = value & 0xff;
            out[1] = value >> 8;
        }
        break;
    case Encoding::int24:
        for (qsizetype i = 0; i < count; ++i, out += 3) {
            const float sample = std::clamp(finiteOrSilence(interleaved[i]), -1.0f, 1.0f);
            // The product is made in double, as a float could round it before lrint does. -1
            // becomes -8388607, stored as 01 00 80.
            const auto value = quint32(qint32(std::lrint(double(sample) * 8388607.0)));
            out[0] = value & 0xff;
            out[1] = (value >> 8) & 0xff;
            out[2] = (value >> 16) & 0xff;
        }
        break;
    case Encoding::float32:
        for (qsizetype i = 0; i < count; ++i, out += 4) {
            // Floats are not clamped, so peaks beyond ±1 survive in this encoding.
            const float sample = finiteOrSilence(interleaved[i]);
            quint32 value;
            std::memcpy(&value, &sample, sizeof value);
            out[0] = value & 0xff;
            out[1] = (value >> 8) & 0xff;
            out[2] = (value >> 16) & 0xff;
            out[3] = value >> 24;
        }
        break;
    }
    // The counts below move only after this write succeeds, so the next append() overwrites a
    // buffer that failed halfway.
    if (auto failure = writeAt(m_fd, m_bytes.data(), m_bytes.size(), off_t(headerSize + m_dataBytes)))
        return failure;
    m_frames += count / m_channels;
    m_dataBytes += length;
    m_bytesSinceSizes += length;
    // One second of sound has gathered, 192000 bytes for 16-bit stereo at 48000 Hz. An error from
    // the refresh concerns the header alone: the samples are already written and counted.
    if (m_bytesSinceSizes >= m_byteRate) {
        m_bytesSinceSizes = 0;
        return writeSizes(0);
    }
    return std::nullopt;
}

std::optional<Error> WavWriter::close()
{
    if (m_fd < 0)
        return std::nullopt;
    std::optional<Error> failure;
    // Three mono frames of 24 bits make 9 bytes, so the pad byte goes to offset 44 + 9 = 53.
    if (m_dataBytes & 1) {
        const char pad = 0;
        failure = writeAt(m_fd, &pad, 1, off_t(headerSize + m_dataBytes));
    }
    if (!failure)
        failure = writeSizes(quint32(m_dataBytes & 1));
    // The descriptor is closed even after a failed write, and the earliest failure is the one
    // returned.
    if (::close(m_fd) != 0 && !failure)
        failure = systemError(errno);
    m_fd = -1;
    return failure;
}

// `riffPadding` is 1 only once the pad byte is in the file. The limit in append() guarantees that
// both sums fit 32 bits.
std::optional<Error> WavWriter::writeSizes(quint32 riffPadding)
{
    char riff[4];
    char data[4];
    put32(riff, quint32(riffOverhead + m_dataBytes + riffPadding));
    put32(data, quint32(m_dataBytes));
    if (auto failure = writeAt(m_fd, riff, sizeof riff, 4))
        return failure;
    return writeAt(m_fd, data, sizeof data, 40);
}

std::optional<WavWriter::Described> WavWriter::describe(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(headerSize);
    // Accepts only the fixed layout that header() produces; a WAV with another chunk before its
    // data is refused.
    if (head.size() < headerSize || !head.startsWith("RIFF") || head.mid(8, 8) != "WAVEfmt "
        || head.mid(36, 4) != "data")
        return std::nullopt;
    // Goes from the highest byte down: 44 AC 00 00 reads as 0xAC44, which is 44100. The quint8
    // cast stops bytes above 0x7f from being sign-extended.
    const auto read = [&head](int at, int width) {
        quint32 value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | quint8(head[at + i]);
        return value;
    };
    Described described;
    described.channels = int(read(22, 2));
    described.sampleRate = int(read(24, 4));
    described.blockAlign = int(read(32, 2));
    described.fileSize = file.size();
    if (described.channels < 1 || described.sampleRate < 1 || described.blockAlign < 1)
        return std::nullopt;
    return described;
}

std::optional<qint64> WavWriter::repairSizes(const QString& path)
{
    const std::optional<Described> described = describe(path);
    if (!described)
        return std::nullopt;
    // The file's length decides, not the sizes in its header: 1049 bytes with blocks of 4 hold
    // 1005 / 4 = 251 whole frames, so the file is cut to 44 + 1004 = 1048 bytes.
    const qint64 frames = described->frames();
    const quint64 dataBytes = quint64(frames) * quint64(described->blockAlign);
    if (riffOverhead + dataBytes + 1 > maxField)
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // An odd data chunk keeps its pad byte, as a closed file has it.
    const quint64 padding = dataBytes & 1;
    char riff[4];
    char data[4];
    put32(riff, quint32(riffOverhead + dataBytes + padding));
    put32(data, quint32(dataBytes));
    // This can also lengthen the file by one zero byte, when odd data ends exactly at the end of
    // the file.
    bool ok = ::ftruncate(fd, off_t(headerSize + dataBytes + padding)) == 0;
    ok = ok && !writeAt(fd, riff, sizeof riff, 4) && !writeAt(fd, data, sizeof data, 40);
    // close() stands on the left so that it runs even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        return std::nullopt;
    return frames;
}

} // namespace mirovane
