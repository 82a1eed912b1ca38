#pragma once

#include "capture/camera_control.h"

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

namespace mirovane {

// The camera and its video recordings as the rest of the program sees them; the model reaches
// it through CameraControl. The capture pipeline subclasses it, carries out the actions and
// keeps the flags current. Main thread.
class CameraController : public QObject, public CameraControl {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(bool recordingPaused READ recordingPaused NOTIFY recordingPausedChanged)

public:
    using QObject::QObject;

    // The camera is switched on.
    bool enabled() const { return m_enabled; }
    // Its capture runs and can record.
    bool ready() const override { return m_ready; }
    // A recording runs, from the start of writing until its file is finished.
    bool recording() const override { return m_recording; }
    // A recording is being prepared, runs or is being finished.
    bool recordingBusy() const { return m_recordingBusy; }
    bool recordingPaused() const { return m_recordingPaused; }

    // Starts a recording with sound once ready and idle; `automatic` writes into the movies
    // folder without asking.
    void record(const QString& microphoneID, bool automatic) override = 0;
    // Ends a running recording; the file is finished later and then reported.
    void stopRecording() override = 0;
    // Drops a recording that is still being prepared; does nothing while one runs.
    void cancelRecordingPreparation() override = 0;
    // Pauses or resumes a running recording.
    void pauseRecording() override = 0;

    // Called once, on the main thread, when the current recording has ended (file written or
    // recording failed), then forgotten. Replaces an earlier one.
    void setRecordingFinished(std::function<void()> finished) { m_recordingFinished = std::move(finished); }

Q_SIGNALS:
    void enabledChanged();
    void readyChanged();
    void recordingChanged();
    void recordingPausedChanged();

protected:
    void updateEnabled(bool enabled) { update(m_enabled, enabled, &CameraController::enabledChanged); }
    void updateReady(bool ready) { update(m_ready, ready, &CameraController::readyChanged); }
    void updateRecording(bool recording) { update(m_recording, recording, &CameraController::recordingChanged); }
    void updateRecordingBusy(bool busy) { m_recordingBusy = busy; }
    void updateRecordingPaused(bool paused)
    {
        update(m_recordingPaused, paused, &CameraController::recordingPausedChanged);
    }

    // Takes the finished callback and calls it, so that it runs once.
    void reportRecordingFinished()
    {
        if (auto finished = std::exchange(m_recordingFinished, {}))
            finished();
    }

private:
    void update(bool& field, bool value, void (CameraController::*changed)())
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*changed)();
    }

    bool m_enabled = false;
    bool m_ready = false;
    bool m_recording = false;
    bool m_recordingBusy = false;
    bool m_recordingPaused = false;
    std::function<void()> m_recordingFinished;
};

} // namespace mirovane
