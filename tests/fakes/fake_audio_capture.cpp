/*
 * Stands in for a microphone: start() stores a handler, and deliver() queues samples to it on the
 * thread that called start(). One mutex guards the state, because the test and the capture thread
 * both use it. A session number, raised by each successful start() and each stop(), lets queued
 * samples from an earlier run be dropped. settle() then lets a test wait until such queued calls
 * have run.
 */
#include "fakes/fake_audio_capture.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace mirovane::test {

FakeAudioCapture::FakeAudioCapture()
{
    m_devices = { { QStringLiteral("mic-1"), QStringLiteral("Testmikrofon"), { { 8000.0, 96000.0 } }, { 16, 32 } } };
    m_defaultId = QStringLiteral("mic-1");
}

FakeAudioCapture::~FakeAudioCapture()
{
    // The capture thread has ended by now: its owner went before this fake.
    delete m_context.data();
}

void FakeAudioCapture::setDevices(const QList<platform::AudioInputDevice>& devices, const QString& defaultId)
{
    QMutexLocker lock(&m_mutex);
    m_devices = devices;
    m_defaultId = defaultId;
}

void FakeAudioCapture::setStartResult(StartResult result)
{
    QMutexLocker lock(&m_mutex);
    m_result = result;
}

QList<platform::AudioInputDevice> FakeAudioCapture::inputDevices() const
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

std::optional<platform::AudioInputDevice> FakeAudioCapture::defaultInputDevice() const
{
    QMutexLocker lock(&m_mutex);
    for (const auto& device : m_devices) {
        if (device.id == m_defaultId)
            return device;
    }
    // Reached when the default id names no device in the list, which includes an empty list.
    return std::nullopt;
}

platform::AudioCapture::StartResult FakeAudioCapture::start(const QString& deviceId, SampleHandler onSamples)
{
    QMutexLocker lock(&m_mutex);
    ++m_starts;
    m_started.append(deviceId);
    m_thread = QThread::currentThread();
    // Created even when the start is about to be refused; the attempt is counted and its device
    // noted as well.
    if (!m_context)
        m_context = new QObject; // lives on the capture thread
    if (m_result != StartResult::started)
        return m_result;
    m_handler = std::move(onSamples);
    m_running = deviceId;
    m_isRunning = true;
    ++m_session;
    return StartResult::started;
}

void FakeAudioCapture::stop()
{
    QMutexLocker lock(&m_mutex);
    ++m_stops;
    m_isRunning = false;
    m_running.clear();
    m_handler = nullptr;
    ++m_session;
}

bool FakeAudioCapture::isRunning() const
{
    QMutexLocker lock(&m_mutex);
    return m_isRunning;
}

QString FakeAudioCapture::runningDeviceId() const
{
    QMutexLocker lock(&m_mutex);
    return m_running;
}

void FakeAudioCapture::deliver(const std::vector<float>& samples)
{
    QMutexLocker lock(&m_mutex);
    if (!m_isRunning || !m_context)
        return;
    // Taken now and compared on delivery: samples queued in session 1 are dropped if stop() has
    // raised the number to 2 by then.
    const int session = m_session;
    QMetaObject::invokeMethod(
        m_context.data(),
        [this, session, samples] {
            SampleHandler handler;
            {
                // The handler is copied under the lock but called after it is released. QMutex is
                // not recursive, so a handler that calls stop() would otherwise deadlock.
                QMutexLocker inner(&m_mutex);
                if (session != m_session)
                    return;
                handler = m_handler;
            }
            if (handler)
                handler(samples.data(), qsizetype(samples.size()));
        },
        Qt::QueuedConnection);
}

int FakeAudioCapture::startCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_starts;
}

int FakeAudioCapture::stopCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_stops;
}

QStringList FakeAudioCapture::startedDevices() const
{
    QMutexLocker lock(&m_mutex);
    return m_started;
}

QThread* FakeAudioCapture::captureThread() const
{
    QMutexLocker lock(&m_mutex);
    return m_thread;
}

void settle(QThread* thread, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        // A blocking queued call to the current thread would deadlock, and one to a thread that is
        // not running would never return.
        if (thread && thread != QThread::currentThread() && thread->isRunning()) {
            QObject marker;
            QThread* home = QThread::currentThread();
            marker.moveToThread(thread);
            // Blocks until the thread has worked through the events queued ahead of this call. The
            // marker is moved back from there because an object can only be pushed away by the
            // thread it lives on, and it is destroyed here.
            QMetaObject::invokeMethod(
                &marker, [&marker, home] { marker.moveToThread(home); }, Qt::BlockingQueuedConnection);
        }
        QCoreApplication::processEvents();
    }
}

} // namespace mirovane::test
