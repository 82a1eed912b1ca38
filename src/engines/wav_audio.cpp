/*
 * Turns a WAV file into mono samples at 16000 Hz. read loads the whole file and decode walks its
 * chunks, splitting the interleaved samples into one float plane per channel. speechSamples then
 * averages the planes and, if the rate differs, resamples by a windowed sinc sum. Malformed or
 * unsupported input ends in an error outcome, not in partial audio, though a data chunk that is
 * cut short is still decoded.
 */
#include "engines/wav_audio.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace mirovane {

using platform::Outcome;

namespace {

Error unreadable()
{
    return platform::toolkitError(QStringLiteral("Die Audiodatei ist keine lesbare WAV-Datei."));
}

float sampleAt(const char* p, int bits, bool isFloat)
{
    if (isFloat) {
        const quint32 raw = qFromLittleEndian<quint32>(p);
        float value;
        // Copies the bits once their byte order is right, as reading a float through a cast
        // pointer would break the aliasing rules.
        std::memcpy(&value, &raw, sizeof value);
        // NaN and infinity become silence; a single one would otherwise spread to each output
        // sample whose sum includes it.
        return std::isfinite(value) ? value : 0.0f;
    }
    switch (bits) {
    case 16:
        return float(qFromLittleEndian<qint16>(p)) / 32768.0f;
    case 24: {
        const auto b = reinterpret_cast<const unsigned char*>(p);
        qint32 v = qint32(b[0]) | (qint32(b[1]) << 8) | (qint32(b[2]) << 16);
        // Extends the sign from bit 23. The bytes FF FF FF give 16777215, and subtracting 16777216
        // makes that -1.
        if (v & 0x800000)
            v -= 0x1000000;
        return float(v) / 8388608.0f;
    }
    // This is 32-bit PCM, since decode lets no other width get this far.
    default:
        return float(double(qFromLittleEndian<qint32>(p)) / 2147483648.0);
    }
}

double sinc(double x)
{
    // The formula would be 0/0 at the centre, where the limit is 1.
    if (std::abs(x) < 1e-9)
        return 1.0;
    return std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

} // namespace

Outcome<WavAudio> WavAudio::read(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return platform::toolkitError(QStringLiteral("Die Audiodatei „%1“ lässt sich nicht öffnen.").arg(path));
    return decode(file.readAll());
}

Outcome<WavAudio> WavAudio::decode(const QByteArray& data)
{
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return unreadable();
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    qsizetype at = 12;
    // Visits chunks until the first "data" one, which ends the walk either way. A "data" chunk
    // ahead of "fmt " finds format still 0 and is refused.
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const qint64 size = qFromLittleEndian<quint32>(data.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= data.size()) {
            format = qFromLittleEndian<quint16>(data.constData() + body);
            channels = qFromLittleEndian<quint16>(data.constData() + body + 2);
            // Capped before the cast so that a huge rate cannot turn negative; the range check
            // below then rejects it.
            rate = int(std::min<quint32>(qFromLittleEndian<quint32>(data.constData() + body + 4), 1u << 30));
            bits = qFromLittleEndian<quint16>(data.constData() + body + 14);
            // The extensible header names the real format in the first bytes of its subformat.
            if (format == 0xFFFE && size >= 40 && body + 26 <= data.size())
                format = qFromLittleEndian<quint16>(data.constData() + body + 24);
        } else if (id == "data") {
            const bool isFloat = format == 3 && bits == 32;
            const bool isPcm = format == 1 && (bits == 16 || bits == 24 || bits == 32);
            // Rates outside what audio files use would only make the conversion absurdly large.
            if ((!isFloat && !isPcm) || channels < 1 || rate < 1000 || rate > 768000)
                return unreadable();
            // A declared size beyond the end of the data is cut to the bytes present. The division
            // then drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
            // give 2 frames.
            const qsizetype bytes = qsizetype(std::min<qint64>(size, data.size() - body));
            const int frameBytes = channels * bits / 8;
            const std::size_t frames = std::size_t(bytes / frameBytes);
            WavAudio audio;
            audio.sampleRate = rate;
            audio.channels = channels;
            audio.planes.assign(std::size_t(channels), std::vector<float>(frames));
            const char* p = data.constData() + body;
            for (std::size_t f = 0; f < frames; ++f) {
                for (int c = 0; c < channels; ++c) {
                    audio.planes[std::size_t(c)][f] = sampleAt(p, bits, isFloat);
                    p += bits / 8;
                }
            }
            return audio;
        }
        if (size > data.size())
            break;
        // Chunks are padded to an even length, and the pad byte is not counted in the size. A
        // chunk at 12 with size 5 has its body at 20, so the next one starts at 26.
        at = body + qsizetype(size) + qsizetype(size & 1);
    }
    return unreadable();
}

std::size_t WavAudio::outputCapacity(std::size_t frames, int sampleRate)
{
    if (sampleRate <= 0)
        return 64;
    // One second at 48000 Hz gives 16000 + 64 = 16064. The margin leaves room for rounding.
    return std::size_t(double(frames) * 16000.0 / double(sampleRate)) + 64;
}

std::vector<float> WavAudio::speechSamples() const
{
    const std::size_t n = frames();
    std::vector<float> mono(n);
    // Float files may hold any finite value; past full scale it is clipping anyway, and unbounded
    // input would let the resampling sum overflow.
    for (const auto& plane : planes) {
        for (std::size_t i = 0; i < n; ++i)
            mono[i] += std::clamp(plane[i], -1.0f, 1.0f) / float(planes.size());
    }
    if (sampleRate == 16000 || n == 0)
        return mono;

    // A windowed sinc whose cut-off sits below the lower of the two Nyquist frequencies.
    const double ratio = 16000.0 / double(sampleRate);
    const double cutoff = std::min(1.0, ratio) * 0.95;
    constexpr int halfWidth = 16;
    // The sinc spans 16 zero crossings on each side, and a lower cut-off stretches them over more
    // input. From 48000 Hz the cut-off is about 0.317 and the reach about 50.5 samples; from 8000
    // Hz they are 0.95 and about 16.8.
    const double reach = halfWidth / cutoff;
    const std::size_t capacity = outputCapacity(n, sampleRate);
    // Rounding down keeps the last output position inside the input, and the minimum holds the
    // length to what outputCapacity() announces.
    const std::size_t count = std::min(capacity, std::size_t(std::floor(double(n) * ratio)));
    std::vector<float> out(count);
    for (std::size_t j = 0; j < count; ++j) {
        // Position of this output sample on the input's time axis: from 8000 Hz the ratio is 2, so
        // sample 5 lies at 2.5, between two inputs.
        const double centre = double(j) / ratio;
        // Clamped to the existing samples; whatever lies beyond either end counts as silence.
        const auto first = std::max<std::ptrdiff_t>(0, std::ptrdiff_t(std::ceil(centre - reach)));
        const auto last = std::min<std::ptrdiff_t>(std::ptrdiff_t(n) - 1, std::ptrdiff_t(std::floor(centre + reach)));
        double sum = 0;
        for (std::ptrdiff_t i = first; i <= last; ++i) {
            const double x = double(i) - centre;
            // A Hann window, 1 at the centre and 0 at the reach, so the cut-off sinc fades out
            // instead of ending in a step that would cause ringing.
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / reach);
            // The cutoff factor makes the weights add up to about 1, which preserves the level
            // whatever the source rate.
            sum += double(mono[std::size_t(i)]) * cutoff * sinc(cutoff * x) * window;
        }
        out[j] = float(sum);
    }
    return out;
}

} // namespace mirovane
