#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <utility>

namespace mirovane::platform {

// An audio input device as the capture layer describes it.
struct AudioInputDevice {
    QString id; // stable unique identifier
    QString name; // for people
    QList<std::pair<double, double>> sampleRateRanges; // nominal rates offered, as (minimum, maximum) in Hz
    QList<int> bitsPerSample; // of the sample formats it can deliver
    bool operator==(const AudioInputDevice&) const = default;
};

// Microphone capture for speech: delivers 16 kHz mono 32-bit float samples, converting and
// resampling whatever the device offers. The device lists may be read on any thread; start, stop
// and the state queries belong to one capture thread, which must run an event loop and on which
// the samples arrive.
class AudioCapture {
public:
    enum class StartResult {
        started,
        cannotOpen, // the device or a usable format for it cannot be had
        cannotStart, // the device was opened but does not run
    };

    // Called on the capture thread with each block of samples; the pointer is valid for the call only.
    using SampleHandler = std::function<void(const float* samples, qsizetype count)>;

    virtual ~AudioCapture() = default;

    virtual QList<AudioInputDevice> inputDevices() const = 0;
    virtual std::optional<AudioInputDevice> defaultInputDevice() const = 0;

    // Opens the device with this id and runs it, replacing any device that runs.
    virtual StartResult start(const QString& deviceId, SampleHandler onSamples) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // The id of the running device; empty when none runs.
    virtual QString runningDeviceId() const = 0;
};

} // namespace mirovane::platform
