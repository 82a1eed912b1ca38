/*
 * Runs speech recognition on two threads that share one state behind a mutex. Callers append audio
 * to a single stream and post jobs stamped with their place in it; the decoding thread takes both,
 * feeds the audio up to each job, applies the job and calls the task's handler. The building
 * thread prepares a decoder whenever the script changes, and the decoding thread picks it up at
 * the next start if locale and script version still match. Audio that arrives after a final result
 * is carried over to the next task.
 */
#include "platform/recognizer/pocketsphinx_recognizer.h"

#include "speech/speech_pcm.h"

#include <QMap>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <sphinxbase/err.h>

namespace mirovane::platform {

namespace {

using Clock = std::chrono::steady_clock;

// More unprocessed audio than this means decoding has stalled; the oldest is dropped.
constexpr qsizetype maxPendingSamples = 60 * 16000;
// 60 seconds at 16 kHz, 960000 samples.
constexpr qsizetype maxCarrySamples = maxPendingSamples;

QString failureText()
{
    return QStringLiteral("Die Spracherkennung ist ausgefallen.");
}

// A request to the decoding thread. id names the task it is meant for; locale, words and handler
// are filled only for a start.
struct Job {
    enum class Kind { start, endAudio, cancel };
    Kind kind = Kind::start;
    quint64 id = 0;
    qint64 position = 0; // stream position of the audio appended before this job
    QString locale;
    QStringList words;
    PlatformRecognizer::Handler handler;
};

} // namespace

// The state common to callers, sessions and both threads, each of which holds it by shared pointer
// or runs inside a thread that does. mutex guards everything from quit to ready; the loaded models
// have their own lock, so that loading one does not stop append(). options is set before the
// threads start and only read afterwards.
struct PocketSphinxRecognizer::Shared {
    Options options;

    std::mutex mutex;
    std::condition_variable wake; // the decoding thread: jobs or audio
    std::condition_variable idle; // waitUntilIdle()
    std::condition_variable builder; // the building thread: a script to build
    std::condition_variable built; // the decoding thread: a build finished
    bool quit = false;
    bool decoding = false;

    std::deque<Job> jobs;
    std::vector<qint16> pending;
    // Counts dropped samples too, so that job positions keep their meaning when the buffer
    // overflows.
    qint64 appended = 0; // stream position after the last pending sample
    quint64 nextId = 1;

    QList<QStringList> sentences; // of the script, as its language model takes them
    quint64 textVersion = 0;
    QList<QStringList> upcoming; // the first words from the speaker's place on
    quint64 upcomingVersion = 0;
    QString decoderLocale; // the locale the decoding thread uses; scripts are built for it
    bool buildRequested = false;
    bool building = false;
    struct Built {
        QString locale;
        quint64 version = 0;
        std::unique_ptr<SphinxDecoder> decoder;
        QString error;
    };
    // One slot: a newer build replaces an older one that nobody took. A failed build is kept as
    // well, with a null decoder and its error.
    std::optional<Built> ready;

    std::mutex modelMutex;
    QMap<QString, std::shared_ptr<const SphinxModel>> models; // by folder

    std::shared_ptr<const SphinxModel> model(const QString& locale, QString* error)
    {
        const std::optional<QString> folder = SphinxModel::find(options.modelRoots, locale);
        if (!folder) {
            *error = QStringLiteral("Für diese Sprache ist kein Sprachmodell installiert.");
            return nullptr;
        }
        // Held while loading, so that the two threads do not load the same folder twice. A failed
        // load is not remembered, and the next call tries again.
        std::lock_guard lock(modelMutex);
        auto found = models.find(*folder);
        if (found != models.end())
            return *found;
        std::optional<SphinxModel> loaded = SphinxModel::load(*folder, locale, options.backgroundWords);
        if (!loaded) {
            *error = QStringLiteral("Das Sprachmodell für %1 konnte nicht geladen werden.").arg(locale);
            return nullptr;
        }
        auto shared = std::make_shared<const SphinxModel>(std::move(*loaded));
        models.insert(*folder, shared);
        return shared;
    }

    // Called from both threads, without mutex held, because loading and building would otherwise
    // hold up append().
    std::unique_ptr<SphinxDecoder> build(const QString& locale, const QList<QStringList>& script, QString* error)
    {
        const std::shared_ptr<const SphinxModel> m = model(locale, error);
        if (!m)
            return nullptr;
        return SphinxDecoder::create(*m, script, options.backgroundWeight, options.limits, error);
    }

