#pragma once

#include "speech/async_task.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirovane {

// A recognizer that can be told which words to expect.
class VocabularyBiasing {
public:
    virtual ~VocabularyBiasing() = default;
    // Asynchronous and never failing: returns at once, the recognizer favours the terms soon after.
    virtual void setVocabulary(const QStringList& terms) = 0;
};

// A speech engine other than the platform's recognizer: a local toolkit or the cloud service.
// Its callbacks may come from any thread.
class AlternativeSpeechEngine {
public:
    using ResultCallback = std::function<void(const QString& text, bool final)>;
    using FailureCallback = std::function<void(const QString& message)>;
    // Called once when preparing ends: without a message when the engine runs, else with a German one.
    using Prepared = std::function<void(std::optional<QString> error)>;

    virtual ~AlternativeSpeechEngine() = default;

    // Loads or connects the backend for the locale; chunkMs 0 means the backend's default.
    virtual void prepare(const QString& backend, const QString& locale, int chunkMs, Prepared done) = 0;
    // Queues 16 kHz mono float samples without blocking.
    virtual void append(std::vector<float> samples) = 0;
    // Stops everything; the task finishes when the engine's work has ended. Harmless twice.
    virtual std::shared_ptr<AsyncTask> stop() = 0;
    // The prepared streaming recognizer when it can take a vocabulary, else none.
    virtual VocabularyBiasing* streamingRecognizer() = 0;
    // Receives German status lines while prepare fetches a model ("Modell wird geladen … 312 von
    // 650 MB"), from any thread; set before prepare. An engine that fetches nothing ignores it.
    virtual void setProgressCallback(std::function<void(const QString& status)> progress)
    {
        static_cast<void>(progress);
    }
};

using AlternativeSpeechEngineFactory = std::function<std::shared_ptr<AlternativeSpeechEngine>(
    AlternativeSpeechEngine::ResultCallback result, AlternativeSpeechEngine::FailureCallback failure)>;

} // namespace mirovane
