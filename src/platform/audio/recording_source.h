#pragma once

#include "platform/audio/audio_capture.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace mirovane::platform {

// Microphone capture for sound-only recordings: the device is opened at the asked rate and
// channel count as 32-bit float samples interleaved by channel, which the sound server converts
// to. The device lists may be read on any thread; start, stop and both handlers belong to one
// thread, which must run an event loop.
class RecordingSource {
public:
    // The sample format the device actually delivers.
    struct Format {
        int sampleRate = 0;
        int channels = 0;
        int bitsPerSample = 0;
        bool isFloat = false;
        bool interleaved = true;
        bool operator==(const Format&) const = default;
    };

    enum class StartResult {
        started,
        cannotOpen, // the device cannot be opened in that format
        cannotStart, // the device was opened but does not run
    };

    // Called with the bytes of whole frames as they arrive; valid for the call only.
    using BufferHandler = std::function<void(const char* data, qsizetype bytes, const Format& format)>;
    enum class Failure {
        readError, // the device reported an error
        deviceLost, // the device went away, or has delivered nothing for a while
    };
    // Called once when reading fails or the device is lost; the source has stopped by then.
    using FailureHandler = std::function<void(Failure failure)>;
    // How long a device may deliver nothing before it counts as lost: before its first sound,
    // and once it runs.
    static constexpr int wakingDeviceMs = 5000;
    static constexpr int silentDeviceMs = 2000;

    virtual ~RecordingSource() = default;

    virtual QList<AudioInputDevice> inputDevices() const = 0;
    virtual std::optional<AudioInputDevice> defaultInputDevice() const = 0;

    // Opens the device with this id and runs it, replacing any device that runs.
    virtual StartResult start(
        const QString& deviceId, int sampleRate, int channels, BufferHandler onBuffer, FailureHandler onFailure)
        = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace mirovane::platform
