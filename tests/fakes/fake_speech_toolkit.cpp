/*
 * Builds small recognizers that note their calls in one shared log and answer with results set on
 * the toolkit. Each holds a plain reference to the toolkit, which must therefore outlive it.
 * Partial and update callbacks are stored in the toolkit, so a test can fetch and call them. A
 * test can also hold feeds back, and wait for a log condition instead of sleeping.
 */
#include "fakes/fake_speech_toolkit.h"

#include <thread>

namespace mirovane::test {

using platform::Outcome;
using platform::Status;

namespace {

class Detector final : public platform::ToolkitVoiceDetector {
public:
    explicit Detector(FakeSpeechToolkit& owner)
        : m_owner(owner)
    {
    }
    Outcome<bool> step(const std::vector<float>& chunk) override
    {
        m_owner.record([](FakeSpeechToolkit::Log& log) { ++log.steps; });
        // Only the first sample decides: 0.75 from voicedSamples() is speech, 0.0 from
        // silentSamples() is not, and an empty chunk is silence.
        return !chunk.empty() && chunk.front() >= 0.5f;
    }

private:
    FakeSpeechToolkit& m_owner;
};

// Covers the streaming path, including a slow fetch, held feeds and a refused reset.
class Streaming final : public platform::ToolkitStreamingRecognizer {
public:
    explicit Streaming(FakeSpeechToolkit& owner)
        : m_owner(owner)
    {
    }
    Status load(const QString& language, int chunkMs) override
    {
        m_owner.record([&](FakeSpeechToolkit::Log& log) { log.loads.emplace_back(language, chunkMs); });
        // Progress is reported once, before any failure, and only if setFetchControl() came before
        // load().
        if (m_owner.fetchBytes && m_fetch.progress)
            m_fetch.progress(m_owner.fetchBytes->first, m_owner.fetchBytes->second);
        if (m_owner.fetchUntilCancelled) {
            // The five seconds bound the wait, so a load that nobody cancels still ends.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // An empty cancelled function counts as not cancelled, and the loop then runs to the
            // time limit.
            while (!(m_fetch.cancelled && m_fetch.cancelled()) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const bool cancelled = m_fetch.cancelled && m_fetch.cancelled();
            // The error below is the same after a cancel and after a timeout; this flag tells them
            // apart.
            m_owner.record([&](FakeSpeechToolkit::Log& log) { log.fetchCancelled = cancelled; });
            return Error { QStringLiteral("Mirovane"), 0, QStringLiteral("fetch cancelled") };
        }
        return m_owner.loadFailure;
    }
    void setFetchControl(platform::FetchControl control) override { m_fetch = std::move(control); }
    void setLanguage(const QString& language) override
    {
        m_owner.record([&](FakeSpeechToolkit::Log& log) { log.languages.push_back(language); });
    }
    // The toolkit keeps one partial callback, so the latest recognizer to set one replaces the
    // earlier.
    void setPartialCallback(Partial partial) override { m_owner.setPartial(std::move(partial)); }
    Status process(const std::vector<float>& samples) override
    {
        // Waits before recording, so a held feed does not appear in the log until releaseFeeds()
        // lets it through.
        m_owner.waitWhileHeld();
        m_owner.record([&](FakeSpeechToolkit::Log& log) { log.fed.push_back(samples.size()); });
        return m_owner.feedFailure;
    }
    Outcome<QString> finish() override
    {
        m_owner.record([](FakeSpeechToolkit::Log& log) { ++log.finishes; });
        return m_owner.nextFinishText();
    }
    Status reset() override
    {
        m_owner.record([](FakeSpeechToolkit::Log& log) { ++log.resets; });
        // Every reset is counted and then reported as failed, which lets a test see how callers
        // cope with a refusal.
        return Error { QStringLiteral("Mirovane"), 0, QStringLiteral("reset refused") };
    }
    void setVocabulary(const QStringList& terms) override
    {
        m_owner.record([&](FakeSpeechToolkit::Log& log) { log.vocabularies.push_back(terms); });
    }

private:
    FakeSpeechToolkit& m_owner;
    platform::FetchControl m_fetch;
};

class Window final : public platform::ToolkitSlidingWindow {
public:
    explicit Window(FakeSpeechToolkit& owner)
        : m_owner(owner)
    {
    }
    Status start(platform::ParakeetModel model, const Config& config, const QString&, Updates updates) override
    {
        m_owner.record([&](FakeSpeechToolkit::Log& log) {
            log.windowModels.push_back(model);
            log.windowConfigs.push_back(config);
        });
        if (m_owner.fetchBytes && m_fetch.progress)
            m_fetch.progress(m_owner.fetchBytes->first, m_owner.fetchBytes->second);
        // Stored even when the start then returns loadFailure, so lastUpdates() is no proof of a
        // successful start.
        m_owner.setUpdates(std::move(updates));
        return m_owner.loadFailure;
    }
    void setFetchControl(platform::FetchControl control) override { m_fetch = std::move(control); }
    Status stream(const std::vector<float>& samples) override
    {
        m_owner.record([&](FakeSpeechToolkit::Log& log) { log.streamed.push_back(samples.size()); });
        return m_owner.feedFailure;
    }
    void cancel() override
    {
        m_owner.record([](FakeSpeechToolkit::Log& log) { ++log.cancels; });
    }

private:
    FakeSpeechToolkit& m_owner;
    platform::FetchControl m_fetch;
};

class Batch final : public platform::ToolkitBatchRecognizer {
public:
    explicit Batch(FakeSpeechToolkit& owner)
        : m_owner(owner)
    {
    }
    Status load(platform::ParakeetModel model, const QString&) override
    {
        m_owner.record([&](FakeSpeechToolkit::Log& log) { log.batchModels.push_back(model); });
        if (m_owner.fetchBytes && m_fetch.progress)
            m_fetch.progress(m_owner.fetchBytes->first, m_owner.fetchBytes->second);
        return m_owner.loadFailure;
    }
    void setFetchControl(platform::FetchControl control) override { m_fetch = std::move(control); }
    Outcome<QString> transcribe(const std::vector<float>& samples, platform::DecodeLanguage language) override
    {
        // Taken from the log inside record(), so the number matches this call's own entry.
        std::size_t calls = 0;
        m_owner.record([&](FakeSpeechToolkit::Log& log) {
            log.transcribed.push_back(samples.size());
            log.transcribeLanguages.push_back(language);
            calls = log.transcribed.size();
        });
        // A failed call has already been logged and uses up a number: if the first call fails, the
        // next one returns "decode 2".
        if (m_owner.feedFailure)
            return *m_owner.feedFailure;
        // The count covers the whole toolkit, so other batch recognizers and Cohere
        // transcriptions, which share the list, advance it too.
        return QStringLiteral("decode %1").arg(calls);
    }

private:
    FakeSpeechToolkit& m_owner;
    platform::FetchControl m_fetch;
};

class Cohere final : public platform::ToolkitCohere {
public:
    explicit Cohere(FakeSpeechToolkit& owner)
        : m_owner(owner)
    {
    }
    QString modelsFolder() const override { return m_owner.cohereModels; }
    Status download(const QString& folder) override
    {
        m_owner.record([&](FakeSpeechToolkit::Log& log) { log.downloads.push_back(folder); });
        return {};
    }
    Status load(const QString& folder) override
    {
        m_owner.record([&](FakeSpeechToolkit::Log& log) { log.cohereLoads.push_back(folder); });
        // The shared loadFailure applies here, but download() and transcribe() below do not
        // consult the failure settings.
        return m_owner.loadFailure;
    }
    Outcome<QString> transcribe(const std::vector<float>& samples, platform::DecodeLanguage language) override
    {
        m_owner.record([&](FakeSpeechToolkit::Log& log) {
            log.transcribed.push_back(samples.size());
            log.transcribeLanguages.push_back(language);
        });
        return QStringLiteral("cohere");
    }

private:
    FakeSpeechToolkit& m_owner;
};

} // namespace

Outcome<std::unique_ptr<platform::ToolkitVoiceDetector>> FakeSpeechToolkit::makeDetector()
{
    record([](Log& log) { ++log.detectors; });
    // The attempt is counted first, so failed creations show in the log as well.
    if (detectorFailure)
        return *detectorFailure;
    // Converted to the base pointer here, so that Outcome receives exactly its value type.
    return std::unique_ptr<platform::ToolkitVoiceDetector>(std::make_unique<Detector>(*this));
}

std::unique_ptr<platform::ToolkitStreamingRecognizer> FakeSpeechToolkit::makeStreaming(
    platform::StreamingFamily family, const platform::ToolkitStreamingRecognizer::Options& options)
{
    record([&](Log& log) {
        log.families.push_back(family);
        log.options.push_back(options);
    });
    return std::make_unique<Streaming>(*this);
}

std::unique_ptr<platform::ToolkitSlidingWindow> FakeSpeechToolkit::makeSlidingWindow()
{
    // Creation leaves no log entry; the first trace of a window comes from its start().
    return std::make_unique<Window>(*this);
}

std::unique_ptr<platform::ToolkitBatchRecognizer> FakeSpeechToolkit::makeBatch()
{
    return std::make_unique<Batch>(*this);
}

std::unique_ptr<platform::ToolkitCohere> FakeSpeechToolkit::makeCohere()
{
    return std::make_unique<Cohere>(*this);
}

bool FakeSpeechToolkit::knowsLanguage(const QString& code) const
{
    return languagesKnown.contains(code);
}

FakeSpeechToolkit::Log FakeSpeechToolkit::log() const
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can inspect it while worker threads go on recording.
    return m_log;
}

bool FakeSpeechToolkit::waitFor(const std::function<bool(const Log&)>& condition, int milliseconds) const
{
    std::unique_lock lock(m_mutex);
    // The condition runs with the mutex held, so it must use the log it is given and not call
    // log(). The result is true at once if it already holds, and false if it still fails when the
    // time is up.
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return condition(m_log); });
}

