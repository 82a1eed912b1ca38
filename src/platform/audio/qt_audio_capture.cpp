/*
 * Runs one Qt audio source at a time and turns its bytes into speech samples for a handler.
 * start() finds the device by id, settles on a format the converter understands, then builds a
 * sink for that format and a source that writes into it; from then on each block passes from the
 * source through the sink's converter to the handler. The source works with a bare pointer to the
 * sink, so the sink is made first and dropped last.
 */
#include "platform/audio/qt_audio_capture.h"

#include "platform/audio/sample_converter.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <optional>

namespace mirovane::platform {

namespace {

int bitsOf(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return 8;
    case QAudioFormat::Int16:
        return 16;
    case QAudioFormat::Int32:
    case QAudioFormat::Float:
        return 32;
    default:
        // Zero makes describe() leave the format out of the list.
        return 0;
    }
}

std::optional<SampleConverter::SampleFormat> converterFormat(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return SampleConverter::SampleFormat::uint8;
    case QAudioFormat::Int16:
        return SampleConverter::SampleFormat::int16;
    case QAudioFormat::Int32:
        return SampleConverter::SampleFormat::int32;
    case QAudioFormat::Float:
        return SampleConverter::SampleFormat::float32;
    default:
        return std::nullopt;
    }
}

AudioInputDevice describe(const QAudioDevice& device)
{
    AudioInputDevice result;
    // start() compares ids after this same conversion, so the two must stay alike.
    result.id = QString::fromUtf8(device.id());
    result.name = device.description();
    result.sampleRateRanges.append({ double(device.minimumSampleRate()), double(device.maximumSampleRate()) });
    for (const QAudioFormat::SampleFormat format : device.supportedSampleFormats()) {
        if (const int bits = bitsOf(format))
            result.bitsPerSample.append(bits);
    }
    return result;
}

// The format to open the device with: the speech format itself when the device takes it, else
// the device's own preference, else the first usable common one.
std::optional<QAudioFormat> captureFormat(const QAudioDevice& device)
{
    QAudioFormat speech;
    speech.setSampleRate(SampleConverter::outputRate);
    speech.setChannelCount(1);
    speech.setSampleFormat(QAudioFormat::Float);
    if (device.isFormatSupported(speech))
        return speech;
    const QAudioFormat preferred = device.preferredFormat();
    // A preferred format the converter has no counterpart for is passed over, because Sink
    // dereferences converterFormat() unchecked.
    if (preferred.isValid() && converterFormat(preferred.sampleFormat()))
        return preferred;
    // The rate is the outermost loop, so 48000 Hz in stereo is taken before 44100 Hz in mono.
    for (const int rate : { 48000, 44100, 32000, 16000, 96000, 8000 }) {
        for (const int channels : { 1, 2 }) {
            for (const auto format :
                { QAudioFormat::Int16, QAudioFormat::Float, QAudioFormat::Int32, QAudioFormat::UInt8 }) {
                QAudioFormat candidate;
                candidate.setSampleRate(rate);
                candidate.setChannelCount(channels);
                candidate.setSampleFormat(format);
                if (device.isFormatSupported(candidate))
                    return candidate;
            }
        }
    }
    return std::nullopt;
}

} // namespace

// Receives the bytes the audio source writes and hands them on as speech samples, on the thread
// of the audio source.
class QtAudioCapture::Sink final : public QIODevice {
public:
    // The format must be one that converterFormat() knows; captureFormat() returns no other.
    Sink(const QAudioFormat& format, SampleHandler handler)
        : m_converter(format.sampleRate(), format.channelCount(), *converterFormat(format.sampleFormat()))
        , m_handler(std::move(handler))
    {
        // Unbuffered, so that each write goes straight to writeData().
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override
    {
        const std::vector<float>& samples = m_converter.convert(data, length);
        // A block may yield no samples after conversion; the handler is then not called.
        if (!samples.empty())
            m_handler(samples.data(), qsizetype(samples.size()));
        // The whole block is reported as taken, even when no samples came out of it.
        return length;
    }

private:
    SampleConverter m_converter;
    SampleHandler m_handler;
};

QtAudioCapture::QtAudioCapture() = default;

QtAudioCapture::~QtAudioCapture()
{
    // Members are destroyed in reverse order of declaration, which would delete the sink before
    // the source that writes into it; stop() releases the source first.
    stop();
}

QList<AudioInputDevice> QtAudioCapture::inputDevices() const
{
    QList<AudioInputDevice> devices;
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        devices.append(describe(device));
    return devices;
}

std::optional<AudioInputDevice> QtAudioCapture::defaultInputDevice() const
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return std::nullopt;
    return describe(device);
}

AudioCapture::StartResult QtAudioCapture::start(const QString& deviceId, SampleHandler onSamples)
{
    // Comes before the device is looked up, so a failed start leaves nothing running, not the
    // previous device.
    stop();
    QAudioDevice chosen;
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        if (QString::fromUtf8(device.id()) == deviceId)
            chosen = device;
    }
    if (chosen.isNull())
        return StartResult::cannotOpen;
    const std::optional<QAudioFormat> format = captureFormat(chosen);
    if (!format)
        return StartResult::cannotOpen;
    m_sink = std::make_unique<Sink>(*format, std::move(onSamples));
    m_source = std::make_unique<QAudioSource>(chosen, *format);
    // A tenth of a second of buffer: small enough for prompt words, large enough not to overrun.
    m_source->setBufferSize(format->bytesForDuration(100000));
    // The buffer size has to be set before this call to take effect; for 16 kHz mono float it is
    // 1600 samples of 4 bytes, 6400 bytes.
    m_source->start(m_sink.get());
    if (m_source->error() != QAudio::NoError || m_source->state() == QAudio::StoppedState) {
        stop();
        return StartResult::cannotStart;
    }
    // Stored only once the device runs; the failing paths leave the id empty.
    m_deviceId = deviceId;
    return StartResult::started;
}

void QtAudioCapture::stop()
{
    if (m_source)
        m_source->stop();
    m_source.reset();
    m_sink.reset();
    m_deviceId.clear();
}

bool QtAudioCapture::isRunning() const
{
    // The source can stop by itself, for instance on an error, so its state is asked as well as
    // its existence.
    return m_source && m_source->state() != QAudio::StoppedState;
}

QString QtAudioCapture::runningDeviceId() const
{
    // After such a stop m_deviceId still holds the old id until stop() clears it, hence the check.
    return isRunning() ? m_deviceId : QString();
}

} // namespace mirovane::platform
