#include "engines/streaming_recognizers.h"
#include "platform/speech_toolkit/linux_speech_toolkit.h"
#include "platform/speech_toolkit/sherpa_offline_decoder.h"
#include "platform/speech_toolkit/sliding_window_transcriber.h"
#include "support/test_environment.h"

#include <QFileInfo>
#include <cstdlib>

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace mirovane;
using namespace mirovane::platform;

namespace {

constexpr int rate = SlidingWindowTranscriber::sampleRate;

// A word somewhere in the audio: its start in seconds from the first sample fed, and 0.2 s long.
struct ScriptedWord {
    QString text;
    double at = 0;
    double confidence = 1;
};

// Every sample carries its own index in the audio fed, so the fake knows where a window lies and
// answers with the scripted words that lie wholly inside it, as a real decoder would hear them.
struct Script {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<ScriptedWord> words;
    bool gated = false;
    int released = 0;
    int started = 0;
    std::optional<Error> failure;
    std::vector<std::thread::id> threads;
    std::vector<std::pair<double, double>> windows;
    QStringList languages;

    void release()
    {
        const std::lock_guard lock(mutex);
        ++released;
        changed.notify_all();
    }
    bool waitStarted(int count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return started >= count; });
    }
};

class FakeDecoder final : public WindowDecoder {
public:
    explicit FakeDecoder(std::shared_ptr<Script> script)
        : m_script(std::move(script))
    {
    }
    Outcome<std::vector<DecodedWord>> decode(const std::vector<float>& samples, const QString& language) override
    {
        std::unique_lock lock(m_script->mutex);
        const int number = ++m_script->started;
        const double from = double(samples.front()) / rate;
        const double to = from + double(samples.size()) / rate;
        m_script->threads.push_back(std::this_thread::get_id());
        m_script->windows.emplace_back(from, to);
        m_script->languages.append(language);
        m_script->changed.notify_all();
        if (m_script->gated)
            m_script->changed.wait(lock, [&] { return m_script->released >= number; });
        if (m_script->failure)
            return *m_script->failure;
        std::vector<DecodedWord> words;
        for (const ScriptedWord& word : m_script->words) {
            if (word.at >= from && word.at + 0.2 <= to + 1e-9)
                words.push_back({ word.text, word.at - from, word.at - from + 0.2, word.confidence });
        }
        return words;
    }

private:
    std::shared_ptr<Script> m_script;
};

struct Heard {
    std::mutex mutex;
    std::vector<std::pair<QString, bool>> updates;
};

struct Transcription {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    std::unique_ptr<SlidingWindowTranscriber> transcriber;
    qint64 fed = 0;

    explicit Transcription(std::vector<ScriptedWord> words = {}, bool gated = false)
    {
        script->words = std::move(words);
        script->gated = gated;
        transcriber = std::make_unique<SlidingWindowTranscriber>(
            [script = script](ParakeetModel, const FetchControl&) -> Outcome<std::unique_ptr<WindowDecoder>> {
                return std::unique_ptr<WindowDecoder>(std::make_unique<FakeDecoder>(script));
            });
    }
    Status start(const QString& language = {})
    {
        ToolkitSlidingWindow::Config config;
        config.language = language;
        return transcriber->start(ParakeetModel::tdtV3, config, {}, [heard = heard](const auto& update) {
            const std::lock_guard lock(heard->mutex);
            heard->updates.emplace_back(update.text, update.confirmed);
        });
    }
    // Half a second of audio, as the engine hands it on.
    Status feedHalfSecond()
    {
        std::vector<float> samples(rate / 2);
        for (float& sample : samples)
            sample = float(fed++);
        return transcriber->stream(samples);
    }
    bool settle() const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!transcriber->idle()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::vector<std::pair<QString, bool>> updates() const
    {
        const std::lock_guard lock(heard->mutex);
        return heard->updates;
    }
};

std::pair<QString, bool> hypothesis(const char* text)
{
    return { QString::fromUtf8(text), false };
}
std::pair<QString, bool> confirmed(const char* text)
{
    return { QString::fromUtf8(text), true };
}

} // namespace

