#pragma once

#include <QObject>
#include <functional>
#include <utility>

namespace mirovane {

// Sound-only recordings as the rest of the program sees them. The recorder subclasses it,
// carries out stop() and keeps the flags current. Main thread.
class AudioOnlyRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)

public:
    using QObject::QObject;

    // From the start of a recording (preparing, recording or saving) until it has completed.
    bool busy() const { return m_busy; }
    bool recording() const { return m_recording; }
    bool paused() const { return m_paused; }

    // Ends a busy recording and saves its file; does nothing when idle or already saving.
    virtual void stop() = 0;

    // Called once, on the main thread, when the recording has completed (saved or failed), then
    // forgotten. Replaces an earlier one.
    void setFinished(std::function<void()> finished) { m_finished = std::move(finished); }

Q_SIGNALS:
    void recordingChanged();
    void pausedChanged();

protected:
    void updateBusy(bool busy) { m_busy = busy; }
    void updateRecording(bool recording)
    {
        if (m_recording == recording)
            return;
        m_recording = recording;
        Q_EMIT recordingChanged();
    }
    void updatePaused(bool paused)
    {
        if (m_paused == paused)
            return;
        m_paused = paused;
        Q_EMIT pausedChanged();
    }

    // Takes the finished callback and calls it, so that it runs once.
    void reportFinished()
    {
        if (auto finished = std::exchange(m_finished, {}))
            finished();
    }

private:
    bool m_busy = false;
    bool m_recording = false;
    bool m_paused = false;
    std::function<void()> m_finished;
};

} // namespace mirovane
