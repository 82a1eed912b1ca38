#pragma once

#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"

namespace mirovane {

// A camera controller with no camera: switched off, never ready, never recording. It stands in
// until the capture pipeline exists, so that the control state is complete.
class IdleCameraController final : public CameraController {
    Q_OBJECT
public:
    using CameraController::CameraController;

    void record(const QString&, bool) override { }
    void stopRecording() override { }
    void cancelRecordingPreparation() override { }
    void pauseRecording() override { }
    // There is no camera to switch on.
    void setEnabled(bool) override { }
};

// An audio-only recorder that never records, for the same reason.
class IdleAudioOnlyRecorder final : public AudioOnlyRecorder {
    Q_OBJECT
public:
    using AudioOnlyRecorder::AudioOnlyRecorder;

    void start(const QString&, int, int) override { }
    void togglePause() override { }
    void stop() override { }
};

} // namespace mirovane
