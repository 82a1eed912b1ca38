/*
 * Turns a decoder of whole windows into a continuous transcription. stream() appends audio under
 * the mutex and wakes the worker; run() lets nextJob() choose a window, decodes a copy of it
 * unlocked and passes the words to apply(), which moves m_boundary forward and trims m_audio.
 * Positions are sample counts from the start of the run, so an index into m_audio is a position
 * minus m_audioStart. A decoder failure ends the worker and is returned by later stream() calls.
 */
#include "platform/speech_toolkit/sliding_window_transcriber.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mirovane::platform {

namespace {

qint64 samplesOf(double seconds)
{
    // Rounds instead of truncating, so that a product just under a whole number does not lose a
    // sample: 0.3 s gives 4800.
    return qint64(std::llround(seconds * SlidingWindowTranscriber::sampleRate));
}

} // namespace

SlidingWindowTranscriber::SlidingWindowTranscriber(Loader loader)
    : m_loader(std::move(loader))
{
}

SlidingWindowTranscriber::~SlidingWindowTranscriber()
{
    // Without the cancel a worker waiting for audio would never wake and join() would hang. The
    // join also keeps the decoder and the callback alive until the worker is done with them.
    cancel();
    if (m_worker.joinable())
        m_worker.join();
}

QString SlidingWindowTranscriber::fallsBehindMessage()
{
    return QStringLiteral("Die Erkennung kommt mit dem Audio nicht nach. Bitte eine andere Erkennung auswählen.");
}

Status SlidingWindowTranscriber::start(ParakeetModel model, const Config& config, const QString&, Updates updates)
{
    // The worker is joined only in the destructor and stays joinable after it has ended, so one
    // object serves one run. After a failed loader start() may be called again.
    if (m_worker.joinable())
        return toolkitError(QStringLiteral("Die Fenster-Erkennung läuft bereits."));
    auto decoder = m_loader(model, m_fetch);
    if (!decoder.ok())
        return decoder.error();
    // Set before the thread exists and not changed afterwards, which lets run() use the decoder,
    // the config and the callback without the lock.
    m_decoder = std::move(decoder.value());
    m_config = config;
    m_updates = std::move(updates);
    m_worker = std::thread([this] { run(); });
    return {};
}

Status SlidingWindowTranscriber::stream(const std::vector<float>& samples)
{
    {
        const std::lock_guard lock(m_mutex);
        // Comes before the check for cancellation, because passing the backlog limit sets both and
        // later calls should still return the error.
        if (m_failed)
            return m_failed;
        if (m_cancelled || !m_worker.joinable())
            return {};
        m_audio.insert(m_audio.end(), samples.begin(), samples.end());
        m_received += qint64(samples.size());
        // Counted from the confirmed boundary, so audio already heard in hypotheses counts too:
        // 128 * 4096 = 524288 samples, about 32.8 s.
        if (m_received - m_boundary > backlogLimitSamples) {
            m_failed = toolkitError(fallsBehindMessage());
            m_cancelled = true;
            m_wake.notify_all();
            return m_failed;
        }
    }
    m_wake.notify_all();
    return {};
}

void SlidingWindowTranscriber::cancel()
{
    const std::lock_guard lock(m_mutex);
    // Set under the mutex, or the worker could miss the wake-up between checking the flag and
    // going to sleep.
    m_cancelled = true;
    m_wake.notify_all();
}

SlidingWindowTranscriber::Counts SlidingWindowTranscriber::counts() const
{
    const std::lock_guard lock(m_mutex);
    return m_counts;
}

bool SlidingWindowTranscriber::idle() const
{
    const std::lock_guard lock(m_mutex);
    // Asks plan() and not nextJob(), which would change the counts and the hypothesis mark. m_busy
    // covers the decode and the callback after it.
    return !m_worker.joinable() || m_cancelled || m_failed || (!m_busy && !plan());
}

std::optional<SlidingWindowTranscriber::Job> SlidingWindowTranscriber::plan() const
{
    const qint64 chunk = samplesOf(m_config.chunkSeconds);
    const qint64 left = samplesOf(m_config.leftContextSeconds);
    const qint64 right = samplesOf(m_config.rightContextSeconds);
    // At least 1, since nextJob() divides by it.
    const qint64 interval = std::max<qint64>(1, samplesOf(m_config.hypothesisChunkSeconds));
    // The same formula decides in apply() what is trimmed, so a window never starts before
    // m_audioStart; the two have to change together.
    const qint64 from = std::max<qint64>(0, m_boundary - left);
    // The first words are confirmed only once the minimum context lies behind them.
    const qint64 chunkEnd = std::max(m_boundary + chunk, samplesOf(m_config.minContextForConfirmationSeconds));
    // A due chunk goes before any hypothesis. With the default config the first is due at 48000 +
    // 4800 = 52800 samples and covers all of them; until then each 8000 new samples allow a
    // hypothesis.
    if (m_received >= chunkEnd + right)
        return Job { true, from, chunkEnd + right };
    if (m_received - m_hypothesisAt < interval || m_received <= m_boundary)
        return std::nullopt;
    return Job { false, from, m_received };
}