    // Needs mutex held. A requested build counts as work even before the building thread has
    // woken.
    bool isIdle() const { return !decoding && jobs.empty() && pending.empty() && !building && !buildRequested; }

    void post(Job job)
    {
        {
            std::lock_guard lock(mutex);
            if (quit)
                return;
            // Stamped under the lock that append() also takes, so the job keeps its exact place
            // between the samples before and after it. Whatever position the caller put in is
            // overwritten.
            job.position = appended;
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }
};

namespace {

// Both sides of one task in a single object, which start() hands out twice. It reaches the
// recognizer only through the shared state, so it may outlive it; after quit its calls do nothing.
class SphinxSession final : public RecognitionRequest, public RecognitionTask {
public:
    SphinxSession(std::shared_ptr<PocketSphinxRecognizer::Shared> shared, quint64 id)
        : m_shared(std::move(shared))
        , m_id(id)
    {
    }

    void append(const float* samples, qsizetype count) override
    {
        // The samples carry no task id. Which task hears them is decided by the jobs around them,
        // and a session whose task has had its final result can go on appending for the next one.
        if (m_audioEnded.load() || m_cancelled.load() || count <= 0)
            return;
        auto& s = *m_shared;
        {
            std::lock_guard lock(s.mutex);
            if (s.quit)
                return;
            const size_t old = s.pending.size();
            s.pending.resize(old + size_t(count));
            SpeechPCM::toInt16(samples, count, s.pending.data() + old);
            s.appended += count;
            // Cuts the front, so that pending remains the unbroken tail of the stream, which run()
            // relies on to compute batchStart.
            if (qsizetype(s.pending.size()) > maxPendingSamples)
                s.pending.erase(s.pending.begin(), s.pending.end() - maxPendingSamples);
        }
        s.wake.notify_one();
    }

    void endAudio() override
    {
        // The exchange lets only the first call post a job, even when two threads call at once.
        if (m_audioEnded.exchange(true) || m_cancelled.load())
            return;
        m_shared->post({ Job::Kind::endAudio, m_id, 0, {}, {}, {} });
    }

    void cancel() override
    {
        if (m_cancelled.exchange(true))
            return;
        m_shared->post({ Job::Kind::cancel, m_id, 0, {}, {}, {} });
    }

private:
    std::shared_ptr<PocketSphinxRecognizer::Shared> m_shared;
    quint64 m_id;
    std::atomic<bool> m_audioEnded { false };
    std::atomic<bool> m_cancelled { false };
};

// Everything the decoding thread owns.
class Decoding {
public:
    explicit Decoding(PocketSphinxRecognizer::Shared& shared)
        : s(shared)
    {
    }

    void run()
    {
        std::vector<qint16> batch;
        std::deque<Job> jobs;
        std::unique_lock lock(s.mutex);
        for (;;) {
            s.wake.wait(lock, [&] { return s.quit || !s.jobs.empty() || !s.pending.empty(); });
            if (s.quit)
                break;
            // Swapping empties both queues in a moment, so that callers are not blocked while the
            // batch is decoded.
            jobs.swap(s.jobs);
            batch.swap(s.pending);
            const qint64 batchStart = s.appended - qint64(batch.size());
            // The queues are empty now although the work is not done; without this flag
            // waitUntilIdle() would return too early.
            s.decoding = true;
            lock.unlock();

            qsizetype offset = 0;
            for (Job& job : jobs) {
                // With 1000 samples appended and 400 in the batch, batchStart is 600. A job at
                // position 750 gives 150: that many samples are fed before the job and the other
                // 250 after it. A position whose audio was dropped lies before batchStart and is
                // clamped to 0.
                const qsizetype upTo
                    = qsizetype(std::clamp<qint64>(job.position - batchStart, 0, qint64(batch.size())));
                if (upTo > offset) {
                    feed(batch.data() + offset, upTo - offset);
                    offset = upTo;
                }
                apply(job);
            }
            jobs.clear();
            feed(batch.data() + offset, qsizetype(batch.size()) - offset);
            batch.clear();

            lock.lock();
            s.decoding = false;
            if (s.isIdle())
                s.idle.notify_all();
        }
        active.reset();
        decoder.reset();
    }

private:
    struct Active {
        quint64 id = 0;
        PlatformRecognizer::Handler handler;
    };

