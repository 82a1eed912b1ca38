/*
 * Runs the local speech engine against a fake toolkit and checks what it feeds to the recognizers
 * and what it reports back. Audio goes in through append, is cut into chunks and handled on the
 * engine's worker thread; texts and errors come back through callbacks that store them in the
 * fixture under its mutex. The tests therefore wait for a result, a failure or an entry in the
 * toolkit's log before they compare. An engine is stopped before the fixture goes away.
 */
#include "engines/batch_recognizers.h"
#include "engines/local_speech_engine.h"
#include "fakes/fake_speech_toolkit.h"

#include <QTemporaryDir>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace mirovane;
using test::FakeSpeechToolkit;
using test::silentSamples;
using test::voicedSamples;
using Log = FakeSpeechToolkit::Log;

namespace {

constexpr std::size_t chunk = 4096;

class LocalSpeechEngineTest : public ::testing::Test {
protected:
    struct Result {
        QString text;
        bool final = false;
        bool operator==(const Result&) const = default;
    };

    // The callbacks capture this, and the mutex, results and failures are destroyed before the
    // engine member, so the worker has to be stopped while they still exist. Stopping again after
    // a test has done so itself is allowed.
    void TearDown() override
    {
        if (engine)
            awaitStop();
    }

    // Builds an engine, prepares it and waits for the outcome. An empty return means success, so
    // the tests write ASSERT_FALSE(start(...)). A second call replaces the engine of the first.
    std::optional<QString> start(
        const QString& backend, const QString& locale = QStringLiteral("en-US"), int chunkMs = 0)
    {
        engine = LocalSpeechEngine::make(
            { toolkit, {} },
            [this](const QString& text, bool final) {
                const std::lock_guard lock(mutex);
                results.push_back({ text, final });
                changed.notify_all();
            },
            [this](const QString& message) {
                const std::lock_guard lock(mutex);
                failures.push_back(message);
                changed.notify_all();
            });
        // The outer optional tells whether the callback has come, the inner one whether it brought
        // an error.
        std::optional<std::optional<QString>> outcome;
        engine->prepare(backend, locale, chunkMs, [&](std::optional<QString> error) {
            const std::lock_guard lock(mutex);
            outcome = std::move(error);
            changed.notify_all();
        });
        std::unique_lock lock(mutex);
        // The callback writes to a local by reference, so leaving before it has run would let it
        // write to a dead variable; a time limit here would allow that.
        changed.wait(lock, [&] { return outcome.has_value(); });
        return *outcome;
    }

    // Each letter one chunk: v voiced, s silent.
    void play(const char* pattern)
    {
        for (const char* c = pattern; *c; ++c)
            engine->append(*c == 'v' ? voicedSamples(chunk) : silentSamples(chunk));
    }

    // count is the total since the start of the test, not the number of new results: after two
    // results the next two are awaited with 4. Returns false after five seconds.
    bool waitForResults(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return results.size() >= count; });
    }

    bool waitForFailures(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return failures.size() >= count; });
    }

    // Steps count silent chunks too, so "svv" gives three.
    bool waitForSteps(int steps)
    {
        return toolkit->waitFor([steps](const Log& log) { return log.steps >= steps; });
    }

    void awaitStop()
    {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        // The callback may run at once on this thread when the engine has already stopped, so the
        // lock is taken only after then returns; holding it earlier would block the callback.
        engine->stop()->then([&] {
            const std::lock_guard lock(m);
            done = true;
            cv.notify_all();
        });
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return done; }));
    }

    std::vector<Result> snapshot()
    {
        const std::lock_guard lock(mutex);
        return results;
    }

    std::shared_ptr<FakeSpeechToolkit> toolkit = std::make_shared<FakeSpeechToolkit>();
    std::shared_ptr<LocalSpeechEngine> engine;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Result> results;
    std::vector<QString> failures;
};

