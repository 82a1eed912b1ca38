#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace mirovane::platform {

// One answer of a recognition task: the best transcript so far, final at the end of an utterance.
struct RecognitionResult {
    QString text;
    bool final = false;
};

// The audio side of a running recognition task. append and endAudio may be called from any one
// thread at a time; neither blocks on decoding.
class RecognitionRequest {
public:
    virtual ~RecognitionRequest() = default;
    // 16 kHz mono float samples; ignored after endAudio() or after the task was cancelled.
    virtual void append(const float* samples, qsizetype count) = 0;
    // No more audio follows; the task answers with a final result.
    virtual void endAudio() = 0;
};

// The control side of a running recognition task.
class RecognitionTask {
public:
    virtual ~RecognitionTask() = default;
    // Ends the task; no answer follows, not even for audio already appended.
    virtual void cancel() = 0;
};

// The on-device speech recognizer of the platform. A task recognizes one utterance: it answers
// with partial results while the speaker talks and with a final result when the utterance ends
// (a pause, a length limit, or endAudio()); audio appended after that final result is handed to
// the next task started soon after, so that restarting per utterance loses no speech.
class PlatformRecognizer {
public:
    // Called on the recognizer's own thread with a result, an error message (German), or both.
    using Handler = std::function<void(std::optional<RecognitionResult> result, std::optional<QString> error)>;

    struct Started {
        std::shared_ptr<RecognitionRequest> request;
        std::shared_ptr<RecognitionTask> task;
    };

    virtual ~PlatformRecognizer() = default;

    // Whether a recognizer for this locale identifier ("en-US") exists on this device.
    virtual bool supportsOnDevice(const QString& locale) = 0;

    // Starts a task for the locale. contextualStrings are words and phrases to expect.
    virtual Started start(const QString& locale, const QStringList& contextualStrings, Handler handler) = 0;

    // The text the speaker is about to read (the script's reading text from the current chapter
    // on); later tasks expect its words in its order. Cheap to call; the work happens elsewhere.
    virtual void setScriptContext(const QString& readingText) = 0;

    // The script from the speaker's place on; later tasks expect its first words most. Cheap to
    // call; a recognizer without such a bias ignores it.
    virtual void setUpcomingText(const QString& text) { Q_UNUSED(text); }
};

} // namespace mirovane::platform
