#pragma once

#include <QtGlobal>
#include <vector>

namespace mirovane::platform {

// Turns the interleaved sample bytes a device delivers into 16 kHz mono float: decodes the
// sample format, mixes the channels down and resamples with a windowed-sinc filter that keeps its
// state across blocks. Buffers grow to the largest block seen and are reused after that.
class SampleConverter {
public:
    enum class SampleFormat { uint8, int16, int32, float32 };

    static constexpr int outputRate = 16000;

    SampleConverter(int inputRate, int channels, SampleFormat format);

    // Converts whole frames of bytes (a trailing partial frame waits for the next call) and
    // returns the new output samples, valid until the next call.
    const std::vector<float>& convert(const char* bytes, qint64 length);

private:
    float decode(const char* sample) const;
    void resample();
    float kernel(double distance) const;

    int m_inputRate;
    int m_channels;
    SampleFormat m_format;
    int m_bytesPerSample;
    int m_bytesPerFrame;
    std::vector<char> m_partial;
    std::vector<float> m_mono; // input at the device's rate, not yet passed
    std::vector<float> m_output;
    double m_position = 0; // next output time, in input samples from m_mono's start
    double m_step = 1; // input samples per output sample
    double m_cutoff = 0.5; // cycles per input sample
    int m_halfWidth = 0; // input samples on each side of an output time
    std::vector<float> m_table; // kernel values at fine steps of the distance
    static constexpr int tableSteps = 256;
};

} // namespace mirovane::platform
