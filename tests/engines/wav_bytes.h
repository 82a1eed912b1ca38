#pragma once

#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <vector>

namespace mirovane::test {

// A WAV file of one plain format chunk and one data chunk; its RIFF size is left unset, as
// readers ignore it.
inline QByteArray wavBytes(int format, int channels, int rate, int bits, const QByteArray& body)
{
    QByteArray data("RIFF0000WAVEfmt ");
    const auto put = [&](quint32 v, int bytes) {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, bytes);
    };
    put(16, 4);
    put(quint32(format), 2);
    put(quint32(channels), 2);
    put(quint32(rate), 4);
    put(quint32(rate * channels * bits / 8), 4);
    put(quint32(channels * bits / 8), 2);
    put(quint32(bits), 2);
    data.append("data");
    put(quint32(body.size()), 4);
    data.append(body);
    return data;
}

// 16 kHz mono 16-bit PCM.
inline QByteArray wav16(const std::vector<qint16>& samples)
{
    QByteArray body;
    body.reserve(qsizetype(samples.size() * 2));
    for (const qint16 s : samples) {
        char b[2];
        qToLittleEndian(s, b);
        body.append(b, 2);
    }
    return wavBytes(1, 1, 16000, 16, body);
}

// The same of float samples, clamped to full scale.
inline QByteArray wav16FromFloats(const std::vector<float>& samples)
{
    std::vector<qint16> pcm;
    pcm.reserve(samples.size());
    for (const float s : samples)
        pcm.push_back(qint16(std::clamp(s, -1.0f, 1.0f) * 32767));
    return wav16(pcm);
}

} // namespace mirovane::test
