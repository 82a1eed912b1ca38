#pragma once

#include "capture/camera_controller.h"

namespace mirovane::test {

// A camera whose recordings a test starts, finishes and fails by hand.
class FakeCameraController final : public CameraController {
public:
    void record(const QString&, bool) override { ++records; }
    void stopRecording() override
    {
        ++stops;
        if (failOnStop)
            finishFile();
    }
    void cancelRecordingPreparation() override
    {
        ++cancels;
        if (recording())
            return;
        updateRecordingBusy(false);
        message = QStringLiteral("Aufnahmevorbereitung abgebrochen");
    }
    void pauseRecording() override { }

    void beginPreparing() { updateRecordingBusy(true); }
    void beginRecording()
    {
        updateRecordingBusy(true);
        updateRecording(true);
    }
    // The file is written (or the recording failed): flags down, then the report.
    void finishFile()
    {
        updateRecording(false);
        updateRecordingBusy(false);
        reportRecordingFinished();
    }

    // Reports at once from within stopRecording(), as a failing recording may.
    bool failOnStop = false;
    int records = 0;
    int stops = 0;
    int cancels = 0;
    QString message;
};

} // namespace mirovane::test
