#pragma once

#include "engines/alternative_speech_engine.h"
#include "engines/cloud_speech_client.h"
#include "engines/sample_queue.h"
#include "engines/streaming_speech_recognizer.h"
#include "platform/speech_toolkit/speech_toolkit.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace mirovane {

// The engine of every backend that is not a platform recognizer: it cuts the audio into chunks of
// 4096 samples, gates them by voice activity and drives one recognizer adapter, or, for
// "deepgram", streams all audio to the cloud service. Its worker runs on a thread of its own and
// holds the engine only weakly, so the engine lives in a shared_ptr (make()). Callbacks come from
// that thread, from the recognizers' threads and from the thread that calls append.
class LocalSpeechEngine final : public AlternativeSpeechEngine, public std::enable_shared_from_this<LocalSpeechEngine> {
public:
    static constexpr int chunkSamples = platform::ToolkitVoiceDetector::chunkSamples;
    static constexpr std::size_t decodeThreshold = 8192;

    struct Dependencies {
        std::shared_ptr<platform::SpeechToolkit> toolkit;
        // Opens the cloud connection for "deepgram"; empty: that backend fails to prepare.
        CloudSpeechClient::Factory cloud;
    };

    static std::shared_ptr<LocalSpeechEngine> make(
        Dependencies dependencies, ResultCallback result, FailureCallback failure);
    static AlternativeSpeechEngineFactory factory(Dependencies dependencies);

    static QString overflowMessage();
    static QString failurePrefix();
    // The voice status while a model is fetched: "Modell wird geladen … 312 von 650 MB".
    static QString fetchStatus(qint64 done, qint64 total);

    ~LocalSpeechEngine() override;

    void prepare(const QString& backend, const QString& locale, int chunkMs, Prepared done) override;
    void append(std::vector<float> samples) override;
    std::shared_ptr<AsyncTask> stop() override;
    VocabularyBiasing* streamingRecognizer() override;
    void setProgressCallback(std::function<void(const QString& status)> progress) override;

    // The prepared streaming adapter, none for batch and cloud backends.
    std::shared_ptr<StreamingSpeechRecognizer> streamingAdapter() const;

private:
    struct Run;

    LocalSpeechEngine(Dependencies dependencies, ResultCallback result, FailureCallback failure);

    static void work(std::shared_ptr<Run> run, std::weak_ptr<LocalSpeechEngine> engine, QString backend, QString locale,
        int chunkMs, Prepared done);
    static void workLocal(const std::shared_ptr<Run>& run, const std::weak_ptr<LocalSpeechEngine>& engine,
        const QString& backend, const QString& locale, int chunkMs, const Prepared& done);
    static void workCloud(const std::shared_ptr<Run>& run, const std::weak_ptr<LocalSpeechEngine>& engine,
        const QString& locale, const Prepared& done);
    // Passes results on to the engine's callback for as long as the engine lives.
    static ResultCallback forwardedResults(std::weak_ptr<LocalSpeechEngine> engine);

    Dependencies m_dependencies;
    ResultCallback m_result;
    FailureCallback m_failure;
    std::shared_ptr<Run> m_run;
    std::atomic<bool> m_started { false };
    std::atomic<bool> m_stopped { false };
    std::atomic<bool> m_overflowed { false };
    mutable std::mutex m_mutex;
    std::shared_ptr<StreamingSpeechRecognizer> m_streaming;
    std::function<void(const QString& status)> m_progress;
};

} // namespace mirovane
