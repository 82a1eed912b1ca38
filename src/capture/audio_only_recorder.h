#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

namespace mirovane {

// Sound-only recordings as the rest of the program sees them: one WAV or MP3 file from one
// microphone, at a place the user picks. The capturing recorder subclasses it, carries out the
// actions and keeps the published values current. Main thread.
class AudioOnlyRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString format READ format WRITE setFormat NOTIFY formatChanged)
    Q_PROPERTY(int bitrate READ bitrate WRITE setBitrate NOTIFY bitrateChanged)
    Q_PROPERTY(int bitDepth READ bitDepth WRITE setBitDepth NOTIFY bitDepthChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(bool finishing READ finishing NOTIFY finishingChanged)
    Q_PROPERTY(double seconds READ seconds NOTIFY secondsChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString recordedURL READ recordedURL NOTIFY recordedURLChanged)

public:
    using QObject::QObject;

    // "wav" or "mp3"; any other text records WAV.
    QString format() const { return m_format; }
    // The MP3 bitrate in kbit/s.
    int bitrate() const { return m_bitrate; }
    // The WAV sample size in bits: 16, 24 or 32; any other value records 16.
    int bitDepth() const { return m_bitDepth; }
    // The choices take effect at the next start; the recorder stores them in the user defaults.
    virtual void setFormat(const QString& format) { update(m_format, format, &AudioOnlyRecorder::formatChanged); }
    virtual void setBitrate(int bitrate) { update(m_bitrate, bitrate, &AudioOnlyRecorder::bitrateChanged); }
    virtual void setBitDepth(int bitDepth) { update(m_bitDepth, bitDepth, &AudioOnlyRecorder::bitDepthChanged); }

    // From the start of a recording (preparing, recording or saving) until it has completed.
    bool busy() const { return m_busy; }
    // Sound is being captured and written (also while paused).
    bool recording() const { return m_recording; }
    bool paused() const { return m_paused; }
    // The file is being written out.
    bool finishing() const { return m_finishing; }
    // Length of the sound written so far.
    double seconds() const { return m_seconds; }
    // The German status line.
    QString message() const { return m_message; }
    // The last file produced (the saved file, or the working WAV after a failure); empty for none.
    QString recordedURL() const { return m_recordedURL; }

    // Asks for a place and records from the microphone with this id (empty: the default input);
    // does nothing while busy. The outcome arrives through the published values.
    virtual void start(const QString& microphoneID, int sampleRate, int channels) = 0;
    // Pauses a running recording or resumes a paused one.
    virtual void togglePause() = 0;
    // Ends a busy recording and saves its file; does nothing when idle or already saving.
    virtual void stop() = 0;

    // Called once, on the main thread, when the recording has completed (saved or failed), then
    // forgotten. Replaces an earlier one.
    void setFinished(std::function<void()> finished) { m_finished = std::move(finished); }

Q_SIGNALS:
    void formatChanged();
    void bitrateChanged();
    void bitDepthChanged();
    void busyChanged();
    void recordingChanged();
    void pausedChanged();
    void finishingChanged();
    void secondsChanged();
    void messageChanged();
    void recordedURLChanged();

protected:
    void updateBusy(bool busy) { update(m_busy, busy, &AudioOnlyRecorder::busyChanged); }
    void updateRecording(bool recording) { update(m_recording, recording, &AudioOnlyRecorder::recordingChanged); }
    void updatePaused(bool paused) { update(m_paused, paused, &AudioOnlyRecorder::pausedChanged); }
    void updateFinishing(bool finishing) { update(m_finishing, finishing, &AudioOnlyRecorder::finishingChanged); }
    void updateSeconds(double seconds) { update(m_seconds, seconds, &AudioOnlyRecorder::secondsChanged); }
    void updateMessage(const QString& message) { update(m_message, message, &AudioOnlyRecorder::messageChanged); }
    void updateRecordedURL(const QString& url) { update(m_recordedURL, url, &AudioOnlyRecorder::recordedURLChanged); }

    // Takes the finished callback and calls it, so that it runs once.
    void reportFinished()
    {
        if (auto finished = std::exchange(m_finished, {}))
            finished();
    }

private:
    template <typename T> void update(T& field, const T& value, void (AudioOnlyRecorder::*changed)())
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*changed)();
    }

    QString m_format = QStringLiteral("wav");
    int m_bitrate = 192;
    int m_bitDepth = 16;
    bool m_busy = false;
    bool m_recording = false;
    bool m_paused = false;
    bool m_finishing = false;
    double m_seconds = 0;
    QString m_message;
    QString m_recordedURL;
    std::function<void()> m_finished;
};

} // namespace mirovane
