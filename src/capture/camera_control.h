#pragma once

#include <QString>

namespace mirovane {

// What the application model asks of the camera and video-recording controller.
class CameraControl {
public:
    virtual ~CameraControl() = default;

    virtual bool ready() const = 0; // the session runs and can record
    virtual bool recording() const = 0; // a video recording runs

    // Starts a recording once ready; automatic writes into the movies folder without asking.
    virtual void record(const QString& microphoneID, bool automatic) = 0;
    virtual void stopRecording() = 0;
    virtual void cancelRecordingPreparation() = 0;
    virtual void pauseRecording() = 0; // pauses or resumes the running recording
};

} // namespace mirovane
