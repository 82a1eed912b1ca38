#pragma once

#include "platform/speech_toolkit/toolkit_outcome.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace mirovane::platform {

// The on-device speech toolkit as the recognizer adapters see it. Every call blocks until done
// and is made from the engine's worker thread, except setVocabulary, which may come from any
// thread; each object serialises its own calls.

// A voice-activity detector with its stream state: one step per chunk of 4096 samples.
class ToolkitVoiceDetector {
public:
    static constexpr int chunkSamples = 4096;
    virtual ~ToolkitVoiceDetector() = default;
    // Returns whether a speech segment is open after this chunk.
    virtual Outcome<bool> step(const std::vector<float>& chunk) = 0;
};

// The streaming recognizers of the toolkit, told apart by their model family; device: the
// recognizer that stands for the device's own ("Gerät · automatisch", "Gerät · klassisch").
enum class StreamingFamily { nemotronMultilingual, nemotronEnglish, parakeetEou, parakeetUnified, device };

// How a load that fetches model files reports and is stopped; both may be empty.
struct FetchControl {
    // Bytes in place so far and in all, on the loading thread.
    std::function<void(qint64 done, qint64 total)> progress;
    // Asked while fetching: true ends the fetch and the load fails.
    std::function<bool()> cancelled;
};

class ToolkitStreamingRecognizer {
public:
    using Partial = std::function<void(const QString& text)>;
    // Parameters of the end-of-utterance family; the others ignore them.
    struct Options {
        int chunkMs = 0;
        int endOfUtteranceDebounceMs = 0;
    };

    virtual ~ToolkitStreamingRecognizer() = default;
    // Fetches (where the toolkit can) and loads the models; language "" and chunkMs 0 where the
    // family takes neither.
    virtual Status load(const QString& language, int chunkMs) = 0;
    virtual void setLanguage(const QString& language) = 0;
    // Called with the current partial text of the segment, on any thread.
    virtual void setPartialCallback(Partial partial) = 0;
    virtual Status process(const std::vector<float>& samples) = 0;
    // Ends the segment and returns its final text.
    virtual Outcome<QString> finish() = 0;
    virtual Status reset() = 0;
    virtual void setVocabulary(const QStringList& terms) = 0;
    // Taken by the next load; a toolkit that fetches nothing ignores it.
    virtual void setFetchControl(FetchControl control) { static_cast<void>(control); }
};

// Which Parakeet model a sliding-window transcriber or a batch recognizer uses.
enum class ParakeetModel { tdtV3, tdtV2, tdtCtc110m };

// Transcribes continuously fed audio in overlapping windows.
class ToolkitSlidingWindow {
public:
    struct Config {
        double chunkSeconds = 3.0;
        double hypothesisChunkSeconds = 0.5;
        double leftContextSeconds = 4.0;
        double rightContextSeconds = 0.3;
        double minContextForConfirmationSeconds = 3.0;
        double confirmationThreshold = 0.85;
        QString language; // empty: no hint
    };
    struct Update {
        QString text;
        bool confirmed = false;
    };
    using Updates = std::function<void(const Update& update)>;

    virtual ~ToolkitSlidingWindow() = default;
    // Fetches and loads the model and starts transcribing the audio given to stream(); updates
    // arrive on any thread until cancel(). locale: the run's, for toolkits whose models go by it.
    virtual Status start(ParakeetModel model, const Config& config, const QString& locale, Updates updates) = 0;
    virtual Status stream(const std::vector<float>& samples) = 0;
    virtual void cancel() = 0;
    // Taken by the next start; a toolkit that fetches nothing ignores it.
    virtual void setFetchControl(FetchControl control) { static_cast<void>(control); }
};

enum class DecodeLanguage { german, english };

// Decodes a whole window of audio at once.
class ToolkitBatchRecognizer {
public:
    virtual ~ToolkitBatchRecognizer() = default;
    // locale: the run's, for toolkits whose models go by it.
    virtual Status load(ParakeetModel model, const QString& locale) = 0;
    virtual Outcome<QString> transcribe(const std::vector<float>& samples, DecodeLanguage language) = 0;
    // Taken by the next load; a toolkit that fetches nothing ignores it.
    virtual void setFetchControl(FetchControl control) { static_cast<void>(control); }
};

// The Cohere Transcribe pipeline and its model files.
class ToolkitCohere {
public:
    // The folder the toolkit keeps its models in; empty when it has none.
    virtual ~ToolkitCohere() = default;
    virtual QString modelsFolder() const = 0;
    virtual Status download(const QString& modelsFolder) = 0;
    virtual Status load(const QString& cohereFolder) = 0;
    virtual Outcome<QString> transcribe(const std::vector<float>& samples, DecodeLanguage language) = 0;
};

class SpeechToolkit {
public:
    virtual ~SpeechToolkit() = default;
    // A detector with the toolkit's default settings, its model fetched and checked.
    virtual Outcome<std::unique_ptr<ToolkitVoiceDetector>> makeDetector() = 0;
    virtual std::unique_ptr<ToolkitStreamingRecognizer> makeStreaming(
        StreamingFamily family, const ToolkitStreamingRecognizer::Options& options)
        = 0;
    virtual std::unique_ptr<ToolkitSlidingWindow> makeSlidingWindow() = 0;
    virtual std::unique_ptr<ToolkitBatchRecognizer> makeBatch() = 0;
    virtual std::unique_ptr<ToolkitCohere> makeCohere() = 0;
    // Whether a two-letter ISO 639-1 code names a language the toolkit's models know.
    virtual bool knowsLanguage(const QString& code) const = 0;
};

} // namespace mirovane::platform
