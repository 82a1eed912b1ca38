#pragma once

#include "platform/speech_toolkit/speech_toolkit.h"

#include <QSet>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace mirovane::test {

// A speech toolkit whose every object records what it is asked and answers as scripted. The
// detector calls a chunk voiced when its first sample is at least 0.5, so a test writes the
// detector's answers into the audio. Thread safe.
class FakeSpeechToolkit final : public platform::SpeechToolkit {
public:
    struct Log {
        // Streaming
        std::vector<platform::StreamingFamily> families;
        std::vector<platform::ToolkitStreamingRecognizer::Options> options;
        std::vector<std::pair<QString, int>> loads; // language, chunkMs
        std::vector<QString> languages;
        std::vector<std::size_t> fed;
        int finishes = 0;
        int resets = 0;
        std::vector<QStringList> vocabularies;
        // Sliding window
        std::vector<platform::ParakeetModel> windowModels;
        std::vector<platform::ToolkitSlidingWindow::Config> windowConfigs;
        std::vector<std::size_t> streamed;
        int cancels = 0;
        // Batch
        std::vector<platform::ParakeetModel> batchModels;
        std::vector<std::size_t> transcribed;
        std::vector<platform::DecodeLanguage> transcribeLanguages;
        // Cohere
        std::vector<QString> downloads;
        std::vector<QString> cohereLoads;
        // Set once a fetch that waited for it saw the run cancelled.
        bool fetchCancelled = false;
        // Detector
        int detectors = 0;
        int steps = 0;
    };

    // What the fakes answer.
    std::optional<Error> detectorFailure;
    std::optional<Error> loadFailure;
    std::optional<Error> feedFailure;
    std::vector<QString> finishTexts; // in turn; "" once used up
    QSet<QString> languagesKnown { QStringLiteral("de"), QStringLiteral("en") };
    QString cohereModels; // empty: none
    // Reported by every streaming load and window start as its fetch's progress (done, total).
    std::optional<std::pair<qint64, qint64>> fetchBytes;
    // Streaming loads wait until their fetch is cancelled (5 s at most), then fail.
    bool fetchUntilCancelled = false;
    // While set, process() waits until released (to make the worker fall behind).
    bool holdFeeds = false;

    platform::Outcome<std::unique_ptr<platform::ToolkitVoiceDetector>> makeDetector() override;
    std::unique_ptr<platform::ToolkitStreamingRecognizer> makeStreaming(
        platform::StreamingFamily family, const platform::ToolkitStreamingRecognizer::Options& options) override;
    std::unique_ptr<platform::ToolkitSlidingWindow> makeSlidingWindow() override;
    std::unique_ptr<platform::ToolkitBatchRecognizer> makeBatch() override;
    std::unique_ptr<platform::ToolkitCohere> makeCohere() override;
    bool knowsLanguage(const QString& code) const override;

    Log log() const;
    // Waits until the log satisfies the condition; false after the time-out.
    bool waitFor(const std::function<bool(const Log&)>& condition, int milliseconds = 5000) const;
    void releaseFeeds();
    // The partial callback the last streaming recognizer received, and the window's updates.
    platform::ToolkitStreamingRecognizer::Partial lastPartial() const;
    platform::ToolkitSlidingWindow::Updates lastUpdates() const;

    // Used by the fakes it makes.
    template <class F> void record(F change)
    {
        {
            const std::lock_guard lock(m_mutex);
            change(m_log);
        }
        m_changed.notify_all();
    }
    void waitWhileHeld();
    QString nextFinishText();
    void setPartial(platform::ToolkitStreamingRecognizer::Partial partial);
    void setUpdates(platform::ToolkitSlidingWindow::Updates updates);

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Log m_log;
    std::size_t m_finishUsed = 0;
    platform::ToolkitStreamingRecognizer::Partial m_partial;
    platform::ToolkitSlidingWindow::Updates m_updates;
};

// Audio the fake detector hears as speech or as silence.
std::vector<float> voicedSamples(std::size_t count);
std::vector<float> silentSamples(std::size_t count);

} // namespace mirovane::test
