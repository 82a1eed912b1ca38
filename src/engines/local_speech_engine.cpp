/*
 * Feeds queued audio to a recognizer or the cloud client on a detached worker thread and hands
 * texts and errors back through callbacks. prepare starts the worker and takes effect once; append
 * only queues; stop is final and returns a task that tells when the run has ended. Both sides
 * share a Run, which outlives the engine if the worker is still busy. The engine's mutex guards
 * the streaming adapter and the progress callback, the one in Run guards the cloud client, and
 * atomic flags carry the rest.
 */
#include "engines/local_speech_engine.h"

#include "engines/batch_recognizers.h"
#include "engines/streaming_recognizers.h"

#include <QCoreApplication>
#include <algorithm>
#include <thread>

namespace mirovane {

using platform::Status;

// What the engine shares with its worker thread; the worker holds it strongly, the engine too.
struct LocalSpeechEngine::Run {
    SampleQueue queue;
    std::atomic<bool> cancelled { false };
    // Finished by the worker as its last step, or by stop when it finds that nothing was started.
    std::shared_ptr<AsyncTask> ended = AsyncTask::make();
    // Guards cloud, which the worker sets and stop reads.
    std::mutex mutex;
    std::shared_ptr<CloudSpeechClient> cloud;
};

namespace {

QString localized(const char* text)
{
    return QCoreApplication::translate("Mirovane", text);
}

std::vector<float> joined(const std::vector<float>& first, const std::vector<float>& second)
{
    std::vector<float> block;
    block.reserve(first.size() + second.size());
    block.insert(block.end(), first.begin(), first.end());
    block.insert(block.end(), second.begin(), second.end());
    return block;
}

} // namespace

QString LocalSpeechEngine::overflowMessage()
{
    return localized("Die Erkennung kommt mit dem Audio nicht nach. Bitte eine andere Erkennung auswählen.");
}

QString LocalSpeechEngine::fetchStatus(qint64 done, qint64 total)
{
    // Adding half a megabyte before the integer division rounds to the nearest: 312,400,000 bytes
    // give 312 and 312,500,000 give 313.
    const auto megabytes = [](qint64 bytes) { return QString::number((bytes + 500'000) / 1'000'000); };
    return localized("Modell wird geladen … %1 von %2 MB").arg(megabytes(done), megabytes(total));
}

QString LocalSpeechEngine::failurePrefix()
{
    return localized("Lokale Spracherkennung: ");
}

std::shared_ptr<LocalSpeechEngine> LocalSpeechEngine::make(
    Dependencies dependencies, ResultCallback result, FailureCallback failure)
{
    // The constructor is private, so make_shared can't reach it. Shared ownership is required,
    // because prepare hands the worker a weak pointer to this object.
    return std::shared_ptr<LocalSpeechEngine>(
        new LocalSpeechEngine(std::move(dependencies), std::move(result), std::move(failure)));
}

AlternativeSpeechEngineFactory LocalSpeechEngine::factory(Dependencies dependencies)
{
    return [dependencies](ResultCallback result, FailureCallback failure) -> std::shared_ptr<AlternativeSpeechEngine> {
        return make(dependencies, std::move(result), std::move(failure));
    };
}

LocalSpeechEngine::LocalSpeechEngine(Dependencies dependencies, ResultCallback result, FailureCallback failure)
    : m_dependencies(std::move(dependencies))
    , m_result(std::move(result))
    , m_failure(std::move(failure))
    , m_run(std::make_shared<Run>())
{
}

LocalSpeechEngine::~LocalSpeechEngine() = default;

void LocalSpeechEngine::prepare(const QString& backend, const QString& locale, int chunkMs, Prepared done)
{
    // exchange lets a single call through; a second one, or one after stop, is answered as
    // cancelled on the caller's thread.
    if (m_started.exchange(true) || m_stopped.load()) {
        done(speechCancelled().message);
        return;
    }
    // The thread is detached, so it gets its own copies and a strong hold on Run, but only a weak
    // one on the engine, which can thus be destroyed while a model loads.
    std::thread(work, m_run, weak_from_this(), backend, locale, chunkMs, std::move(done)).detach();
}

void LocalSpeechEngine::append(std::vector<float> samples)
{
    if (m_stopped.load())
        return;
    if (m_run->queue.push(std::move(samples)) != SampleQueue::Push::overflowed)
        return;
    // Several calls may overflow before the stop takes hold; only the first reports it.
    if (m_overflowed.exchange(true))
        return;
    if (m_failure)
        m_failure(overflowMessage());
    stop();
}

std::shared_ptr<AsyncTask> LocalSpeechEngine::stop()
{
    // Both flags are set before the queue is finished and before either lock is taken. A worker
    // coming back from pop then sees the cancellation and drops what it got, and one about to
    // publish its adapter or client under the lock sees it too.
    m_stopped.store(true);
    m_run->cancelled.store(true);
    m_run->queue.finish();
    std::shared_ptr<CloudSpeechClient> cloud;
    {
        const std::lock_guard lock(m_mutex);
        // Drops only the engine's reference; the worker keeps its own until it has shut the
        // adapter down.
        m_streaming.reset();
    }
    {
        const std::lock_guard lock(m_run->mutex);
        // Copied under the lock but closed outside it, so the worker is not held up on this mutex
        // during the close.
        cloud = m_run->cloud;
    }
    if (cloud)
        cloud->close();
    // Without a worker nothing else would ever end the run.
    if (!m_started.exchange(true))
        m_run->ended->finish();
    // Returns without waiting for the worker; further calls give the same task.
    return m_run->ended;
}

VocabularyBiasing* LocalSpeechEngine::streamingRecognizer()
{
    const std::lock_guard lock(m_mutex);
    // Null without a streaming adapter or when the adapter has no vocabulary support. The pointer
    // owns nothing; use streamingAdapter to keep the object alive.
    return dynamic_cast<VocabularyBiasing*>(m_streaming.get());
}

void LocalSpeechEngine::setProgressCallback(std::function<void(const QString& status)> progress)
{
    const std::lock_guard lock(m_mutex);
    // The worker copies the callback when it starts, so it has to be set before prepare.
    m_progress = std::move(progress);
}

std::shared_ptr<StreamingSpeechRecognizer> LocalSpeechEngine::streamingAdapter() const
{
    const std::lock_guard lock(m_mutex);
    return m_streaming;
}

AlternativeSpeechEngine::ResultCallback LocalSpeechEngine::forwardedResults(std::weak_ptr<LocalSpeechEngine> engine)
{
    return [engine = std::move(engine)](const QString& text, bool final) {
        // The lock keeps the engine alive for the length of the callback; once it is gone, results
        // are dropped.
        if (const auto self = engine.lock()) {
            if (self->m_result)
                self->m_result(text, final);
        }
    };
}

void LocalSpeechEngine::work(std::shared_ptr<Run> run, std::weak_ptr<LocalSpeechEngine> engine, QString backend,
    QString locale, int chunkMs, Prepared done)
{
    if (backend == QLatin1String("deepgram"))
        workCloud(run, engine, locale, done);
    else
        workLocal(run, engine, backend, locale, chunkMs, done);
    // Comes after the work function has returned, so its local detector and batch recognizer are
    // already destroyed when the task finishes.
    run->ended->finish();
}

void LocalSpeechEngine::workLocal(const std::shared_ptr<Run>& run, const std::weak_ptr<LocalSpeechEngine>& engine,
    const QString& backend, const QString& locale, int chunkMs, const Prepared& done)
{
    // Declared before the recognizers so that it is destroyed after them, as they are built on a
    // reference to the toolkit. The engine is locked just long enough to copy both values.
    std::shared_ptr<platform::SpeechToolkit> toolkit;
    std::function<void(const QString&)> progress;
    if (const auto self = engine.lock()) {
        toolkit = self->m_dependencies.toolkit;
        const std::lock_guard lock(self->m_mutex);
        progress = self->m_progress;
    }
    if (!toolkit) {
        done(speechCancelled().message);
        return;
    }

    // Preparation.
    auto detectorMade = toolkit->makeDetector();
    if (!detectorMade.ok()) {
        done(detectorMade.error().message);
        return;
    }
    std::unique_ptr<platform::ToolkitVoiceDetector> detector = std::move(detectorMade.value());
    if (run->cancelled.load()) {
        done(speechCancelled().message);
        return;
    }
    const StreamingSpeechRecognizer::Partial report = forwardedResults(engine);
    std::shared_ptr<StreamingSpeechRecognizer> streaming;
    std::unique_ptr<BatchSpeechRecognizer> batch;
    using platform::ParakeetModel;
    // Exactly one of streaming and batch is set from here on. A name not listed falls through to
    // the Parakeet batch recognizer.
    if (backend == QLatin1String("apple") || backend == QLatin1String("appleClassic"))
        streaming = std::make_shared<DeviceRecognizer>(*toolkit, report);
    else if (backend == QLatin1String("nemotron"))
        streaming = std::make_shared<NemotronMultilingualRecognizer>(*toolkit, report);
    else if (backend == QLatin1String("nemotronEn"))
        streaming = std::make_shared<NemotronEnglishRecognizer>(*toolkit, chunkMs, report);
    else if (backend == QLatin1String("parakeetEou"))
        streaming = std::make_shared<ParakeetEouRecognizer>(*toolkit, chunkMs, report);
    else if (backend == QLatin1String("parakeetUnified"))
        streaming = std::make_shared<ParakeetUnifiedRecognizer>(*toolkit, report);
    else if (backend == QLatin1String("parakeetV3Stream"))
        streaming = std::make_shared<SlidingWindowRecognizer>(*toolkit, ParakeetModel::tdtV3, report);
    else if (backend == QLatin1String("parakeetV2Stream"))
        streaming = std::make_shared<SlidingWindowRecognizer>(*toolkit, ParakeetModel::tdtV2, report);
    else if (backend == QLatin1String("parakeetCtc110Stream"))
        streaming = std::make_shared<SlidingWindowRecognizer>(*toolkit, ParakeetModel::tdtCtc110m, report);
    else if (backend == QLatin1String("cohere"))
        batch = std::make_unique<CohereRecognizer>(*toolkit, &run->cancelled);
    else
        batch = std::make_unique<ParakeetBatchRecognizer>(*toolkit);

    {
        platform::FetchControl fetch;
        // Holds Run, not the engine, so a fetch can still be cancelled after the engine is gone.
        // It must be installed before prepare, where models are fetched.
        fetch.cancelled = [run] { return run->cancelled.load(); };
        if (progress) {
            fetch.progress = [progress, run](qint64 done, qint64 total) {
                if (!run->cancelled.load())
                    progress(fetchStatus(done, total));
            };
        }
        if (streaming)
            streaming->setFetchControl(std::move(fetch));
        else
            batch->setFetchControl(std::move(fetch));
    }
    const Status prepared = streaming ? streaming->prepare(locale, chunkMs) : batch->prepare(locale);
    if (prepared) {
        done(prepared->message);
        return;
    }
    // stop may have come while the model loaded; a streaming adapter that is already prepared
    // still needs its shutdown.
    if (run->cancelled.load()) {
        if (streaming)
            streaming->shutdown();
        done(speechCancelled().message);
        return;
    }
    const bool feedsSilence = streaming && streaming->feedsSilence();
    if (streaming) {
        if (const auto self = engine.lock()) {
            // Published before done reports success, so the caller can reach the adapter from that
            // callback. Checking m_stopped under the mutex that stop takes for its reset prevents
            // an adapter from being stored after that reset.
            const std::lock_guard lock(self->m_mutex);
            if (!self->m_stopped.load())
                self->m_streaming = streaming;
        }
    }
    done(std::nullopt);

    // The worker loop.
    const auto fail = [&engine, &run](const Error& error) {
        // Errors after a cancellation are not reported.
        if (run->cancelled.load())
            return;
        if (const auto self = engine.lock()) {
            if (self->m_failure)
                self->m_failure(failurePrefix() + error.message);
        }
    };
    // Reports a decoded text; false when decoding failed or the run was cancelled meanwhile.
    const auto deliver = [&](const platform::Outcome<QString>& text, bool final) -> bool {
        if (!text.ok()) {
            fail(text.error());
            return false;
        }
        if (run->cancelled.load())
            return false;
        report(text.value(), final);
        return true;
    };
    const std::size_t historyLimit = batch ? std::size_t(std::max(0, batch->historyLimit())) : 0;
    // pending holds samples short of a full chunk, previous the last chunk, history the current
    // segment for batch decoding, counter the samples added since the last decode, and open
    // whether a speech segment is running.
    std::vector<float> pending;
    std::vector<float> previous;
    std::vector<float> history;
    std::size_t counter = 0;
    bool open = false;

    // Runs one chunk; false when the worker has to end.
    const auto process = [&](const std::vector<float>& chunk) -> bool {
        // Such a recognizer gets every chunk, pauses included, before the detector judges it; the
        // voiced branch below therefore must not feed it again.
        if (feedsSilence) {
            if (Status failed = streaming->feed(chunk)) {
                fail(*failed);
                return false;
            }
        }
        auto voiced = detector->step(chunk);
        if (!voiced.ok()) {
            fail(voiced.error());
            return false;
        }
        if (voiced.value()) {
            // A new segment starts with the chunk before it, so that a soft onset the detector
            // missed is not cut off.
            const std::vector<float> block = open ? chunk : joined(previous, chunk);
            if (streaming && !feedsSilence) {
                if (Status failed = streaming->feed(block)) {
                    fail(*failed);
                    return false;
                }
            } else if (batch) {
                history.insert(history.end(), block.begin(), block.end());
                // Keeps the newest samples. With a limit of 128000, an opening block of 8192 and
                // 30 more chunks make 131072, so the oldest 3072 go.
                if (history.size() > historyLimit)
                    history.erase(history.begin(), history.begin() + std::ptrdiff_t(history.size() - historyLimit));
                counter += block.size();
                // An opening block of two chunks is 8192 samples and is decoded at once, then
                // every second chunk. Each pass decodes the whole history, so its text covers the
                // kept segment and not just the new part.
                if (counter >= decodeThreshold) {
                    if (!deliver(batch->transcribe(history, locale), false))
                        return false;
                    counter = 0;
                }
            }
            open = true;
        } else if (open) {
            // The first silent chunk ends the segment. A recognizer that hears silence gets no
            // finishSegment call; an empty final result marks the end instead.
            if (feedsSilence) {
                report(QString(), true);
            } else if (streaming) {
                if (!deliver(streaming->finishSegment(), true))
                    return false;
                streaming->resetSegment();
            } else if (counter > 0) {
                // Decodes once more only if samples came in since the last pass. With counter at 0
                // the history was already decoded, and an empty final text closes the segment.
                if (!deliver(batch->transcribe(history, locale), true))
                    return false;
            } else {
                report(QString(), true);
            }
            history.clear();
            counter = 0;
            open = false;
        }
        // Kept for silent chunks too, so the one that closed a segment can lead into the next.
        previous = chunk;
        return true;
    };

    bool running = true;
    while (running) {
        std::optional<std::vector<float>> next = run->queue.pop();
        if (!next || run->cancelled.load())
            break;
        pending.insert(pending.end(), next->begin(), next->end());
        std::size_t used = 0;
        // An array of 10000 samples gives two chunks and leaves 1808 for the next one. Used
        // samples are erased once after the loop, not chunk by chunk.
        while (running && pending.size() - used >= std::size_t(chunkSamples)) {
            const std::vector<float> chunk(pending.begin() + std::ptrdiff_t(used),
                pending.begin() + std::ptrdiff_t(used + std::size_t(chunkSamples)));
            used += std::size_t(chunkSamples);
            running = process(chunk);
        }
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(used));
    }
    // Reached after the queue's end, a cancellation and a failed chunk alike.
    if (streaming)
        streaming->shutdown();
}

void LocalSpeechEngine::workCloud(const std::shared_ptr<Run>& run, const std::weak_ptr<LocalSpeechEngine>& engine,
    const QString& locale, const Prepared& done)
{
    CloudSpeechClient::Factory factory;
    if (const auto self = engine.lock())
        factory = self->m_dependencies.cloud;
    std::shared_ptr<CloudSpeechClient> client = factory ? factory() : nullptr;
    if (!client) {
        done(localized("Die Deepgram-Verbindung ist in dieser Version nicht verfügbar."));
        return;
    }
    {
        const std::lock_guard lock(run->mutex);
        // Pairs with stop, which sets the flag before it takes this mutex: either the worker sees
        // the flag here, or stop finds the client and closes it. Publishing before connect lets
        // stop close a connection that is still being opened.
        if (run->cancelled.load()) {
            done(speechCancelled().message);
            return;
        }
        run->cloud = client;
    }
    CloudSpeechClient::Callbacks callbacks;
    callbacks.result = forwardedResults(engine);
    callbacks.failure = [engine, run](const QString& message) {
        if (run->cancelled.load())
            return;
        if (const auto self = engine.lock()) {
            // Passed on without failurePrefix, unlike errors of the local recognizers.
            if (self->m_failure)
                self->m_failure(message);
        }
    };
    if (Status failed = client->connect(locale, callbacks)) {
        client->close();
        done(failed->message);
        return;
    }
    // A connect can succeed although stop came meanwhile.
    if (run->cancelled.load()) {
        client->close();
        done(speechCancelled().message);
        return;
    }
    done(std::nullopt);
    while (true) {
        std::optional<std::vector<float>> next = run->queue.pop();
        if (!next || run->cancelled.load())
            break;
        // Arrays go out as they were queued, without chunking or voice detection. A failed send
        // ends the run and stays silent if it was cancelled.
        if (Status failed = client->send(*next)) {
            callbacks.failure(failed->message);
            break;
        }
    }
    // stop may have closed the client already, so close has to accept a second call.
    client->close();
}

} // namespace mirovane