// Audio fed half a second at a time, each step decoded before the next: what the receiver hears.
TEST(SlidingWindowTranscriber, UpdateSequences)
{
    struct Case {
        const char* name;
        std::vector<ScriptedWord> words;
        int halfSeconds;
        std::vector<std::pair<QString, bool>> expected;
    };
    const Case cases[] = {
        { "silence decodes but says nothing", {}, 8, {} },
        { "hypotheses grow, an unchanged one is not repeated, the chunk confirms",
            { { QStringLiteral("guten"), 0.2 }, { QStringLiteral("morgen"), 0.9 }, { QStringLiteral("alle"), 3.5 } },
            8,
            { hypothesis("guten"), hypothesis("guten morgen"), confirmed("guten morgen"), hypothesis("alle") } },
        { "a doubtful word waits for the next chunk and is confirmed there with its context",
            { { QStringLiteral("eins"), 0.5 }, { QStringLiteral("zwei"), 2.5, 0.5 }, { QStringLiteral("drei"), 4.0 } },
            12,
            { hypothesis("eins"), hypothesis("eins zwei"), confirmed("eins"), hypothesis("zwei"),
                hypothesis("zwei drei"), confirmed("zwei drei") } },
        { "words of the right context are not confirmed with the chunk",
            { { QStringLiteral("kurz"), 1.0 }, { QStringLiteral("danach"), 3.05 } }, 7,
            { hypothesis("kurz"), confirmed("kurz"), hypothesis("danach") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transcription run(c.words);
        ASSERT_FALSE(run.start());
        for (int i = 0; i < c.halfSeconds; ++i) {
            ASSERT_FALSE(run.feedHalfSecond());
            ASSERT_TRUE(run.settle());
        }
        EXPECT_EQ(run.updates(), c.expected);
        EXPECT_GT(run.transcriber->counts().hypothesisDecodes, 0);
        EXPECT_EQ(run.transcriber->counts().skippedHypotheses, 0);
    }
}

// The window of a chunk decode: four seconds before the chunk, three of it, 0.3 s after.
TEST(SlidingWindowTranscriber, AChunkIsDecodedWithBothContexts)
{
    Transcription run;
    ASSERT_FALSE(run.start());
    for (int i = 0; i < 14; ++i) {
        ASSERT_FALSE(run.feedHalfSecond());
        ASSERT_TRUE(run.settle());
    }
    EXPECT_EQ(run.transcriber->counts().chunkDecodes, 2);
    std::vector<std::pair<double, double>> chunkWindows;
    for (const auto& window : run.script->windows) {
        if (std::abs(window.second - 3.3) < 1e-6 || std::abs(window.second - 6.3) < 1e-6)
            chunkWindows.push_back(window);
    }
    ASSERT_EQ(chunkWindows.size(), 2u);
    EXPECT_DOUBLE_EQ(chunkWindows[0].first, 0.0);
    EXPECT_DOUBLE_EQ(chunkWindows[1].first, 0.0); // 3 s confirmed: the left context reaches back to the start
}

// A decode slower than the hypothesis interval: the audio that came meanwhile is decoded once,
// as one newest window, and the missed hypotheses are skipped; none runs on the feeding thread.
TEST(SlidingWindowTranscriber, ASlowDecodeSkipsHypothesesInsteadOfQueueing)
{
    Transcription run({ { QStringLiteral("eins"), 0.1 }, { QStringLiteral("zwei"), 2.0 } }, true);
    ASSERT_FALSE(run.start());
    ASSERT_FALSE(run.feedHalfSecond());
    ASSERT_TRUE(run.script->waitStarted(1));
    for (int i = 0; i < 4; ++i)
        ASSERT_FALSE(run.feedHalfSecond()); // never blocks on the decode under way
    run.script->release();
    ASSERT_TRUE(run.script->waitStarted(2));
    run.script->release();
    ASSERT_TRUE(run.settle());
    const auto counts = run.transcriber->counts();
    EXPECT_EQ(counts.hypothesisDecodes, 2);
    EXPECT_EQ(counts.skippedHypotheses, 3);
    ASSERT_EQ(run.script->windows.size(), 2u);
    EXPECT_DOUBLE_EQ(run.script->windows[1].second, 2.5);
    EXPECT_EQ(run.updates(), (std::vector { hypothesis("eins"), hypothesis("eins zwei") }));
    for (const std::thread::id id : run.script->threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

// A decoder that never catches up: once the unconfirmed audio passes what the engine's queue
// would hold, the run ends with the engine's message instead of growing without end.
TEST(SlidingWindowTranscriber, ARunThatCannotKeepUpEndsWithItsMessage)
{
    Transcription run({}, true);
    ASSERT_FALSE(run.start());
    const int limit = int(SlidingWindowTranscriber::backlogLimitSamples / (rate / 2));
    ASSERT_FALSE(run.feedHalfSecond());
    ASSERT_TRUE(run.script->waitStarted(1));
    for (int i = 1; i < limit; ++i)
        ASSERT_FALSE(run.feedHalfSecond()) << i;
    const Status behind = run.feedHalfSecond();
    ASSERT_TRUE(behind);
    EXPECT_EQ(behind->message, SlidingWindowTranscriber::fallsBehindMessage());
    run.script->release();
    run.transcriber.reset();
    EXPECT_EQ(run.script->started, 1);
}

TEST(SlidingWindowTranscriber, ADecoderFailureEndsTheRunWithItsText)
{
    Transcription run;
    run.script->failure = toolkitError(QStringLiteral("Dekodierung fehlgeschlagen"));
    ASSERT_FALSE(run.start());
    ASSERT_FALSE(run.feedHalfSecond());
    ASSERT_TRUE(run.settle());
    const Status failed = run.feedHalfSecond();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message, QStringLiteral("Dekodierung fehlgeschlagen"));
    EXPECT_TRUE(run.updates().empty());
}

// Cancel before start, twice, and feeding after it: nothing is decoded and nothing heard.
TEST(SlidingWindowTranscriber, CancelTwiceAndFeedingAfterItDoNothing)
{
    Transcription unstarted({ { QStringLiteral("nie"), 0.1 } });
    unstarted.transcriber->cancel();
    unstarted.transcriber->cancel();
    EXPECT_FALSE(unstarted.feedHalfSecond());

    Transcription run({ { QStringLiteral("vorher"), 0.1 }, { QStringLiteral("nachher"), 1.2 } });
    ASSERT_FALSE(run.start());
    ASSERT_FALSE(run.feedHalfSecond());
    ASSERT_TRUE(run.settle());
    run.transcriber->cancel();
    run.transcriber->cancel();
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(run.feedHalfSecond());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(run.updates(), (std::vector { hypothesis("vorher") }));
    EXPECT_EQ(run.script->started, 1);
    EXPECT_EQ(unstarted.script->started, 0);
}

// The hint comes from the locale's language where the toolkit's models know it, else none; it
// reaches every decode.
TEST(SlidingWindowTranscriber, TheLanguageHintComesFromTheLocale)
{
    LinuxSpeechToolkit toolkit(test::makeTempDir(), {});
    struct Case {
        QString locale;
        QString hint;
    };
    for (const Case& c : { Case { QStringLiteral("de-DE"), QStringLiteral("de") },
             Case { QStringLiteral("fr-CA"), QStringLiteral("fr") }, Case { QStringLiteral("xx-YY"), QString() } }) {
        const auto config = SlidingWindowRecognizer::config(toolkit, c.locale);
        EXPECT_EQ(config.language, c.hint) << c.locale.toStdString();
        Transcription run;
        ASSERT_FALSE(run.start(config.language));
        ASSERT_FALSE(run.feedHalfSecond());
        ASSERT_TRUE(run.settle());
        EXPECT_EQ(run.script->languages, QStringList { c.hint });
    }
}

TEST(SlidingWindowTranscriber, ALoadFailureEndsStartWithItsText)
{
    bool fetchControlled = false;
    SlidingWindowTranscriber transcriber(
        [&](ParakeetModel, const FetchControl& fetch) -> Outcome<std::unique_ptr<WindowDecoder>> {
            fetchControlled = fetch.cancelled && fetch.cancelled();
            return toolkitError(QStringLiteral("kein Modell"));
        });
    // The load takes the fetch control the engine handed over, so another choice stops the fetch.
    transcriber.setFetchControl({ {}, [] { return true; } });
    const Status failed = transcriber.start(ParakeetModel::tdtV2, {}, {}, {});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message, QStringLiteral("kein Modell"));
    EXPECT_TRUE(fetchControlled);
    EXPECT_FALSE(transcriber.stream(std::vector<float>(8000)));
}

// Word pieces of the model become words at the start of their first piece; the weakest piece
// sets the word's confidence.
TEST(SherpaOfflineDecoder, TokensBecomeTimedWords)
{
    const std::vector<QString> tokens { QStringLiteral("▁Gu"), QStringLiteral("ten"), QStringLiteral("▁Mor"),
        QStringLiteral("gen"), QStringLiteral(".") };
    const std::vector<float> starts { 0.24f, 0.40f, 0.72f, 0.88f, 1.04f };
    const std::vector<float> logs { std::log(0.99f), std::log(0.6f), std::log(0.95f), std::log(0.9f), 0.0f };
    const auto words = wordsOfTokens(tokens, starts, logs, 2.0);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, QStringLiteral("Guten"));
    EXPECT_NEAR(words[0].start, 0.24, 1e-6);
    EXPECT_NEAR(words[0].end, 0.72, 1e-6);
    EXPECT_NEAR(words[0].confidence, 0.6, 1e-5);
    EXPECT_EQ(words[1].text, QStringLiteral("Morgen."));
    EXPECT_NEAR(words[1].confidence, 0.9, 1e-5);
    EXPECT_NEAR(words[1].end, 2.0, 1e-6);

    // No times, no scores: spread over the audio, fully confident.
    const auto untimed = wordsOfTokens({ QStringLiteral("▁a"), QStringLiteral("▁b") }, {}, {}, 2.0);
    ASSERT_EQ(untimed.size(), 2u);
    EXPECT_NEAR(untimed[1].start, 1.0, 1e-9);
    EXPECT_EQ(untimed[1].confidence, 1.0);
    EXPECT_TRUE(wordsOfTokens({}, {}, {}, 1.0).empty());
}

// The library itself prints back the configuration it read from our struct: every field, the
// last ones of release 2.0.3 included, lies where it looks. In a child process, because a
// configuration it rejects in another way may end the process.
TEST(SherpaOfflineDecoder, TheLibraryReadsTheConfigurationWhereItIsWritten)
{
    const QString folder
        = QFileInfo(QStringLiteral(MIROVANE_BINARY)).absolutePath() + QStringLiteral("/speech-toolkit");
    if (!QFileInfo::exists(folder + QStringLiteral("/libsherpa-onnx-c-api.so")))
        GTEST_SKIP() << "the sherpa-onnx library is not beside the binary";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const SherpaOpening opening = openSherpaLibrary(
                folder, LinuxSpeechToolkit::sherpaSha256, LinuxSpeechToolkit::onnxRuntimeSha256);
            if (!opening.library)
                std::_Exit(3);
            SherpaOnnxOfflineRecognizerConfig config {};
            config.feat_config.sample_rate = 16000;
            config.feat_config.feature_dim = 128;
            config.model_config.transducer.encoder = "/nowhere/encoder.int8.onnx";
            config.model_config.transducer.decoder = "/nowhere/decoder.int8.onnx";
            config.model_config.transducer.joiner = "/nowhere/joiner.int8.onnx";
            config.model_config.tokens = "/nowhere/tokens.txt";
            config.model_config.num_threads = 2;
            config.model_config.debug = 1;
            config.model_config.provider = "cpu";
            config.model_config.model_type = "nemo_transducer";
            config.model_config.cohere_transcribe.language = "xx";
            config.decoding_method = "greedy_search";
            config.max_active_paths = 4;
            config.blank_penalty = 0.25f;
            config.hr.lexicon = "/nowhere/lexicon";
            config.ctc_fst_decoder_config.graph = "/nowhere/graph";
            config.ctc_fst_decoder_config.max_active = 1234;
            // The missing graph makes it refuse the configuration and return nothing.
            std::_Exit(opening.library->createOffline(&config) ? 4 : 0);
        },
        testing::ExitedWithCode(0),
        "cohere_transcribe=OfflineCohereTranscribeModelConfig\\(encoder=\"\", decoder=\"\", language=\"xx\".*"
        "tokens=\"/nowhere/tokens.txt\", num_threads=2, debug=True, provider=\"cpu\", "
        "model_type=\"nemo_transducer\".*graph=\"/nowhere/graph\", max_active=1234.*max_active_paths=4.*"
        "blank_penalty=0.25.*lexicon=\"/nowhere/lexicon\"");
}