std::optional<SlidingWindowTranscriber::Job> SlidingWindowTranscriber::nextJob()
{
    std::optional<Job> job = plan();
    if (job && !job->chunk) {
        // Interval marks that passed while the worker was busy get no decode of their own.
        const qint64 interval = std::max<qint64>(1, samplesOf(m_config.hypothesisChunkSeconds));
        // With the last mark at 8000, 32768 samples received and an interval of 8000, three
        // intervals have passed: one is decoded now, two count as skipped.
        m_counts.skippedHypotheses += int((m_received - m_hypothesisAt) / interval) - 1;
        m_hypothesisAt = m_received;
    }
    return job;
}

void SlidingWindowTranscriber::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        std::optional<Job> job;
        // The predicate is checked before sleeping, so audio that came in during a decode is found
        // without another wake-up. nextJob() changes state only when it returns a job, which also
        // ends the wait.
        m_wake.wait(lock, [&] { return m_cancelled || (job = nextJob()).has_value(); });
        if (m_cancelled)
            return;
        const auto begin = m_audio.begin() + std::ptrdiff_t(job->from - m_audioStart);
        // A copy, because stream() may append to m_audio and move its storage while the decoder
        // runs unlocked.
        const std::vector<float> window(begin, begin + std::ptrdiff_t(job->to - job->from));
        ++(job->chunk ? m_counts.chunkDecodes : m_counts.hypothesisDecodes);
        m_busy = true;
        lock.unlock();
        auto words = m_decoder->decode(window, m_config.language);
        lock.lock();
        // Words decoded across a cancel are dropped. m_busy stays set on this and the failure
        // return, but idle() looks at m_cancelled and m_failed first.
        if (m_cancelled)
            return;
        if (!words.ok()) {
            m_failed = words.error();
            return;
        }
        if (const std::optional<Update> update = apply(*job, words.value()); update && m_updates) {
            // Outside the lock: the receiver may well feed more audio from its callback.
            lock.unlock();
            m_updates(*update);
            lock.lock();
        }
        m_busy = false;
    }
}

std::optional<ToolkitSlidingWindow::Update> SlidingWindowTranscriber::apply(
    const Job& job, const std::vector<DecodedWord>& words)
{
    const double windowStart = double(job.from) / sampleRate;
    const double boundary = double(m_boundary) / sampleRate;
    const auto joined = [](const QStringList& parts) { return parts.join(QLatin1Char(' ')); };
    std::optional<Update> update;
    if (job.chunk) {
        // Leaves out the right context, which only helps the decoder: a window up to 52800
        // confirms words that start before 3.0 s.
        const double chunkEnd = double(job.to) / sampleRate - m_config.rightContextSeconds;
        QStringList confirmed;
        qint64 next = samplesOf(chunkEnd);
        for (const DecodedWord& word : words) {
            // Word times count from the window: with the boundary at 6.0 s and 4 s of left context
            // the window starts at 2.0 s, and a word at 4.5 s lies at 6.5 s.
            const double at = windowStart + word.start;
            // A word belongs to the chunk it starts in, even if it ends in the next. Words before
            // the boundary were dealt with by earlier chunks.
            if (at < boundary || at >= chunkEnd)
                continue;
            // A doubtful word waits for the next chunk, where it has context on both sides,
            // unless the chunk would confirm nothing at all and the boundary stand still.
            if (word.confidence < m_config.confirmationThreshold && !confirmed.isEmpty()) {
                // A doubtful word at 2.1 s moves the boundary to 33600 instead of 48000, and the
                // words after it are decoded again with it. The + 1 makes the boundary advance
                // even if the word starts right on it.
                next = std::max(m_boundary + 1, samplesOf(at));
                break;
            }
            confirmed.append(word.text);
        }
        // A chunk without words also moves the boundary to its end, so silence does not pile up as
        // backlog.
        m_boundary = std::max(m_boundary, next);
        m_hypothesisAt = std::max(m_hypothesisAt, m_boundary);
        if (!confirmed.isEmpty()) {
            update = Update { joined(confirmed), true };
            // The next chunk may begin with the same words, and they have to be reported again.
            m_lastHypothesis.clear();
        }
        // The left context of the next window is all that is kept.
        const qint64 keepFrom = std::max<qint64>(0, m_boundary - samplesOf(m_config.leftContextSeconds));
        if (keepFrom > m_audioStart) {
            m_audio.erase(m_audio.begin(), m_audio.begin() + std::ptrdiff_t(keepFrom - m_audioStart));
            m_audioStart = keepFrom;
        }
    } else {
        QStringList heard;
        for (const DecodedWord& word : words) {
            if (windowStart + word.start >= boundary)
                heard.append(word.text);
        }
        const QString text = joined(heard);
        // Successive hypotheses often agree; only a changed, non-empty text goes out.
        if (!text.isEmpty() && text != m_lastHypothesis) {
            m_lastHypothesis = text;
            update = Update { text, false };
        }
    }
    return update;
}

} // namespace mirovane::platform
