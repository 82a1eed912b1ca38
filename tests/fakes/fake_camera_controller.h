#pragma once

#include "capture/camera_controller.h"

#include <QStringList>

namespace mirovane::test {

// A camera whose state a test sets and whose recordings it starts, finishes and fails by hand.
// The actions are counted and logged; the published fields change only through the update
// functions, which are public here.
class FakeCameraController final : public CameraController {
public:
    explicit FakeCameraController(platform::Defaults* defaults = nullptr)
        : CameraController(withDefaults(defaults))
    {
    }

    using CameraController::updateDevices;
    using CameraController::updateEnabled;
    using CameraController::updateMessage;
    using CameraController::updateReady;
    using CameraController::updateRecordedURL;
    using CameraController::updateRecording;
    using CameraController::updateRecordingBusy;
    using CameraController::updateRecordingMessage;
    using CameraController::updateRecordingPaused;
    using CameraController::updateRecordingSeconds;
    using CameraController::updateSelectedID;

    void refresh() override { calls.append(QStringLiteral("refresh")); }
    void select(const QString& id) override { calls.append(QStringLiteral("select:") + id); }
    void setEnabled(bool on) override { calls.append(on ? QStringLiteral("enable") : QStringLiteral("disable")); }

    void record(const QString& microphoneID, bool automatic) override
    {
        ++records;
        calls.append(QStringLiteral("record:%1:%2").arg(microphoneID, automatic ? "auto" : "ask"));
    }
    void stopRecording() override
    {
        ++stops;
        calls.append(QStringLiteral("stop"));
        if (failOnStop)
            finishFile();
    }
    void cancelRecordingPreparation() override
    {
        ++cancels;
        calls.append(QStringLiteral("cancel"));
        if (recording())
            return;
        updateRecordingBusy(false);
        updateRecordingMessage(QStringLiteral("Aufnahmevorbereitung abgebrochen"));
    }
    void pauseRecording() override
    {
        calls.append(QStringLiteral("pause"));
        if (recording())
            updateRecordingPaused(!recordingPaused());
    }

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
        updateRecordingPaused(false);
        updateRecordingBusy(false);
        reportRecordingFinished();
    }

    static Services withDefaults(platform::Defaults* defaults)
    {
        Services services;
        services.defaults = defaults;
        return services;
    }

    // Reports at once from within stopRecording(), as a failing recording may.
    bool failOnStop = false;
    int records = 0;
    int stops = 0;
    int cancels = 0;
    // "refresh", "select:<id>", "enable", "disable", "record:<microphone>:<auto|ask>", "stop",
    // "cancel", "pause"
    QStringList calls;
};

} // namespace mirovane::test
