/*
 * Puts sample lists into buffers of the one speech format and scales float samples to 16-bit
 * integers.
 */
#include "speech/speech_pcm.h"

#include <algorithm>
#include <cmath>

namespace mirovane::SpeechPCM {

const Format& format()
{
    static const Format shared;
    return shared;
}

Buffer buffer(const QList<float>& samples)
{
    Buffer result;
    result.format = format();
    result.frameLength = samples.size();
    // An empty list still gets one zeroed frame, while frameLength stays 0.
    result.frameCapacity = std::max<qsizetype>(1, samples.size());
    result.samples.assign(size_t(result.frameCapacity), 0.0f);
    std::copy(samples.cbegin(), samples.cend(), result.samples.begin());
    return result;
}

void toInt16(const float* samples, qsizetype count, qint16* out)
{
    for (qsizetype i = 0; i < count; ++i) {
        const float s = samples[i];
        // NaN compares false both ways and becomes silence.
        const float clamped = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : (s == s ? s : 0.0f));
        // -1 gives -32767, so -32768 never occurs; 0.25 gives 8191.75 and is rounded to 8192.
        out[i] = qint16(std::lrint(clamped * 32767.0f));
    }
}

} // namespace mirovane::SpeechPCM
