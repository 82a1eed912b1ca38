#pragma once

#include "platform/speech_toolkit/toolkit_outcome.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace mirovane {

// A WAV file's audio as float frames, and its conversion to the speech format (16 kHz mono).
struct WavAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::vector<float>> planes; // one per channel, all of the same length

    std::size_t frames() const { return planes.empty() ? 0 : planes.front().size(); }

    // Reads PCM of 16, 24 or 32 bits and 32-bit float, WAVE_FORMAT_EXTENSIBLE included.
    static platform::Outcome<WavAudio> read(const QString& path);
    static platform::Outcome<WavAudio> decode(const QByteArray& data);

    // The frames a conversion to 16 kHz may write at most.
    static std::size_t outputCapacity(std::size_t frames, int sampleRate);
    // Mixed down to mono and resampled to 16 kHz; unchanged when it is already.
    std::vector<float> speechSamples() const;
};

} // namespace mirovane
