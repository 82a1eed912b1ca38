/*
 * Turns a stream of device bytes into mono samples at 16 kHz, block by block. convert() is the way
 * in: it joins split frames, averages the channels and appends the result either straight to the
 * output or, when the rates differ, to the pending input that resample() then filters. The
 * constructor computes the filter table once, and kernel() reads it for each product. The partial
 * frame, the pending input and the output position carry over between calls, so one object serves
 * one stream, with its blocks in order.
 */
#include "platform/audio/sample_converter.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace mirovane::platform {

namespace {

int bytesOf(SampleConverter::SampleFormat format)
{
    switch (format) {
    case SampleConverter::SampleFormat::uint8:
        return 1;
    case SampleConverter::SampleFormat::int16:
        return 2;
    case SampleConverter::SampleFormat::int32:
    case SampleConverter::SampleFormat::float32:
        return 4;
    }
    return 2;
}

// Zero crossings of the filter on each side; more gives a steeper edge for more work.
constexpr int zeroCrossings = 8;

} // namespace

SampleConverter::SampleConverter(int inputRate, int channels, SampleFormat format)
    : m_inputRate(std::max(1, inputRate))
    , m_channels(std::max(1, channels))
    , m_format(format)
    , m_bytesPerSample(bytesOf(format))
    , m_bytesPerFrame(m_bytesPerSample * m_channels)
{
    if (m_inputRate == outputRate)
        return;
    m_step = double(m_inputRate) / outputRate;
    // Below the lower of the two Nyquist rates, with a margin for the filter's slope.
    m_cutoff = 0.45 * std::min(1.0, 1.0 / m_step);
    // The filter widens as the cutoff falls. At 48,000 Hz the step is 3 and the cutoff 0.15, so 8
    // / 0.3 gives 27 samples on each side; the table then has 27 * 256 + 2 = 6,914 entries.
    m_halfWidth = int(std::ceil(zeroCrossings / (2.0 * m_cutoff)));
    m_table.resize(size_t(m_halfWidth * tableSteps + 2));
    for (size_t i = 0; i < m_table.size(); ++i) {
        const double x = double(i) / tableSteps;
        const double arg = 2.0 * m_cutoff * x;
        // The sinc tends to one at zero, where the formula itself would divide zero by zero.
        const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
        const double w = x >= m_halfWidth ? 0.0
                                          : 0.42 + 0.5 * std::cos(std::numbers::pi * x / m_halfWidth)
                + 0.08 * std::cos(2.0 * std::numbers::pi * x / m_halfWidth);
        m_table[i] = float(2.0 * m_cutoff * sinc * w);
    }
    // The first output waits for a full filter width of input after it.
    m_mono.assign(size_t(m_halfWidth), 0.0f);
    // The zeros stand in for the past of the first real sample, which sits at index m_halfWidth;
    // the first output is centred on it, so the filter adds no shift.
    m_position = m_halfWidth;
}

float SampleConverter::decode(const char* sample) const
{
    switch (m_format) {
    case SampleFormat::uint8:
        // Unsigned samples rest at 128: 0 becomes -1, 128 becomes 0 and 255 becomes about 0.992.
        return (float(quint8(*sample)) - 128.0f) / 128.0f;
    case SampleFormat::int16:
        return float(qFromLittleEndian<qint16>(sample)) / 32768.0f;
    case SampleFormat::int32:
        return float(double(qFromLittleEndian<qint32>(sample)) / 2147483648.0);
    case SampleFormat::float32: {
        float value;
        std::memcpy(&value, sample, sizeof value);
        return value;
    }
    }
    return 0.0f;
}

float SampleConverter::kernel(double distance) const
{
    // The filter is symmetric, so the table holds distances from zero up only. A distance of 0.01
    // gives x = 2.56: 44 % of entry 2 and 56 % of entry 3. Beyond the table the weight is zero.
    const double x = std::fabs(distance) * tableSteps;
    const size_t i = size_t(x);
    if (i + 1 >= m_table.size())
        return 0.0f;
    const float f = float(x - double(i));
    return m_table[i] + f * (m_table[i + 1] - m_table[i]);
}

const std::vector<float>& SampleConverter::convert(const char* bytes, qint64 length)
{
    m_output.clear();
    const bool direct = m_inputRate == outputRate;
    const auto takeFrame = [&](const char* frame) {
        float sum = 0;
        for (int c = 0; c < m_channels; ++c)
            sum += decode(frame + c * m_bytesPerSample);
        const float mono = sum / float(m_channels);
        if (direct)
            m_output.push_back(mono);
        else
            m_mono.push_back(mono);
    };
    qint64 at = 0;
    if (!m_partial.empty()) {
        // A short block may not complete the frame either. With 4-byte frames, 3 bytes held and 2
        // arriving, one byte completes the frame and the other waits in its turn.
        const qint64 need = std::min<qint64>(m_bytesPerFrame - qint64(m_partial.size()), length);
        m_partial.insert(m_partial.end(), bytes, bytes + need);
        at = need;
        if (qint64(m_partial.size()) == m_bytesPerFrame) {
            takeFrame(m_partial.data());
            m_partial.clear();
        }
    }
    for (; at + m_bytesPerFrame <= length; at += m_bytesPerFrame)
        takeFrame(bytes + at);
    if (at < length)
        m_partial.insert(m_partial.end(), bytes + at, bytes + length);
    if (!direct)
        resample();
    return m_output;
}

void SampleConverter::resample()
{
    const qsizetype available = qsizetype(m_mono.size());
    // The sum reads up to centre + m_halfWidth, so an output has to wait until that sample is
    // there.
    while (m_position + m_halfWidth < available) {
        const qsizetype centre = qsizetype(std::floor(m_position));
        double sum = 0;
        for (qsizetype i = centre - m_halfWidth + 1; i <= centre + m_halfWidth; ++i)
            sum += double(m_mono[size_t(i)]) * kernel(m_position - double(i));
        // The kernel sums to one over the input samples, so levels stay as they are.
        m_output.push_back(float(sum));
        m_position += m_step;
    }
    // Drop the input no later output can reach.
    const qsizetype keepFrom = std::max<qsizetype>(0, qsizetype(std::floor(m_position)) - m_halfWidth);
    // Position and buffer move together, so m_position keeps counting from m_mono's start. A step
    // is much shorter than the filter, so the cut stays within the buffer.
    if (keepFrom > 0) {
        m_mono.erase(m_mono.begin(), m_mono.begin() + keepFrom);
        m_position -= double(keepFrom);
    }
}

} // namespace mirovane::platform
