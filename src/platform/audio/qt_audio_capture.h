#pragma once

#include "platform/audio/audio_capture.h"

#include <memory>

class QAudioSource;

namespace mirovane::platform {

// Microphone capture over Qt Multimedia (QMediaDevices, QAudioSource). It asks the device for
// 16 kHz mono float and converts whatever format it gets instead.
class QtAudioCapture final : public AudioCapture {
public:
    QtAudioCapture();
    ~QtAudioCapture() override;

    QList<AudioInputDevice> inputDevices() const override;
    std::optional<AudioInputDevice> defaultInputDevice() const override;

    StartResult start(const QString& deviceId, SampleHandler onSamples) override;
    void stop() override;
    bool isRunning() const override;
    QString runningDeviceId() const override;

private:
    class Sink;

    std::unique_ptr<QAudioSource> m_source;
    std::unique_ptr<Sink> m_sink;
    QString m_deviceId;
};

} // namespace mirovane::platform
