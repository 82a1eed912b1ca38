/*
 * Logs each action as a string and does nothing else. The two flags change only when the test sets
 * them, so record() does not make recording() true.
 */
#pragma once

#include "capture/camera_control.h"

#include <QStringList>

namespace mirovane::test {

// A camera controller that records the calls it gets.
class FakeCameraControl final : public CameraControl {
public:
    bool isReady = false;
    bool isRecording = false;
    QStringList calls; // "record:<microphone>:<automatic>", "stop", "cancel", "pause"

    bool ready() const override { return isReady; }
    bool recording() const override { return isRecording; }
    void record(const QString& microphoneID, bool automatic) override
    {
        // For example, microphone "mic-1" with automatic set is logged as "record:mic-1:auto".
        calls.append(QStringLiteral("record:%1:%2").arg(microphoneID, automatic ? "auto" : "ask"));
    }
    void stopRecording() override { calls.append(QStringLiteral("stop")); }
    void cancelRecordingPreparation() override { calls.append(QStringLiteral("cancel")); }
    void pauseRecording() override { calls.append(QStringLiteral("pause")); }
};

} // namespace mirovane::test
