#pragma once

#include "platform/audio/recording_source.h"

#include <memory>

class QAudioSource;
class QTimer;

namespace mirovane::platform {

// The recording microphone over Qt Multimedia (QMediaDevices, QAudioSource). Whole frames are
// handed on: a partial frame at the end of a read waits for the rest. A device that leaves the
// system's list or falls quiet is reported lost: the sound server may otherwise move the stream
// to a source that delivers only silence.
class QtRecordingSource final : public RecordingSource {
public:
    QtRecordingSource();
    ~QtRecordingSource() override;

    QList<AudioInputDevice> inputDevices() const override;
    std::optional<AudioInputDevice> defaultInputDevice() const override;

    StartResult start(const QString& deviceId, int sampleRate, int channels, BufferHandler onBuffer,
        FailureHandler onFailure) override;
    void stop() override;
    bool isRunning() const override;

private:
    class Sink;

    void reportLost();

    static constexpr int devicePollMs = 500;

    std::unique_ptr<QAudioSource> m_source;
    std::unique_ptr<Sink> m_sink;
    std::unique_ptr<QTimer> m_devicePoll;
    std::unique_ptr<QTimer> m_watchdog;
    QString m_deviceId;
    FailureHandler m_onFailure;
    std::shared_ptr<bool> m_running; // false once stopped: a failure reported late is dropped
};

} // namespace mirovane::platform
