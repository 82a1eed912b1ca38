#pragma once

#include "platform/speech_toolkit/speech_toolkit.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace mirovane::platform {

// A word of a decoded window, its times in seconds from the window's first sample; confidence
// from 0 to 1, 1 where the model gives none.
struct DecodedWord {
    QString text;
    double start = 0;
    double end = 0;
    double confidence = 1;
};

// Decodes one window of 16 kHz mono audio from scratch; called from one thread at a time.
class WindowDecoder {
public:
    virtual ~WindowDecoder() = default;
    // language: a two-letter hint, "" for none.
    virtual Outcome<std::vector<DecodedWord>> decode(const std::vector<float>& samples, const QString& language) = 0;
};

// Transcribes continuously fed audio in overlapping windows of a whole-utterance decoder, on a
// worker thread of its own. Every hypothesis interval of new audio the unconfirmed rest is
// decoded with the left context before it and its words go out unconfirmed; once a whole chunk
// and its right context have arrived, the chunk is decoded with both contexts and its words go
// out confirmed, up to the first word below the confidence threshold, which opens the next
// chunk. A decode that outlasts the interval skips the hypotheses it missed: only the newest
// audio is decoded next, nothing queues up behind it.
class SlidingWindowTranscriber final : public ToolkitSlidingWindow {
public:
    using Loader
        = std::function<Outcome<std::unique_ptr<WindowDecoder>>(ParakeetModel model, const FetchControl& fetch)>;

    static constexpr int sampleRate = 16000;
    // Unconfirmed audio the transcriber holds at most: as much as the engine's own queue of 128
    // chunks. A decoder that falls this far behind cannot keep up and the run ends.
    static constexpr qint64 backlogLimitSamples = qint64(128) * 4096;

    struct Counts {
        int chunkDecodes = 0;
        int hypothesisDecodes = 0;
        int skippedHypotheses = 0;
    };

    explicit SlidingWindowTranscriber(Loader loader);
    // Waits for a decode under way to end; no update follows the destructor.
    ~SlidingWindowTranscriber() override;

    // Loads the decoder on the calling thread, then starts the worker.
    Status start(ParakeetModel model, const Config& config, const QString& locale, Updates updates) override;
    // Never decodes: hands the audio to the worker. Fails once the worker has failed or when
    // the unconfirmed audio passes the backlog limit.
    Status stream(const std::vector<float>& samples) override;
    // Returns at once; the worker ends after the decode under way.
    void cancel() override;
    void setFetchControl(FetchControl control) override { m_fetch = std::move(control); }

    Counts counts() const;
    // Whether the worker waits for audio with nothing left to decode, or has ended.
    bool idle() const;

    static QString fallsBehindMessage();

private:
    void run();
    // Called with the lock held: the window the worker decodes next, none when it waits.
    struct Job {
        bool chunk = false;
        qint64 from = 0;
        qint64 to = 0;
    };
    std::optional<Job> plan() const;
    std::optional<Job> nextJob();
    std::optional<Update> apply(const Job& job, const std::vector<DecodedWord>& words);

    Loader m_loader;
    FetchControl m_fetch;
    Config m_config;
    Updates m_updates;
    std::unique_ptr<WindowDecoder> m_decoder;
    std::thread m_worker;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<float> m_audio; // from m_audioStart on
    qint64 m_audioStart = 0;
    qint64 m_received = 0;
    qint64 m_boundary = 0; // confirmed up to here
    qint64 m_hypothesisAt = 0; // audio end of the last hypothesis asked for
    QString m_lastHypothesis;
    bool m_cancelled = false;
    bool m_busy = false;
    std::optional<Error> m_failed;
    Counts m_counts;
};

} // namespace mirovane::platform
