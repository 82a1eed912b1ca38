#include "platform/audio/qt_recording_source.h"

#include "platform/audio/qt_audio_capture.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <vector>

namespace mirovane::platform {

// Receives the bytes the audio source writes and hands on whole frames, on the source's thread.
class QtRecordingSource::Sink final : public QIODevice {
public:
    Sink(const Format& format, BufferHandler handler, std::function<void()> delivered)
        : m_format(format)
        , m_frameBytes(qsizetype(format.channels) * qsizetype(format.bitsPerSample / 8))
        , m_handler(std::move(handler))
        , m_delivered(std::move(delivered))
    {
        m_carry.reserve(size_t(m_frameBytes));
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override
    {
        if (length > 0 && m_delivered)
            m_delivered();
        if (m_frameBytes <= 0)
            return length;
        const char* at = data;
        qint64 left = length;
        if (!m_carry.empty()) {
            const qint64 missing = std::min<qint64>(m_frameBytes - qint64(m_carry.size()), left);
            m_carry.insert(m_carry.end(), at, at + missing);
            at += missing;
            left -= missing;
            if (qsizetype(m_carry.size()) < m_frameBytes)
                return length;
            m_handler(m_carry.data(), m_frameBytes, m_format);
            m_carry.clear();
        }
        const qint64 whole = left - left % m_frameBytes;
        if (whole > 0)
            m_handler(at, qsizetype(whole), m_format);
        m_carry.insert(m_carry.end(), at + whole, at + left);
        return length;
    }

private:
    const Format m_format;
    const qsizetype m_frameBytes;
    BufferHandler m_handler;
    std::function<void()> m_delivered;
    std::vector<char> m_carry; // the start of a frame whose end has not arrived yet
};

QtRecordingSource::QtRecordingSource() = default;

QtRecordingSource::~QtRecordingSource()
{
    stop();
}

QList<AudioInputDevice> QtRecordingSource::inputDevices() const
{
    // The same descriptions as the speech microphone's.
    return QtAudioCapture().inputDevices();
}

std::optional<AudioInputDevice> QtRecordingSource::defaultInputDevice() const
{
    return QtAudioCapture().defaultInputDevice();
}

RecordingSource::StartResult QtRecordingSource::start(
    const QString& deviceId, int sampleRate, int channels, BufferHandler onBuffer, FailureHandler onFailure)
{
    stop();
    QAudioDevice chosen;
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        if (QString::fromUtf8(device.id()) == deviceId)
            chosen = device;
    }
    QAudioFormat wanted;
    wanted.setSampleRate(sampleRate);
    wanted.setChannelCount(channels);
    wanted.setSampleFormat(QAudioFormat::Float);
    if (chosen.isNull() || !wanted.isValid())
        return StartResult::cannotOpen;

    m_source = std::make_unique<QAudioSource>(chosen, wanted);
    const QAudioFormat delivered = m_source->format();
    Format format;
    format.sampleRate = delivered.sampleRate();
    format.channels = delivered.channelCount();
    format.bitsPerSample = delivered.bytesPerSample() * 8;
    format.isFloat = delivered.sampleFormat() == QAudioFormat::Float;
    format.interleaved = true; // Qt Multimedia delivers interleaved frames only
    m_watchdog = std::make_unique<QTimer>();
    m_watchdog->setSingleShot(true);
    // A device may take a while to wake (a headset switching its profile); once it runs, a short
    // silence already means it is gone.
    m_watchdog->setInterval(wakingDeviceMs);
    QObject::connect(m_watchdog.get(), &QTimer::timeout, m_watchdog.get(), [this] { reportLost(); });
    QTimer* watchdog = m_watchdog.get();
    m_sink = std::make_unique<Sink>(format, std::move(onBuffer), [watchdog] { watchdog->start(silentDeviceMs); });
    m_deviceId = deviceId;
    m_onFailure = onFailure;
    // Polled: the list's change signal does not reach a thread other than the main one.
    m_devicePoll = std::make_unique<QTimer>();
    m_devicePoll->setInterval(devicePollMs);
    QObject::connect(m_devicePoll.get(), &QTimer::timeout, m_devicePoll.get(), [this] {
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        const bool present = std::any_of(inputs.begin(), inputs.end(),
            [this](const QAudioDevice& device) { return QString::fromUtf8(device.id()) == m_deviceId; });
        if (!present)
            reportLost();
    });
    // A fifth of a second per read: few wake-ups, and nothing depends on low latency here.
    m_source->setBufferSize(delivered.bytesForDuration(200000));
    m_running = std::make_shared<bool>(true);
    QObject::connect(m_source.get(), &QAudioSource::stateChanged, m_source.get(),
        [source = m_source.get(), running = m_running, onFailure = std::move(onFailure)](QAudio::State state) {
            const QAudio::Error error = source->error();
            if (state != QAudio::StoppedState || (error != QAudio::IOError && error != QAudio::FatalError))
                return;
            // Later, because the handler may well stop and delete this very source.
            QTimer::singleShot(0, [running, onFailure] {
                if (*running && onFailure)
                    onFailure(Failure::readError);
            });
        });
    m_source->start(m_sink.get());
    if (m_source->error() == QAudio::OpenError) {
        stop();
        return StartResult::cannotOpen;
    }
    if (m_source->error() != QAudio::NoError || m_source->state() == QAudio::StoppedState) {
        stop();
        return StartResult::cannotStart;
    }
    m_watchdog->start();
    m_devicePoll->start();
    return StartResult::started;
}

void QtRecordingSource::reportLost()
{
    // Later, because this runs inside a signal of an object that stopping deletes.
    QTimer::singleShot(0, [this, running = m_running] {
        if (!running || !*running)
            return;
        FailureHandler failure = m_onFailure;
        stop();
        if (failure)
            failure(Failure::deviceLost);
    });
}

void QtRecordingSource::stop()
{
    if (m_running)
        *m_running = false;
    m_running.reset();
    if (m_source) {
        m_source->disconnect();
        m_source->stop();
    }
    m_source.reset();
    m_sink.reset();
    m_devicePoll.reset();
    m_watchdog.reset();
    m_onFailure = nullptr;
}

bool QtRecordingSource::isRunning() const
{
    return m_source && m_source->state() != QAudio::StoppedState;
}

} // namespace mirovane::platform