void FakeSpeechToolkit::releaseFeeds()
{
    {
        const std::lock_guard lock(m_mutex);
        // Changed under the lock, so a feed between checking the flag and going to sleep cannot
        // miss the wake-up.
        holdFeeds = false;
    }
    // Waiters in waitFor() share this condition variable, so waking just one could pass over the
    // held feed.
    m_changed.notify_all();
}

void FakeSpeechToolkit::waitWhileHeld()
{
    std::unique_lock lock(m_mutex);
    // There is no time limit: a test that holds feeds must release them before it joins the
    // feeding thread.
    m_changed.wait(lock, [this] { return !holdFeeds; });
}

QString FakeSpeechToolkit::nextFinishText()
{
    const std::lock_guard lock(m_mutex);
    // With texts "a" and "b", successive finishes return "a", "b" and then an empty string. The
    // position is shared by all streaming recognizers of this toolkit.
    if (m_finishUsed < finishTexts.size())
        return finishTexts.at(m_finishUsed++);
    return {};
}

void FakeSpeechToolkit::setPartial(platform::ToolkitStreamingRecognizer::Partial partial)
{
    const std::lock_guard lock(m_mutex);
    m_partial = std::move(partial);
}

void FakeSpeechToolkit::setUpdates(platform::ToolkitSlidingWindow::Updates updates)
{
    const std::lock_guard lock(m_mutex);
    m_updates = std::move(updates);
}

platform::ToolkitStreamingRecognizer::Partial FakeSpeechToolkit::lastPartial() const
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy, so the test calls it with the mutex released.
    return m_partial;
}

platform::ToolkitSlidingWindow::Updates FakeSpeechToolkit::lastUpdates() const
{
    const std::lock_guard lock(m_mutex);
    return m_updates;
}

std::vector<float> voicedSamples(std::size_t count)
{
    return std::vector<float>(count, 0.75f);
}

std::vector<float> silentSamples(std::size_t count)
{
    return std::vector<float>(count, 0.0f);
}

} // namespace mirovane::test