    // Passes samples to the running task piece by piece, since one step may use only part of them.
    // When an utterance ends after 1000 of 1600 samples, the next round finds no active task and
    // puts the other 600 into carry. Handlers are called without mutex held, so they may start
    // another task.
    void feed(const qint16* samples, qsizetype count)
    {
        while (count > 0) {
            if (!active || !decoder) {
                // A block that would pass the limit is dropped whole. While carry is closed, audio
                // without a task is dropped too.
                if (carryOpen && qsizetype(carry.size()) + count <= maxCarrySamples)
                    carry.insert(carry.end(), samples, samples + count);
                return;
            }
            const SphinxDecoder::Step step = decoder->process(samples, count);
            samples += step.consumed;
            count -= step.consumed;
            switch (step.kind) {
            case SphinxDecoder::Step::Kind::consumed:
                break;
            case SphinxDecoder::Step::Kind::partial:
                active->handler(RecognitionResult { step.text, false }, std::nullopt);
                break;
            case SphinxDecoder::Step::Kind::final: {
                // The task is taken out of active before its handler runs, so that the state is
                // already that of an ended task.
                const Active ended = std::move(*active);
                active.reset();
                carry.clear();
                carryOpen = true;
                // The waiting time counts from the final result, not from the last carried sample.
                carryTime = Clock::now();
                ended.handler(RecognitionResult { step.text, true }, std::nullopt);
                break;
            }
            case SphinxDecoder::Step::Kind::failed: {
                const Active ended = std::move(*active);
                active.reset();
                closeCarry();
                ended.handler(std::nullopt, failureText());
                break;
            }
            }
        }
    }

    void apply(Job& job)
    {
        switch (job.kind) {
        case Job::Kind::start:
            start(job);
            break;
        case Job::Kind::endAudio:
            // The id check ignores a late call for a task that has already ended or been replaced.
            if (active && active->id == job.id) {
                const Active ended = std::move(*active);
                active.reset();
                // Audio after an explicit end is not kept for the next task.
                closeCarry();
                const QString text = decoder->finish();
                ended.handler(RecognitionResult { text, true }, std::nullopt);
            }
            break;
        case Job::Kind::cancel:
            if (active && active->id == job.id) {
                active.reset();
                decoder->abandon();
                closeCarry();
            }
            break;
        }
    }

    // Begins a task, replacing one that still runs; the replaced task gets no further answer.
    // Words and language model are changed before begin(), while no utterance is open. Each
    // failure is reported through the new task's own handler and leaves no active task.
    void start(Job& job)
    {
        if (active) {
            decoder->abandon();
            active.reset();
        }
        QString error;
        if (!ensureDecoder(job.locale, &error)) {
            closeCarry();
            job.handler(std::nullopt, error);
            return;
        }
        decoder->addWords(*model, job.words);
        emphasizeUpcoming();
        if (!decoder->begin()) {
            closeCarry();
            job.handler(std::nullopt, failureText());
            return;
        }
        active = Active { job.id, std::move(job.handler) };
        std::vector<qint16> carried;
        // feed() may meet another final result within the carried audio and then clears and
        // refills carry, so it must not read from carry itself.
        carried.swap(carry);
        const bool fresh
            = carryOpen && std::chrono::duration<double>(Clock::now() - carryTime).count() <= s.options.carrySeconds;
        // Closed before feed(), which may open it again.
        carryOpen = false;
        if (fresh)
            feed(carried.data(), qsizetype(carried.size()));
    }

