#pragma once

#include "capture/camera_device.h"
#include "model/error.h"
#include "model/recording_settings.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace mirovane::platform {

// The sound of a video recording.
struct RecordingSound {
    QString format = QStringLiteral("aac"); // "aac", "pcm", "pcm24", "pcm32"
    int bitrate = 192; // kbit/s, AAC only
    int sampleRate = 48000;
    int channels = 1;
};

// One recording as the backend writes it.
struct RecordingRequest {
    QString path; // the movie to write
    QString microphoneID; // empty: the system's default microphone
    RecordingSettings video;
    RecordingSound sound;
};

// The camera's capture and its movie recordings. One capture runs at a time; its picture goes
// to the preview and, while a recording runs, into the movie. Except where said otherwise, every
// call comes from the one camera queue (a worker thread); the events come from the backend's
// own streaming threads.
class CameraBackend {
public:
    enum class StartResult { running, notRunning };

    struct Events {
        // A new preview picture (Format_RGB32, never mirrored), with the time it was captured
        // on the steady clock in nanoseconds.
        std::function<void(const QImage& frame, qint64 capturedNs)> frame;
        // The first frame of the recording was written.
        std::function<void()> recordingStarted;
        // The recording's file is closed: saved without an error, else failed with one.
        std::function<void(std::optional<Error> error)> recordingFinished;
    };

    virtual ~CameraBackend() = default;

    // Before any other call; any thread.
    virtual void setEvents(Events events) = 0;
    // The cameras present now, in the system's order. Main thread.
    virtual QList<CameraDevice> devices() = 0;

    // Runs the camera `deviceID` with the size `quality` asks for ("high", "720", "1080",
    // "2160"), replacing the running one. An error when it cannot be opened ("Camera" 1) or
    // does not offer the size ("Camera" 4).
    virtual std::optional<Error> start(const QString& deviceID, const QString& quality, StartResult* result) = 0;
    virtual void stop() = 0;
    // The size the preview pictures should cover; any thread.
    virtual void setPreviewSize(QSize size) = 0;

    // Checks the encoders and the microphone, then starts writing; an error ("Recording" 1, 2,
    // 5, 6, 7) before any file exists.
    virtual std::optional<Error> startRecording(const RecordingRequest& request) = 0;
    virtual void setRecordingPaused(bool paused) = 0;
    // Ends the recording; recordingFinished follows once the file is closed.
    virtual void stopRecording() = 0;
    // Seconds written so far; any thread.
    virtual double recordedSeconds() = 0;
};

} // namespace mirovane::platform
