/*
 * Plays a camera backend from prepared answers: each call is logged as a short string, and start()
 * and startRecording() return what the test has put in the fields. Reports go the other way,
 * through the callbacks stored by setEvents(), when the test triggers them. The mutex protects the
 * state shared by the test's thread and the camera queue, while a semaphore can hold a recording's
 * set-up.
 */
#pragma once

#include "platform/camera/camera_backend.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QStringList>

namespace mirovane::test {

// A camera backend whose answers a test sets beforehand and whose recording reports it sends
// by hand. Called on the controller's camera queue; everything is guarded.
class FakeCameraBackend final : public platform::CameraBackend {
public:
    void setEvents(Events events) override
    {
        QMutexLocker lock(&m_mutex);
        m_events = std::move(events);
    }
    QList<CameraDevice> devices() override
    {
        QMutexLocker lock(&m_mutex);
        return cameras;
    }
    std::optional<Error> start(const QString& deviceID, const QString& quality, StartResult* result) override
    {
        QMutexLocker lock(&m_mutex);
        // Results and errors are separate queues, each consumed by one entry per call, and an
        // empty one means running or no error. With one error queued, the first start fails and
        // the second succeeds.
        m_calls.append(QStringLiteral("start:%1:%2").arg(deviceID, quality));
        *result = startResults.isEmpty() ? StartResult::running : startResults.takeFirst();
        return startErrors.isEmpty() ? std::nullopt : startErrors.takeFirst();
    }
    void stop() override { log(QStringLiteral("stop")); }
    void setPreviewSize(QSize size) override
    {
        log(QStringLiteral("preview:%1x%2").arg(size.width()).arg(size.height()));
    }
    std::optional<Error> startRecording(const platform::RecordingRequest& request) override
    {
        // A test may hold the set-up here to act while it is under way.
        if (holdSetUp)
            m_setUpReleased.acquire();
        QMutexLocker lock(&m_mutex);
        m_calls.append(QStringLiteral("record:") + request.microphoneID);
        lastRequest = request;
        // A refused recording is still logged and its request kept, but no file is written.
        if (recordingError)
            return recordingError;
        QFile file(request.path);
        if (file.open(QIODevice::WriteOnly))
            file.write(movieBytes);
        return std::nullopt;
    }
    void setRecordingPaused(bool paused) override { log(paused ? QStringLiteral("pause") : QStringLiteral("resume")); }
    void stopRecording() override { log(QStringLiteral("stopRecording")); }
    double recordedSeconds() override
    {
        QMutexLocker lock(&m_mutex);
        return seconds;
    }

    // What the recording reports, from the test's thread.
    void reportStarted() { events().recordingStarted(); }
    // events() returns a copy, so the callback runs without the mutex and may call back into this
    // backend.
    void reportFinished(std::optional<Error> error = std::nullopt) { events().recordingFinished(error); }
    void pushFrame(const QImage& frame) { events().frame(frame, 0); }
    // The semaphore counts, so a release made before the set-up gets there is not lost.
    void releaseSetUp() { m_setUpReleased.release(); }

    QStringList calls()
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    // Set before the controller runs.
    QList<CameraDevice> cameras;
    QList<StartResult> startResults;
    QList<std::optional<Error>> startErrors;
    std::optional<Error> recordingError;
    QByteArray movieBytes = "movie";
    double seconds = 0;
    bool holdSetUp = false;
    platform::RecordingRequest lastRequest;

private:
    Events events()
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    // Takes the mutex itself, so methods already holding it append to m_calls directly; calling
    // this from them would deadlock.
    void log(const QString& call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(call);
    }

    QMutex m_mutex;
    QSemaphore m_setUpReleased;
    Events m_events;
    QStringList m_calls;
};

} // namespace mirovane::test