    // Makes decoder and model fit the locale and the newest script, by keeping the present
    // decoder, taking the one built in the background or building one here. Returns false with
    // error set when that fails.
    bool ensureDecoder(const QString& locale, QString* error)
    {
        std::unique_lock lock(s.mutex);
        // Set first, so that later script changes are built for this locale.
        s.decoderLocale = locale;
        // A running build may be just the one needed here; waiting for it avoids doing the same
        // work twice.
        s.built.wait(lock, [&] { return !s.building || s.quit; });
        const quint64 version = s.textVersion;
        if (s.ready && s.ready->locale == locale && s.ready->version == version) {
            if (!s.ready->decoder) {
                *error = s.ready->error;
                // Dropped once reported, so that a later start does not repeat an old error.
                s.ready.reset();
                return false;
            }
            decoder = std::move(s.ready->decoder);
            decoderLocale = locale;
            decoderVersion = version;
            s.ready.reset();
        }
        if (!decoder || decoderLocale != locale || decoderVersion != version) {
            const QList<QStringList> script = s.sentences;
            // This build covers the newest script, so a queued background build would only repeat it.
            s.buildRequested = false;
            lock.unlock();
            // Frees the old decoder before the new one takes memory. If the build fails, decoder
            // stays null and the next start tries again.
            decoder.reset();
            decoder = s.build(locale, script, error);
            if (!decoder)
                return false;
            decoderLocale = locale;
            decoderVersion = version;
        } else {
            lock.unlock();
        }
        // Finding the model searches the model folders, which every utterance need not repeat.
        if (!model || modelLocale != locale) {
            model = s.model(locale, error);
            if (!model)
                return false;
            modelLocale = locale;
        }
        return true;
    }

    // Between utterances the language model is rebuilt with the words ahead of the speaker
    // counted more, as the speaker moves on.
    void emphasizeUpcoming()
    {
        if (s.options.upcomingEmphasis <= 0)
            return;
        QList<QStringList> script;
        QList<QStringList> upcoming;
        {
            std::lock_guard lock(s.mutex);
            // Nothing to do when neither the words ahead nor the script in the decoder has
            // changed. A decoder built for a new script version starts without emphasis and needs
            // it again.
            if (s.upcomingVersion == emphasisVersion && decoderVersion == emphasisTextVersion)
                return;
            emphasisVersion = s.upcomingVersion;
            emphasisTextVersion = decoderVersion;
            script = s.sentences;
            upcoming = s.upcoming;
        }
        if (upcoming.isEmpty() || !model)
            return;
        // With an emphasis of 3, a phrase found once in the script and once in upcoming counts
        // four times.
        for (int i = 0; i < s.options.upcomingEmphasis; ++i)
            script.append(upcoming);
        const ScriptLanguageModel languageModel(
            script, model->background, s.options.backgroundWeight, s.options.limits.discount);
        decoder->setLanguageModel(languageModel.arpa());
    }

    void closeCarry()
    {
        carry.clear();
        carryOpen = false;
    }

