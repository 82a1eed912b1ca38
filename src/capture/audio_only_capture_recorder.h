#pragma once

#include "capture/audio_only_file_writer.h"
#include "capture/audio_only_recorder.h"
#include "platform/audio/recording_source.h"

#include <QThread>
#include <QUuid>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace mirovane {

namespace platform {
class Defaults;
class FileChooser;
class MediaPermissions;
} // namespace platform

// Records sound alone from one microphone into a WAV or MP3 file at a place the user picks. Its
// own microphone, apart from speech and camera. Published state and the public operations are
// main-thread; opening the microphone, the samples and the saving run one after another on the
// serial queue "design.hollend.mirovane.audio-recording", a thread of its own.
class AudioOnlyCaptureRecorder final : public AudioOnlyRecorder {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<platform::RecordingSource> source; // used on the queue only
        std::shared_ptr<platform::MediaPermissions> permissions;
        std::shared_ptr<platform::FileChooser> chooser;
        platform::Defaults* defaults = nullptr; // outlives the recorder
        AudioOnlyFileWriter::Tools files;
        // Seconds of a steady clock, read on the queue; empty: the system's uptime.
        std::function<double()> uptime;
    };

    static constexpr const char* queueLabel = "design.hollend.mirovane.audio-recording";

    explicit AudioOnlyCaptureRecorder(Services services, QObject* parent = nullptr);
    ~AudioOnlyCaptureRecorder() override;

    // The thread that serves the queue.
    QThread* queue() { return &m_queueThread; }

    void setFormat(const QString& format) override;
    void setBitrate(int bitrate) override;
    void setBitDepth(int bitDepth) override;

    void start(const QString& microphoneID, int sampleRate, int channels) override;
    void togglePause() override;
    void stop() override;

private:
    // What one recording attempt took when it started.
    struct Attempt {
        quint64 number = 0;
        QUuid token;
        QString target;
        QString format; // "wav" or "mp3"
        int bitrate = 192;
        int bitDepth = 16;
        QString microphoneID;
        int sampleRate = 0;
        int channels = 0;
    };

    // Main thread.
    void continueWithAccess(const Attempt& attempt, bool granted);
    void complete(quint64 attempt, const QString& message);
    QUuid storedToken() const;
    void storeToken(const QUuid& token);
    void onQueue(std::function<void()> work);
    void onMain(std::function<void()> work);

    // The queue.
    void setUp(const Attempt& attempt);
    void capture(const char* data, qsizetype bytes, const platform::RecordingSource::Format& format);
    void failCapture(const QString& description);
    void microphoneLost(quint64 attempt, const QString& name);
    void save(quint64 attempt);

    Services m_services;

    // Main thread.
    quint64 m_attempt = 0; // the current or last attempt
    bool m_attemptOpen = false; // the current attempt has not completed yet
    bool m_choosingPlace = false; // the save panel is open
    QString m_lostMicrophone; // the name of the microphone that went away during the take

    // The queue.
    std::unique_ptr<AudioOnlyFileWriter> m_writer;
    QString m_target;
    QString m_activeFormat = QStringLiteral("wav");
    int m_activeBitrate = 192;
    quint64 m_activeAttempt = 0;
    bool m_pauseOnQueue = false;
    double m_lastMeter = 0;
    std::vector<float> m_samples; // reused for every buffer

    mutable std::mutex m_lock;
    QUuid m_storedToken = QUuid::createUuid(); // under m_lock

    QThread m_queueThread;
    QObject* m_queueContext = nullptr; // lives on the queue
};

} // namespace mirovane
