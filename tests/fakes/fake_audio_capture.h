#pragma once

#include "platform/audio/audio_capture.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <vector>

namespace mirovane::test {

// A microphone that tests feed by hand. Samples are delivered on the thread that started it,
// as a real capture does.
class FakeAudioCapture final : public platform::AudioCapture {
public:
    FakeAudioCapture();
    ~FakeAudioCapture() override;

    void setDevices(const QList<platform::AudioInputDevice>& devices, const QString& defaultId = {});
    void setStartResult(StartResult result);

    QList<platform::AudioInputDevice> inputDevices() const override;
    std::optional<platform::AudioInputDevice> defaultInputDevice() const override;
    StartResult start(const QString& deviceId, SampleHandler onSamples) override;
    void stop() override;
    bool isRunning() const override;
    QString runningDeviceId() const override;

    // Hands samples to the running capture on its thread; ignored when it is not running.
    void deliver(const std::vector<float>& samples);

    int startCount() const;
    int stopCount() const;
    QStringList startedDevices() const;
    // The thread the capture was last started on (the audio queue), or none.
    QThread* captureThread() const;

private:
    mutable QMutex m_mutex;
    QList<platform::AudioInputDevice> m_devices;
    QString m_defaultId;
    StartResult m_result = StartResult::started;
    SampleHandler m_handler;
    QString m_running;
    bool m_isRunning = false;
    int m_session = 0;
    int m_starts = 0;
    int m_stops = 0;
    QStringList m_started;
    QThread* m_thread = nullptr;
    QPointer<QObject> m_context;
};

// Runs every event the thread and the main thread have queued, a few rounds over, so that hops
// between them settle.
void settle(QThread* thread, int rounds = 4);

} // namespace mirovane::test