    PocketSphinxRecognizer::Shared& s;
    std::unique_ptr<SphinxDecoder> decoder;
    std::shared_ptr<const SphinxModel> model;
    QString modelLocale;
    QString decoderLocale;
    quint64 decoderVersion = 0;
    quint64 emphasisVersion = 0;
    quint64 emphasisTextVersion = 0;
    // Set only after begin() has succeeded, so an active task implies a decoder.
    std::optional<Active> active;
    std::vector<qint16> carry;
    // True only between a final result and the next start, cancel or failure, never while a task
    // is active.
    bool carryOpen = false;
    Clock::time_point carryTime;
};

// Builds a decoder for the newest script each time one is requested, and leaves it in ready.
void buildLoop(PocketSphinxRecognizer::Shared& s)
{
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.builder.wait(lock, [&] { return s.quit || s.buildRequested; });
        if (s.quit)
            break;
        // Cleared before the script is copied, so that a change during the build raises it again
        // and leads to another round.
        s.buildRequested = false;
        s.building = true;
        const QString locale = s.decoderLocale;
        const QList<QStringList> script = s.sentences;
        const quint64 version = s.textVersion;
        lock.unlock();
        PocketSphinxRecognizer::Shared::Built result { locale, version, nullptr, {} };
        result.decoder = s.build(locale, script, &result.error);
        lock.lock();
        // If version 5 of the script arrives while version 4 is built, the loop goes on to version
        // 5 without releasing the mutex. A waiting ensureDecoder() then still sees building set
        // and waits for version 5.
        s.ready = std::move(result);
        s.building = false;
        s.built.notify_all();
        if (s.isIdle())
            s.idle.notify_all();
    }
}

} // namespace

PocketSphinxRecognizer::Options PocketSphinxRecognizer::defaultOptions()
{
    Options options;
    options.modelRoots = SphinxModel::defaultRoots();
    return options;
}

PocketSphinxRecognizer::PocketSphinxRecognizer()
    : PocketSphinxRecognizer(defaultOptions())
{
}

PocketSphinxRecognizer::PocketSphinxRecognizer(Options options)
    : m_shared(std::make_shared<Shared>())
{
    // PocketSphinx reports every step of its work on standard error; the program keeps no log.
    err_set_logfp(nullptr);
    // Must come before the threads start, since they read the options without a lock.
    m_shared->options = std::move(options);
    m_worker = std::thread([shared = m_shared] { Decoding(*shared).run(); });
    m_builder = std::thread([shared = m_shared] { buildLoop(*shared); });
}

// Waits for the decoding step or build in progress; jobs not yet taken are dropped unanswered. It
// must not run inside a handler, because that is the very thread joined here.
PocketSphinxRecognizer::~PocketSphinxRecognizer()
{
    {
        // Setting quit under the mutex keeps a thread from missing it between checking its
        // condition and going to sleep.
        std::lock_guard lock(m_shared->mutex);
        m_shared->quit = true;
    }
    m_shared->wake.notify_all();
    m_shared->builder.notify_all();
    // The decoding thread may be waiting for a build instead of for jobs.
    m_shared->built.notify_all();
    m_worker.join();
    m_builder.join();
}

// Only looks for a model folder and loads nothing; a model that cannot be loaded is reported by
// the task's handler.
bool PocketSphinxRecognizer::supportsOnDevice(const QString& locale)
{
    return SphinxModel::find(m_shared->options.modelRoots, locale).has_value();
}

// Returns before the decoder is ready. Audio appended in the meantime lies behind the start job in
// the stream and is decoded once the job has been applied. The contextual strings are reduced to a
// flat list of words.
PlatformRecognizer::Started PocketSphinxRecognizer::start(
    const QString& locale, const QStringList& contextualStrings, Handler handler)
{
    QStringList words;
    for (const QStringList& sentence : ScriptLanguageModel::sentences(contextualStrings.join(QLatin1Char('\n'))))
        words.append(sentence);
    quint64 id = 0;
    {
        std::lock_guard lock(m_shared->mutex);
        id = m_shared->nextId++;
    }
    auto session = std::make_shared<SphinxSession>(m_shared, id);
    m_shared->post({ Job::Kind::start, id, 0, locale, words, std::move(handler) });
    return { session, session };
}

void PocketSphinxRecognizer::setScriptContext(const QString& readingText)
{
    // The language model sees only the words and where sentences end, so an edit that changes
    // neither (punctuation within a sentence, case, numbers) rebuilds nothing.
    QList<QStringList> sentences = ScriptLanguageModel::sentences(readingText);
    {
        std::lock_guard lock(m_shared->mutex);
        if (sentences == m_shared->sentences)
            return;
        m_shared->sentences = std::move(sentences);
        // The new number makes the present decoder and any finished build outdated at the next
        // start.
        ++m_shared->textVersion;
        // Before the first task there is no locale to build for; that task builds it itself.
        if (m_shared->decoderLocale.isEmpty())
            return;
        m_shared->buildRequested = true;
    }
    m_shared->builder.notify_one();
}

// Keeps only the first words of the text and triggers no build; the next start() on the decoding
// thread notices the new version and applies it.
void PocketSphinxRecognizer::setUpcomingText(const QString& text)
{
    if (m_shared->options.upcomingEmphasis <= 0)
        return;
    QList<QStringList> upcoming;
    qsizetype words = 0;
    for (const QStringList& sentence : ScriptLanguageModel::sentences(text.left(2000))) {
        // With a limit of 10 and sentences of 6 and 7 words, the first is taken whole and the
        // second cut to 4.
        const QStringList part = sentence.mid(0, m_shared->options.upcomingWords - words);
        upcoming.append(part);
        words += part.size();
        if (words >= m_shared->options.upcomingWords)
            break;
    }
    std::lock_guard lock(m_shared->mutex);
    if (upcoming == m_shared->upcoming)
        return;
    m_shared->upcoming = std::move(upcoming);
    ++m_shared->upcomingVersion;
}

// Must not be called from a handler: the decoding thread counts as busy until the handler returns.
void PocketSphinxRecognizer::waitUntilIdle()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->idle.wait(lock, [&] { return m_shared->isIdle() || m_shared->quit; });
}

} // namespace mirovane::platform