TEST_F(LocalSpeechEngineTest, ArraysAreCutIntoChunksOf4096)
{
    ASSERT_FALSE(start(QStringLiteral("nemotronEn")));
    engine->append(voicedSamples(4095));
    engine->append(voicedSamples(1));
    ASSERT_TRUE(waitForSteps(1));
    // 10000 = 2 x 4096 + 1808, hence two more steps.
    engine->append(voicedSamples(10000));
    ASSERT_TRUE(waitForSteps(3));
    // 1808 samples stay pending until 2288 more complete the next chunk.
    engine->append(voicedSamples(2287));
    engine->append(voicedSamples(1));
    ASSERT_TRUE(waitForSteps(4));
    // A step is logged apart from its feed, so the fourth step does not yet mean that the fourth
    // chunk was fed.
    ASSERT_TRUE(toolkit->waitFor([](const Log& log) { return log.fed.size() == 4; }));
    // The first voiced chunk has nothing before it, so its block is the chunk alone.
    EXPECT_EQ(toolkit->log().fed, (std::vector<std::size_t> { chunk, chunk, chunk, chunk }));
}

TEST_F(LocalSpeechEngineTest, ASegmentCarriesTheChunkBeforeItsOnset)
{
    ASSERT_FALSE(start(QStringLiteral("nemotron")));
    toolkit->finishTexts = { QStringLiteral("hallo welt") };
    play("svvs");
    ASSERT_TRUE(waitForResults(1));
    // The silent chunk before the onset is held back and fed together with the first voiced one,
    // 8192 samples in one block. The second voiced chunk goes alone, and the closing silence is
    // not fed but finishes the segment.
    EXPECT_EQ(toolkit->log().fed, (std::vector<std::size_t> { 2 * chunk, chunk }));
    EXPECT_EQ(snapshot(), (std::vector<Result> { { QStringLiteral("hallo welt"), true } }));
    ASSERT_TRUE(toolkit->waitFor([](const Log& log) { return log.resets == 1; }));
}

TEST_F(LocalSpeechEngineTest, AnEmptyFinishStillEndsTheSegment)
{
    ASSERT_FALSE(start(QStringLiteral("parakeetUnified")));
    play("svs");
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(snapshot(), (std::vector<Result> { { QString(), true } }));
    // The unified recognizer's reset fails here; nothing of it is reported.
    ASSERT_TRUE(toolkit->waitFor([](const Log& log) { return log.resets == 1; }));
    EXPECT_TRUE(failures.empty());
}

TEST_F(LocalSpeechEngineTest, BatchDecodesAtOnsetThenEverySecondChunk)
{
    ASSERT_FALSE(start(QStringLiteral("parakeet")));
    // One voiced chunk: decoded at once, the segment end reports "" without a second decode.
    play("svs");
    ASSERT_TRUE(waitForResults(2));
    EXPECT_EQ(toolkit->log().transcribed, (std::vector<std::size_t> { 2 * chunk }));
    EXPECT_EQ(snapshot(), (std::vector<Result> { { QStringLiteral("decode 1"), false }, { QString(), true } }));

    // Two voiced chunks: decode at the first, the end decodes the whole history once more.
    play("vvs");
    ASSERT_TRUE(waitForResults(4));
    // The silence that ended the first segment now leads the second: silence + v = 2 chunks at the
    // onset, silence + v + v = 3 at the end. The second voiced chunk is not decoded on arrival, so
    // this time the end has something new to decode.
    EXPECT_EQ(toolkit->log().transcribed, (std::vector<std::size_t> { 2 * chunk, 2 * chunk, 3 * chunk }));
    const auto r = snapshot();
    EXPECT_EQ(r.at(2), (Result { QStringLiteral("decode 2"), false }));
    EXPECT_EQ(r.at(3), (Result { QStringLiteral("decode 3"), true }));
}

TEST_F(LocalSpeechEngineTest, BatchHistoryKeepsTheNewestLimitSamples)
{
    ASSERT_FALSE(start(QStringLiteral("parakeet")));
    std::string pattern = "s" + std::string(40, 'v');
    play(pattern.c_str());
    // Decodes fall on the voiced chunks 1, 3, 5 and so on up to 39, which makes 20.
    ASSERT_TRUE(toolkit->waitFor([](const Log& log) { return log.transcribed.size() == 20; }));
    const auto sizes = toolkit->log().transcribed;
    EXPECT_EQ(sizes.front(), 2 * chunk);
    EXPECT_EQ(sizes.at(1), 4 * chunk);
    // By then 40 chunks, 163840 samples, have come in, more than the limit keeps.
    EXPECT_EQ(sizes.back(), std::size_t(ParakeetBatchRecognizer::limit));
}

