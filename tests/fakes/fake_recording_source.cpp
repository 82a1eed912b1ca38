/*
 * Plays a microphone by running the recorder's handlers on the thread that called start(). That
 * call stores the handlers and makes a context object there; deliveries and failures pass through
 * onSourceThread(), which runs them on that thread and waits. When they come from another thread,
 * the starting thread must be running an event loop.
 */
#include "fakes/fake_recording_source.h"

#include <QMetaObject>

namespace mirovane::test {

FakeRecordingSource::FakeRecordingSource() = default;

FakeRecordingSource::~FakeRecordingSource()
{
    // The context was made on the source's thread, which has ended by now.
    m_context.reset();
}

platform::RecordingSource::StartResult FakeRecordingSource::start(
    const QString& deviceId, int sampleRate, int channels, BufferHandler onBuffer, FailureHandler onFailure)
{
    // Drops the handlers of an earlier run; it counts as a stop only if that run was still active.
    stop();
    ++m_starts;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lastDeviceId = deviceId;
    }
    m_lastRate = sampleRate;
    m_lastChannels = channels;
    // A refused start is still counted with its arguments, but leaves the source stopped and
    // without handlers.
    if (startResult != StartResult::started)
        return startResult;
    Format asked;
    asked.sampleRate = sampleRate;
    asked.channels = channels;
    asked.bitsPerSample = 32;
    asked.isFloat = true;
    asked.interleaved = true;
    m_format = deliveredFormat.value_or(asked);
    m_onBuffer = std::move(onBuffer);
    m_onFailure = std::move(onFailure);
    // A QObject belongs to the thread that made it, so a start from another thread needs a new
    // context.
    if (!m_context || m_thread != QThread::currentThread()) {
        m_context = std::make_unique<QObject>();
        m_thread = QThread::currentThread();
    }
    m_running = true;
    return StartResult::started;
}

void FakeRecordingSource::stop()
{
    if (m_running)
        ++m_stops;
    m_running = false;
    m_onBuffer = nullptr;
    m_onFailure = nullptr;
}

QString FakeRecordingSource::lastDeviceId() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastDeviceId;
}

bool FakeRecordingSource::onSourceThread(const std::function<void()>& work)
{
    if (!m_context)
        return false;
    bool ran = false;
    // A blocking call to the current thread would deadlock, so that case runs directly. Waiting
    // also keeps the captured references valid.
    QMetaObject::invokeMethod(
        m_context.get(),
        [&] {
            if (!m_running)
                return;
            work();
            ran = true;
        },
        QThread::currentThread() == m_thread ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
    return ran;
}

bool FakeRecordingSource::deliver(const std::vector<float>& samples)
{
    // The size is in bytes: three samples make 12.
    return deliverBytes(
        QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(float))));
}

bool FakeRecordingSource::deliverBytes(const QByteArray& bytes)
{
    return onSourceThread([&] {
        if (m_onBuffer)
            m_onBuffer(bytes.constData(), bytes.size(), m_format);
    });
}

bool FakeRecordingSource::failReading()
{
    return fail(Failure::readError);
}

bool FakeRecordingSource::loseDevice()
{
    return fail(Failure::deviceLost);
}

bool FakeRecordingSource::fail(Failure failure)
{
    return onSourceThread([&] {
        // stop() clears the stored handler, hence the copy. It runs after the stop, so it sees the
        // source stopped and may start it again.
        FailureHandler handler = m_onFailure;
        stop();
        if (handler)
            handler(failure);
    });
}

} // namespace mirovane::test
