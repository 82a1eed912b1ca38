#pragma once

#include "platform/audio/recording_source.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace mirovane::test {

// A recording microphone whose buffers and failures the test hands in; they reach the recorder
// on the thread that started the source, as a real device's would.
class FakeRecordingSource final : public platform::RecordingSource {
public:
    FakeRecordingSource();
    ~FakeRecordingSource() override;

    // Set before a start.
    QList<platform::AudioInputDevice> devices;
    std::optional<platform::AudioInputDevice> defaultDevice;
    StartResult startResult = StartResult::started;
    // Replaces the delivered format when set; otherwise it is what was asked for.
    std::optional<Format> deliveredFormat;

    QList<platform::AudioInputDevice> inputDevices() const override { return devices; }
    std::optional<platform::AudioInputDevice> defaultInputDevice() const override { return defaultDevice; }
    StartResult start(const QString& deviceId, int sampleRate, int channels, BufferHandler onBuffer,
        FailureHandler onFailure) override;
    void stop() override;
    bool isRunning() const override { return m_running; }

    // Hands the samples (interleaved floats) to the recorder and waits until it has taken them;
    // false when no source runs.
    bool deliver(const std::vector<float>& samples);
    // Hands raw bytes over, as a device might.
    bool deliverBytes(const QByteArray& bytes);
    // Reports a read failure and stops, as a failing device does.
    bool failReading();
    // Reports the device lost and stops, as an unplugged microphone does.
    bool loseDevice();

    int starts() const { return m_starts; }
    int stops() const { return m_stops; }
    QString lastDeviceId() const;
    int lastSampleRate() const { return m_lastRate; }
    int lastChannels() const { return m_lastChannels; }

private:
    bool onSourceThread(const std::function<void()>& work);
    bool fail(Failure failure);

    mutable std::mutex m_mutex;
    QThread* m_thread = nullptr; // where the source was started
    std::unique_ptr<QObject> m_context;
    BufferHandler m_onBuffer;
    FailureHandler m_onFailure;
    Format m_format;
    std::atomic<bool> m_running = false;
    std::atomic<int> m_starts = 0;
    std::atomic<int> m_stops = 0;
    std::atomic<int> m_lastRate = 0;
    std::atomic<int> m_lastChannels = 0;
    QString m_lastDeviceId;
};

} // namespace mirovane::test