TEST_F(LocalSpeechEngineTest, SlidingWindowHearsEveryChunkAndTheEngineEndsSegments)
{
    ASSERT_FALSE(start(QStringLiteral("parakeetV3Stream"), QStringLiteral("de-DE")));
    play("svvss");
    ASSERT_TRUE(waitForResults(1));
    ASSERT_TRUE(waitForSteps(5));
    // Unlike the nemotron recognizers above, the window gets the silence too, one block per chunk
    // and without a lead.
    EXPECT_EQ(toolkit->log().streamed, (std::vector<std::size_t>(5, chunk)));
    EXPECT_EQ(toolkit->log().finishes, 0);
    // The window is not asked to finish, so the engine itself marks the end of the segment with an
    // empty final.
    EXPECT_EQ(snapshot(), (std::vector<Result> { { QString(), true } }));
    awaitStop();
    EXPECT_EQ(toolkit->log().cancels, 1);
}

TEST_F(LocalSpeechEngineTest, StoppingMidSegmentReportsNoFinal)
{
    ASSERT_FALSE(start(QStringLiteral("nemotronEn")));
    play("svv");
    ASSERT_TRUE(waitForSteps(3));
    awaitStop();
    EXPECT_TRUE(snapshot().empty());
    EXPECT_EQ(toolkit->log().finishes, 0);
    engine->append(voicedSamples(chunk));
    EXPECT_TRUE(failures.empty());
}

TEST_F(LocalSpeechEngineTest, AFullQueueFailsOnceAndStopsTheEngine)
{
    // Must be set before the first chunk, so that the worker gets stuck in its first feed and the
    // queue can fill up.
    toolkit->holdFeeds = true;
    ASSERT_FALSE(start(QStringLiteral("nemotronEn")));
    engine->append(voicedSamples(chunk));
    // The worker now waits inside feed, so every further array stays queued.
    ASSERT_TRUE(waitForSteps(1));
    // The limit counts arrays, not samples: 16 samples take a place just as 4096 do. This loop
    // fills the queue exactly, and the append after it is the one that fails.
    for (std::size_t i = 0; i < SampleQueue::defaultCapacity; ++i)
        engine->append(voicedSamples(16));
    EXPECT_TRUE(failures.empty());
    engine->append(voicedSamples(16));
    ASSERT_TRUE(waitForFailures(1));
    engine->append(voicedSamples(16));
    engine->append(voicedSamples(16));
    // The worker has to leave feed before the engine can finish stopping.
    toolkit->releaseFeeds();
    awaitStop();
    EXPECT_EQ(failures, (std::vector<QString> { LocalSpeechEngine::overflowMessage() }));
}

