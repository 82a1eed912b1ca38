#pragma once

#include <QList>
#include <QtGlobal>
#include <vector>

namespace mirovane {

// The audio format of the speech path, 16 kHz mono 32-bit float, and the conversions of its
// sample lists that the recognizers share.
namespace SpeechPCM {

struct Format {
    int sampleRate = 16000;
    int channelCount = 1;
    int bitsPerSample = 32; // float
    bool interleaved = false;
    bool operator==(const Format&) const = default;
};

// A block of samples in a format, as the recognizers take it.
struct Buffer {
    Format format;
    qsizetype frameCapacity = 0;
    qsizetype frameLength = 0;
    std::vector<float> samples; // frameCapacity entries, the first frameLength in use
};

// The shared speech format.
const Format& format();

// A buffer in format() that holds exactly these samples (capacity at least 1).
Buffer buffer(const QList<float>& samples);

// Converts to 16-bit integers, clamping to full scale; out must hold count values.
void toInt16(const float* samples, qsizetype count, qint16* out);

} // namespace SpeechPCM

} // namespace mirovane
