#pragma once

#include "capture/camera_control.h"
#include "capture/camera_device.h"
#include "model/recording_settings.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <utility>

class QThread;
class QTimer;

namespace mirovane {

class CameraFrameSource;

namespace platform {
class CameraBackend;
class Defaults;
class FileChooser;
class MediaPermissions;
struct RecordingRequest;
} // namespace platform

// The camera and its video recordings as the rest of the program sees them; the model reaches
// it through CameraControl. Every published field changes on the main thread, and its signal is
// sent only when the value really changed. Camera and recording work runs on the camera queue,
// a worker thread of its own, and comes back to the main thread queued. Subclasses (test
// fakes) may replace the actions and drive the fields through the protected update functions.
class CameraController : public QObject, public CameraControl {
    Q_OBJECT
    Q_PROPERTY(QList<mirovane::CameraDevice> devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(QString selectedID READ selectedID NOTIFY selectedIDChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString quality READ quality WRITE setQuality NOTIFY qualityChanged)
    Q_PROPERTY(QString audioFormat READ audioFormat WRITE setAudioFormat NOTIFY audioFormatChanged)
    Q_PROPERTY(int audioBitrate READ audioBitrate WRITE setAudioBitrate NOTIFY audioBitrateChanged)
    Q_PROPERTY(int audioSampleRate READ audioSampleRate WRITE setAudioSampleRate NOTIFY audioSampleRateChanged)
    Q_PROPERTY(int audioChannels READ audioChannels WRITE setAudioChannels NOTIFY audioChannelsChanged)
    Q_PROPERTY(int cameraLatencyMs READ cameraLatencyMs WRITE setCameraLatencyMs NOTIFY cameraLatencyMsChanged)
    Q_PROPERTY(double recordingSeconds READ recordingSeconds NOTIFY recordingSecondsChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(bool recordingBusy READ recordingBusy NOTIFY recordingBusyChanged)
    Q_PROPERTY(bool recordingPaused READ recordingPaused NOTIFY recordingPausedChanged)
    Q_PROPERTY(QString recordingMessage READ recordingMessage NOTIFY recordingMessageChanged)
    Q_PROPERTY(QString recordedURL READ recordedURL NOTIFY recordedURLChanged)

public:
    // What the controller works with. Without defaults the choices live in memory only.
    struct Services {
        platform::Defaults* defaults = nullptr;
        // Without a backend no camera is ever found.
        std::shared_ptr<platform::CameraBackend> backend;
        // Without permissions every access counts as granted.
        std::shared_ptr<platform::MediaPermissions> permissions;
        // The save panel for recordings not started by voice; without it they do not start.
        platform::FileChooser* chooser = nullptr;
        // The user's movies folder; automatic recordings go into its folder "Mirovane".
        QString moviesFolder;
        // Brings the program to the front before a permission is asked for.
        std::function<void()> activate;
    };

    // Reads the stored choices; starts nothing (the camera stays off until setEnabled(true)).
    explicit CameraController(Services services, QObject* parent = nullptr);
    explicit CameraController(QObject* parent = nullptr);
    ~CameraController() override;

    // The cameras of the last refresh(), in the order the system lists them.
    const QList<CameraDevice>& devices() const { return m_devices; }
    // The chosen camera's id ("selectedCamera"); empty when there is none.
    const QString& selectedID() const { return m_selectedID; }
    // The camera is switched on or being switched on.
    bool enabled() const { return m_enabled; }
    // Its capture runs with the chosen camera and can record.
    bool ready() const override { return m_ready; }
    // The camera's one-line status.
    const QString& message() const { return m_message; }

    // Stored choices; setting one stores it at once ("recordingResolution", "recordingSettings",
    // "audioFormat", "audioBitrate", "audioSampleRate", "audioChannels", "cameraLatencyMs").
    // A new quality takes effect at the next setEnabled(true).
    const QString& quality() const { return m_quality; } // "high", "720", "1080" or "2160"
    void setQuality(const QString& quality);
    const RecordingSettings& recordingSettings() const { return m_recordingSettings; }
    void setRecordingSettings(const RecordingSettings& settings);
    const QString& audioFormat() const { return m_audioFormat; } // "aac", "pcm", "pcm24", "pcm32"
    void setAudioFormat(const QString& format);
    int audioBitrate() const { return m_audioBitrate; } // kbit/s
    void setAudioBitrate(int kbits);
    int audioSampleRate() const { return m_audioSampleRate; } // Hz
    void setAudioSampleRate(int hertz);
    int audioChannels() const { return m_audioChannels; }
    void setAudioChannels(int channels);
    int cameraLatencyMs() const { return m_cameraLatencyMs; } // ≥ 1 shifts the picture in finished movies
    void setCameraLatencyMs(int milliseconds);

    // Seconds written by the running recording; 0 when writing starts, kept after it ends.
    double recordingSeconds() const { return m_recordingSeconds; }
    // A recording writes, from its first written frame until its file is finished.
    bool recording() const override { return m_recording; }
    // A recording is being prepared, runs or is being finished; the camera can then be neither
    // switched nor chosen.
    bool recordingBusy() const { return m_recordingBusy; }
    bool recordingPaused() const { return m_recordingPaused; }
    // The recording's one-line status.
    const QString& recordingMessage() const { return m_recordingMessage; }
    // The path of the last movie written successfully; empty after a failed one.
    const QString& recordedURL() const { return m_recordedURL; }

    // Set by select() when it changed the camera and switches the camera on itself, so that
    // the view observing selectedID does not start it a second time; that view clears it.
    bool startedBySelection() const { return m_startedBySelection; }
    void setStartedBySelection(bool started) { m_startedBySelection = started; }

    // Lists the cameras again; a chosen camera that is gone is replaced by the first one.
    virtual void refresh();
    // Chooses a camera (refused while recordingBusy) and switches the camera on if it is off.
    virtual void select(const QString& id);
    // Switches the camera on or off (refused while recordingBusy); on while on restarts it.
    virtual void setEnabled(bool on);

    // Starts a recording with sound once ready and idle; `automatic` writes into the movies
    // folder without asking.
    void record(const QString& microphoneID, bool automatic) override;
    // Ends a running recording; the file is finished later and then reported.
    void stopRecording() override;
    // Drops a recording that is still being prepared; does nothing while one runs.
    void cancelRecordingPreparation() override;
    // Pauses or resumes a running recording.
    void pauseRecording() override;

    // The pictures for the preview; lives as long as the controller.
    CameraFrameSource& frames() const { return *m_frames; }

    // Called once, on the main thread, when the current recording has ended (file written or
    // recording failed), then forgotten. Replaces an earlier one.
    void setRecordingFinished(std::function<void()> finished) { m_recordingFinished = std::move(finished); }
    bool hasRecordingFinished() const { return bool(m_recordingFinished); }

Q_SIGNALS:
    void devicesChanged();
    void selectedIDChanged();
    void enabledChanged();
    void readyChanged();
    void messageChanged();
    void qualityChanged();
    void recordingSettingsChanged();
    void audioFormatChanged();
    void audioBitrateChanged();
    void audioSampleRateChanged();
    void audioChannelsChanged();
    void cameraLatencyMsChanged();
    void recordingSecondsChanged();
    void recordingChanged();
    void recordingBusyChanged();
    void recordingPausedChanged();
    void recordingMessageChanged();
    void recordedURLChanged();

protected:
    void updateDevices(const QList<CameraDevice>& devices);
    // Also stores the choice under "selectedCamera".
    void updateSelectedID(const QString& id);
    void updateEnabled(bool enabled) { update(m_enabled, enabled, &CameraController::enabledChanged); }
    void updateReady(bool ready) { update(m_ready, ready, &CameraController::readyChanged); }
    void updateMessage(const QString& text) { update(m_message, text, &CameraController::messageChanged); }
    void updateRecordingSeconds(double seconds)
    {
        update(m_recordingSeconds, seconds, &CameraController::recordingSecondsChanged);
    }
    void updateRecording(bool recording) { update(m_recording, recording, &CameraController::recordingChanged); }
    void updateRecordingBusy(bool busy) { update(m_recordingBusy, busy, &CameraController::recordingBusyChanged); }
    void updateRecordingPaused(bool paused)
    {
        update(m_recordingPaused, paused, &CameraController::recordingPausedChanged);
    }
    void updateRecordingMessage(const QString& text)
    {
        update(m_recordingMessage, text, &CameraController::recordingMessageChanged);
    }
    void updateRecordedURL(const QString& path) { update(m_recordedURL, path, &CameraController::recordedURLChanged); }

    // Takes the finished callback and calls it, so that it runs once.
    void reportRecordingFinished()
    {
        if (auto finished = std::exchange(m_recordingFinished, {}))
            finished();
    }

    platform::Defaults* defaults() const { return m_services.defaults; }

private:
    struct Attempt;

    void start(qint64 request);
    void enqueue(std::function<void()> job);
    void setUp(std::shared_ptr<Attempt> attempt, platform::RecordingRequest request);
    void failAttempt(const std::shared_ptr<Attempt>& attempt, const QString& text);
    void writingStarted(const std::shared_ptr<Attempt>& attempt);
    void writingFinished(const std::shared_ptr<Attempt>& attempt, bool saved, const QString& text, const QString& note,
        double seconds, bool cutOff = false);
    bool current(const Attempt& attempt) const;
    std::shared_ptr<Attempt> liveAttempt(bool take);

    template <typename T> void update(T& field, const T& value, void (CameraController::*changed)())
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*changed)();
    }
    void storeInteger(const QString& key, int& field, int value, void (CameraController::*changed)());

    Services m_services;
    QList<CameraDevice> m_devices;
    QString m_selectedID;
    bool m_enabled = false;
    bool m_ready = false;
    QString m_message;
    QString m_quality;
    RecordingSettings m_recordingSettings;
    QString m_audioFormat;
    int m_audioBitrate = 192;
    int m_audioSampleRate = 48000;
    int m_audioChannels = 1;
    int m_cameraLatencyMs = 0;
    double m_recordingSeconds = 0;
    bool m_recording = false;
    bool m_recordingBusy = false;
    bool m_recordingPaused = false;
    bool m_choosingPlace = false; // the save panel is open
    QString m_recordingMessage;
    QString m_recordedURL;
    bool m_startedBySelection = false;
    std::function<void()> m_recordingFinished;

    qint64 m_generation = 0;
    QString m_activeRecordingSummary;
    QThread* m_queue = nullptr;
    QObject* m_worker = nullptr;
    CameraFrameSource* m_frames = nullptr;
    QTimer* m_recordingTimer = nullptr;
    // Shared with the camera queue and the streaming threads.
    mutable QMutex m_requestMutex;
    QUuid m_recordingRequest;
    std::shared_ptr<Attempt> m_live; // the attempt the backend writes or is about to write
};

} // namespace mirovane
