#pragma once

#include "engines/alternative_speech_engine.h"
#include "model/error.h"
#include "platform/audio/audio_capture.h"
#include "platform/permissions/media_permissions.h"
#include "platform/recognizer/platform_recognizer.h"
#include "speech/async_task.h"
#include "speech/voice_control.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace mirovane {

// The one owner of the microphone for speech following: opens the chosen input as 16 kHz mono
// float samples, meters them, runs one speech recognizer at a time on them and publishes its
// state. Public members are main-thread only. Capture, metering, recognizer feeding and the
// recognizer life cycle run on the serial audio queue "design.hollend.mirovane.audio", a thread
// of the controller's own; the members in `AudioQueue` belong to it alone, and the settings the
// queue needs reach it as copies. Every asynchronous step carries the generation it was started
// in and drops itself once the generation has moved on.
class VoiceController : public QObject, public VoiceControl {
    Q_OBJECT
    Q_PROPERTY(QList<mirovane::platform::AudioInputDevice> devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(bool monitoring READ monitoring NOTIFY monitoringChanged)
    Q_PROPERTY(bool tracking READ tracking NOTIFY trackingChanged)
    Q_PROPERTY(bool preparing READ preparing NOTIFY preparingChanged)
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(double decibels READ decibels NOTIFY decibelsChanged)
    Q_PROPERTY(double peakDecibels READ peakDecibels NOTIFY peakDecibelsChanged)
    Q_PROPERTY(double peakHoldDecibels READ peakHoldDecibels NOTIFY peakHoldDecibelsChanged)
    Q_PROPERTY(bool clipping READ clipping NOTIFY clippingChanged)
    Q_PROPERTY(bool speaking READ speaking NOTIFY speakingChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)

public:
    // The platform layers the controller works through; capture and permissions are required.
    // capture is operated on the audio queue only; the recognizer is called from both threads.
    struct Services {
        std::shared_ptr<platform::AudioCapture> capture;
        std::shared_ptr<platform::PlatformRecognizer> recognizer;
        std::shared_ptr<platform::MediaPermissions> permissions;
        // Empty: engines that report themselves unavailable.
        AlternativeSpeechEngineFactory makeEngine;
        // The speech backend catalog's title of a backend identifier, empty when it lists none.
        std::function<QString(const QString& backend)> backendTitle;
        // Seconds of a monotonic clock, read on both threads; empty: the system's uptime.
        std::function<double()> uptime;
    };

    static constexpr const char* audioQueueLabel = "design.hollend.mirovane.audio";

    explicit VoiceController(Services services, QObject* parent = nullptr);
    ~VoiceController() override;

    // The thread that serves the audio queue.
    QThread* audioQueue() { return &m_audioThread; }

    QList<platform::AudioInputDevice> devices() const { return m_devices; }
    bool monitoring() const { return m_monitoring; }
    bool tracking() const { return m_tracking; }
    bool preparing() const { return m_preparing; }
    double level() const { return m_level; }
    double decibels() const { return m_decibels; }
    double peakDecibels() const { return m_peakDecibels; }
    double peakHoldDecibels() const { return m_peakHoldDecibels; }
    bool clipping() const { return m_clipping; }
    bool speaking() const { return m_speaking; }
    QString status() const { return m_status; }
    QString transcript() const { return m_transcript; }
    // The reason the last start of following or of the microphone failed; empty once it is
    // activated again.
    QString failure() const { return m_failure; }

    // Invoked on the main thread: every transcript that passes the recognizer's rules, the end
    // of a recognition segment, and a failure after which the recognizer is off.
    void setOnTranscript(std::function<void(const QString&)> callback) override
    {
        m_onTranscript = std::move(callback);
    }
    void setOnSegmentEnd(std::function<void()> callback) override { m_onSegmentEnd = std::move(callback); }
    void setOnFailure(std::function<void(const QString&)> callback) override { m_onFailure = std::move(callback); }

    // The user's intent. On: set wantedMonitor and call activate() (only when it was off). Off:
    // clear wantedMonitor and wantedTracking and call stop() (only when it was on).
    bool wantedMonitor() const override { return m_wantedMonitor; }
    void setWantedMonitor(bool wanted) override
    {
        m_wantedMonitor = wanted;
        m_monitorForItself = wanted && !m_wantedTracking;
    }
    bool wantedTracking() const { return m_wantedTracking; }
    void setWantedTracking(bool wanted) { m_wantedTracking = wanted; }

    QString requestedDevice() const { return m_requestedDevice; }
    QString language() const { return m_language; }
    QString backend() const { return m_backend; }
    bool cloudEnabled() const { return m_cloudEnabled; }
    int chunkMs() const { return m_chunkMs; }

    // Applies the speech settings; restarts only when more than the sensitivity changed and the
    // microphone is wanted.
    void configure(const QString& deviceID, double sensitivity, const QString& locale, const QString& backend,
        bool cloudEnabled, int chunkMs) override;
    // Starts, or restarts from scratch, the microphone and, when wanted, recognition.
    void activate() override;
    // Stops recognition and capture and resets the published state.
    void stop() override;
    // Switches speech following on or off, keeping the microphone as the user left it.
    void setTracking(bool on) override;
    // Lists the input devices anew.
    void refresh();
    // Script terms the recognizers should expect.
    void setVocabulary(const QStringList& terms) override;
    // The script's reading text from the current chapter on, which the platform recognizer
    // expects to hear in its order.
    void setScriptContext(const QString& readingText) override;
    // The reading text from the presenter's place on, for the platform recognizer.
    void setUpcomingText(const QString& text) override;
    // Read at the next meter publication.
    void setFollowWait(const QString& wait) override { m_followWait = wait; }

Q_SIGNALS:
    void devicesChanged();
    void monitoringChanged();
    void trackingChanged();
    void preparingChanged();
    void levelChanged();
    void decibelsChanged();
    void peakDecibelsChanged();
    void peakHoldDecibelsChanged();
    void clippingChanged();
    void speakingChanged();
    void statusChanged();
    void transcriptChanged();

private:
    class Relay;

    // The recognition settings as the audio queue sees them.
    struct QueueSettings {
        QString backend = QStringLiteral("apple");
        bool cloudEnabled = false;
        int chunkMs = 0;
    };

    // Meter values measured on the audio queue and handed to the main thread.
    struct MeterReading {
        double decibels = -60;
        double dt = 0;
        double peakDecibels = -90;
        double now = 0;
        bool speaking = false;
        bool clip = false;
        bool audible = false;
        qint64 generation = 0;
    };

    struct AudioQueue {
        float windowPeak = 0;
        double lastMeter = 0;
        double gate = -55;
        double lastAudible = -std::numeric_limits<double>::infinity();
        std::array<double, 64> recentLevels {};
        size_t levelCount = 0; // levels measured so far
        std::array<double, 64> sortedLevels {};
        double lastVoiced = -std::numeric_limits<double>::infinity();
        QueueSettings settings;
        bool recognizing = false;
        quint64 currentRecognitionID = 0;
        quint64 recognitionCount = 0;
        std::shared_ptr<AlternativeSpeechEngine> localEngine;
        std::shared_ptr<AsyncTask> preparation;
        std::shared_ptr<AsyncTask> teardown;
        std::shared_ptr<platform::RecognitionRequest> request;
        std::shared_ptr<platform::RecognitionTask> task;
        QStringList recognitionVocabulary;
    };

    static bool isPlatformBackend(const QString& backend);

    qint64 bumpGeneration();
    qint64 currentGeneration() const;
    bool isCurrent(qint64 token) const { return currentGeneration() == token; }
    double now() const;

    void microphoneAnswered(qint64 token, bool granted);
    void speechAnswered(qint64 token, bool granted);
    void startCapture(qint64 token);
    void captureStarted(qint64 token, bool tracking, bool waiting, const QString& deviceName);
    void fail(const QString& message);
    // The failure path of recognition: keeps the microphone when it was wanted for itself.
    void failRecognition(const QString& message);
    // Keeps the reason as the status until the next start and tells the owner.
    void reportFailure(const QString& message);
    void publishMeter(const MeterReading& reading);
    QString backendTitle(const QString& backend) const;

    // Audio queue.
    // Fails on the main thread, unless the generation has moved on by then.
    enum class Failure { capture, recognition };
    void failFromAudio(qint64 token, const QString& message, Failure kind = Failure::recognition);
    void captureStep(qint64 token, const platform::AudioInputDevice& device, bool tracking, const QString& language);
    void processSamples(const float* samples, qsizetype count);
    std::optional<Error> beginRecognition(const QString& locale, qint64 token);
    void startAlternativeEngine(const QString& locale, qint64 token);
    void enginePrepared(qint64 token, const std::shared_ptr<AsyncTask>& preparation,
        const std::shared_ptr<AlternativeSpeechEngine>& engine, const std::optional<QString>& error);
    void recognitionAnswered(quint64 id, qint64 token, const QString& locale,
        const std::optional<platform::RecognitionResult>& result, const std::optional<QString>& error);
    void cancelRecognition();

    // Main thread, for alternative engines.
    void engineResult(qint64 token, const QString& text, bool final);
    void engineFailure(qint64 token, const QString& message);

    void postToAudio(std::function<void()> work);
    void postToMain(std::function<void()> work);

    void publishMonitoring(bool value);
    void publishTracking(bool value);
    void publishPreparing(bool value);
    void publishLevel(double value);
    void publishDecibels(double value);
    void publishPeakDecibels(double value);
    void publishPeakHoldDecibels(double value);
    void publishClipping(bool value);
    void publishSpeaking(bool value);
    void publishStatus(const QString& value);
    void publishTranscript(const QString& value);

    Services m_services;
    std::function<void(const QString&)> m_onTranscript;
    std::function<void()> m_onSegmentEnd;
    std::function<void(const QString&)> m_onFailure;

    QList<platform::AudioInputDevice> m_devices;
    bool m_monitoring = false;
    bool m_tracking = false;
    bool m_preparing = false;
    double m_level = 0;
    double m_decibels = -60;
    double m_peakDecibels = -90;
    double m_peakHoldDecibels = -90;
    bool m_clipping = false;
    bool m_speaking = false;
    double m_holdSince = 0;
    double m_clipSince = -10;
    QString m_status;
    QString m_transcript;

    QString m_backend = QStringLiteral("apple");
    bool m_cloudEnabled = false;
    QString m_requestedDevice;
    bool m_wantedMonitor = false;
    bool m_wantedTracking = false;
    bool m_monitorForItself = false; // the microphone was wanted before following asked for it
    QString m_failure;
    QString m_followWait;
    QString m_language = QStringLiteral("de-DE");
    int m_chunkMs = 0;

    std::atomic<qint64> m_storedGeneration { 0 };

    QThread m_audioThread;
    QObject* m_audioContext = nullptr; // lives on the audio queue; work for it is posted here
    std::shared_ptr<Relay> m_relay;
    AudioQueue m_queue;
};

} // namespace mirovane