TEST_F(LocalSpeechEngineTest, AFailingRecognizerEndsTheWorkerWithItsMessage)
{
    toolkit->feedFailure = Error { QStringLiteral("Mirovane"), 0, QStringLiteral("kaputt") };
    ASSERT_FALSE(start(QStringLiteral("nemotronEn")));
    play("vvv");
    ASSERT_TRUE(waitForFailures(1));
    EXPECT_EQ(failures.front(), QStringLiteral("Lokale Spracherkennung: kaputt"));
    awaitStop();
    EXPECT_EQ(toolkit->log().fed.size(), 1u);
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(LocalSpeechEngineTest, PreparationFailuresPassTheirTextUnchanged)
{
    toolkit->detectorFailure = Error { QStringLiteral("Mirovane"), 0, QStringLiteral("kein Detektor") };
    EXPECT_EQ(start(QStringLiteral("nemotron")), QStringLiteral("kein Detektor"));
    // The detector is loaded before a recognizer is created, so its failure leaves no entry in
    // families. Unlike a failure while feeding, the text comes without a prefix.
    EXPECT_TRUE(toolkit->log().families.empty());
    toolkit->detectorFailure.reset();
    toolkit->loadFailure = Error { QStringLiteral("Mirovane"), 0, QStringLiteral("kein Modell") };
    EXPECT_EQ(start(QStringLiteral("parakeet")), QStringLiteral("kein Modell"));
}

TEST_F(LocalSpeechEngineTest, LatePartialsAfterTheEngineIsGoneReachNobody)
{
    ASSERT_FALSE(start(QStringLiteral("nemotronEn")));
    // A copy of the callback that the engine handed to the toolkit; it outlives the engine, as
    // late work of a recognizer might.
    const auto partial = toolkit->lastPartial();
    ASSERT_TRUE(partial);
    partial(QStringLiteral("noch da"));
    ASSERT_TRUE(waitForResults(1));
    awaitStop();
    engine.reset();
    partial(QStringLiteral("zu spät"));
    EXPECT_EQ(snapshot(), (std::vector<Result> { { QStringLiteral("noch da"), false } }));
}

TEST_F(LocalSpeechEngineTest, AFetchReportsItsProgressAsAStatusLine)
{
    toolkit->fetchBytes = std::pair<qint64, qint64>(312'000'000, 650'000'000);
    // A streaming model, a sliding window's and a batch recognizer's alike.
    for (const char* backend : { "nemotron", "parakeetV3Stream", "parakeet" }) {
        SCOPED_TRACE(backend);
        std::vector<QString> statuses;
        engine = LocalSpeechEngine::make({ toolkit, {} }, {}, {});
        engine->setProgressCallback([&](const QString& status) {
            const std::lock_guard lock(mutex);
            statuses.push_back(status);
        });
        std::optional<std::optional<QString>> outcome;
        engine->prepare(QString::fromLatin1(backend), QStringLiteral("de-DE"), 0, [&](std::optional<QString> error) {
            const std::lock_guard lock(mutex);
            outcome = std::move(error);
            changed.notify_all();
        });
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return outcome.has_value(); }));
            EXPECT_FALSE(*outcome);
            EXPECT_EQ(statuses, std::vector<QString> { QStringLiteral("Modell wird geladen … 312 von 650 MB") });
        }
        // The progress callback refers to statuses, which ends with this pass, so the engine is
        // stopped first.
        awaitStop();
    }
}

TEST_F(LocalSpeechEngineTest, StoppingCancelsAFetchInProgress)
{
    toolkit->fetchUntilCancelled = true;
    engine = LocalSpeechEngine::make({ toolkit, {} }, {}, {});
    std::optional<std::optional<QString>> outcome;
    engine->prepare(QStringLiteral("nemotronEn"), QStringLiteral("en-US"), 0, [&](std::optional<QString> error) {
        const std::lock_guard lock(mutex);
        outcome = std::move(error);
        changed.notify_all();
    });
    // Waits until the fetch has begun; otherwise the stop could come before there is anything to
    // cancel.
    ASSERT_TRUE(toolkit->waitFor([](const Log& log) { return !log.loads.empty(); }));
    awaitStop();
    EXPECT_TRUE(toolkit->log().fetchCancelled);
    const std::lock_guard lock(mutex);
    // The preparation's callback has run, with an error, by the time the stop is finished, so
    // whoever called prepare is not left waiting.
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->has_value());
}

TEST_F(LocalSpeechEngineTest, StopBeforePrepareFinishesAtOnce)
{
    engine = LocalSpeechEngine::make({ toolkit, {} }, {}, {});
    EXPECT_TRUE(engine->stop()->isFinished());
    EXPECT_TRUE(engine->stop()->isFinished());
}

TEST_F(LocalSpeechEngineTest, DeepgramWithoutACloudClientFailsToPrepare)
{
    EXPECT_TRUE(start(QStringLiteral("deepgram")).has_value());
    EXPECT_EQ(toolkit->log().detectors, 0);
}

