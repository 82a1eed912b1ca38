#pragma once

#include "platform/speech_toolkit/speech_toolkit.h"
#include "platform/speech_toolkit/toolkit_outcome.h"

#include <QString>
#include <functional>
#include <vector>

namespace mirovane {

// The error of a preparation or decode that stop() cut short.
inline Error speechCancelled()
{
    return platform::toolkitError(QStringLiteral("Die Spracherkennung wurde abgebrochen."));
}

// A recognizer the local engine streams speech segments to. Every call but shutdown blocks until
// done and comes from the engine's worker thread, one at a time.
class StreamingSpeechRecognizer {
public:
    // Receives partial text (final true: the recognizer confirmed it), from any thread.
    using Partial = std::function<void(const QString& text, bool final)>;

    virtual ~StreamingSpeechRecognizer() = default;
    // true: fed every chunk, speech or not; false: only speech segments.
    virtual bool feedsSilence() const { return false; }
    virtual platform::Status prepare(const QString& locale, int chunkMs) = 0;
    virtual platform::Status feed(const std::vector<float>& samples) = 0;
    virtual platform::Outcome<QString> finishSegment() = 0;
    virtual void resetSegment() = 0;
    virtual void shutdown() { }
    // How a prepare that fetches a model reports and is stopped; taken by the next prepare.
    virtual void setFetchControl(platform::FetchControl control) { static_cast<void>(control); }
};

// A recognizer that decodes a window of recent speech from scratch.
class BatchSpeechRecognizer {
public:
    virtual ~BatchSpeechRecognizer() = default;
    // The most recent samples the engine keeps and hands to transcribe.
    virtual int historyLimit() const = 0;
    virtual platform::Status prepare(const QString& locale) = 0;
    virtual platform::Outcome<QString> transcribe(const std::vector<float>& samples, const QString& locale) = 0;
    // How a prepare that fetches a model reports and is stopped; taken by the next prepare.
    virtual void setFetchControl(platform::FetchControl control) { static_cast<void>(control); }
};

} // namespace mirovane
