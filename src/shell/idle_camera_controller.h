#pragma once

#include "capture/camera_controller.h"

namespace mirovane {

// A camera controller with no cameras, for a build whose capture is not available: the bar shows
// "Keine Kamera" and nothing records.
class IdleCameraController final : public CameraController {
public:
    using CameraController::CameraController;
    void record(const QString&, bool) override { }
    void stopRecording() override { }
    void cancelRecordingPreparation() override { }
    void pauseRecording() override { }
};

} // namespace mirovane