// chunkMs is the size asked for, modelChunkMs the one the toolkit should be given. adapter is a
// label of this test alone and is mapped to the expected model below; modelChunkMs is compared
// just for the streaming families.
struct Dispatch {
    const char* backend;
    int chunkMs;
    const char* adapter;
    int modelChunkMs;
};

class EngineDispatch : public LocalSpeechEngineTest, public ::testing::WithParamInterface<Dispatch> { };

TEST_P(EngineDispatch, ChoosesTheAdapterByExactId)
{
    const Dispatch d = GetParam();
    QTemporaryDir models;
    // Needed by the cohere case, whose preparation fails without a model folder.
    toolkit->cohereModels = models.path();
    ASSERT_FALSE(start(QString::fromUtf8(d.backend), QStringLiteral("de-DE"), d.chunkMs));
    const Log log = toolkit->log();
    const QString adapter = QString::fromUtf8(d.adapter);
    using platform::StreamingFamily;
    if (adapter == QLatin1String("batch")) {
        EXPECT_EQ(log.batchModels, (std::vector { platform::ParakeetModel::tdtV3 }));
        EXPECT_FALSE(engine->streamingAdapter());
    } else if (adapter == QLatin1String("cohere")) {
        EXPECT_EQ(log.cohereLoads.size(), 1u);
    } else if (adapter.startsWith(QLatin1String("window"))) {
        ASSERT_EQ(log.windowModels.size(), 1u);
        const auto expected = adapter == QLatin1String("window3") ? platform::ParakeetModel::tdtV3
            : adapter == QLatin1String("window2")                 ? platform::ParakeetModel::tdtV2
                                                                  : platform::ParakeetModel::tdtCtc110m;
        EXPECT_EQ(log.windowModels.front(), expected);
        EXPECT_TRUE(engine->streamingAdapter()->feedsSilence());
        EXPECT_FALSE(engine->streamingRecognizer());
    } else {
        ASSERT_EQ(log.families.size(), 1u);
        const auto family = adapter == QLatin1String("multilingual") ? StreamingFamily::nemotronMultilingual
            : adapter == QLatin1String("english")                    ? StreamingFamily::nemotronEnglish
            : adapter == QLatin1String("eou")                        ? StreamingFamily::parakeetEou
            : adapter == QLatin1String("device")                     ? StreamingFamily::device
                                                                     : StreamingFamily::parakeetUnified;
        EXPECT_EQ(log.families.front(), family);
        EXPECT_EQ(log.options.front().chunkMs, d.modelChunkMs);
        // Of the families here, just the multilingual one hands out its streaming recognizer.
        EXPECT_EQ(engine->streamingRecognizer() != nullptr, family == StreamingFamily::nemotronMultilingual);
        EXPECT_FALSE(engine->streamingAdapter()->feedsSilence());
    }
}

// Ids are compared with case, and an unknown one falls back to the batch recognizer: "Nemotron"
// gives batch, "nemotron" multilingual. A size of 0 becomes 1120 for nemotronEn and 320 for
// parakeetEou, while parakeetUnified ignores even 2240.
INSTANTIATE_TEST_SUITE_P(Ids, EngineDispatch,
    ::testing::Values(Dispatch { "nemotron", 0, "multilingual", 0 }, Dispatch { "nemotronEn", 0, "english", 1120 },
        Dispatch { "nemotronEn", 560, "english", 560 }, Dispatch { "parakeetEou", 0, "eou", 320 },
        Dispatch { "parakeetEou", 1280, "eou", 1280 }, Dispatch { "parakeetUnified", 2240, "unified", 0 },
        Dispatch { "parakeetV3Stream", 0, "window3", 0 }, Dispatch { "parakeetV2Stream", 0, "window2", 0 },
        Dispatch { "parakeetCtc110Stream", 0, "window110", 0 }, Dispatch { "cohere", 0, "cohere", 0 },
        Dispatch { "parakeet", 0, "batch", 0 }, Dispatch { "apple", 0, "device", 0 },
        Dispatch { "appleClassic", 1120, "device", 0 }, Dispatch { "Nemotron", 0, "batch", 0 }));

} // namespace
