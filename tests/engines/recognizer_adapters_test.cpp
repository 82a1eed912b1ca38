/*
 * Checks the adapters between the speech engine and the models one at a time, without the engine
 * around them. The tests build an adapter on a fake toolkit, call it directly and read from the
 * toolkit's log which models, sizes, languages and samples were passed on. Callbacks that an
 * adapter handed over are fetched back from the toolkit and called by hand, which plays the part
 * of a model that reports text.
 */
#include "engines/batch_recognizers.h"
#include "engines/streaming_recognizers.h"
#include "fakes/fake_speech_toolkit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mirovane;
using platform::DecodeLanguage;
using test::FakeSpeechToolkit;

namespace {

struct Partials {
    std::vector<std::pair<QString, bool>> seen;
    // The callback holds a pointer to this object, so Partials must outlive the recognizer; the
    // tests declare it first, as locals are destroyed in reverse order.
    StreamingSpeechRecognizer::Partial callback()
    {
        return [this](const QString& text, bool final) { seen.emplace_back(text, final); };
    }
};

struct ChunkCase {
    int chosen;
    int english;
    int endOfUtterance;
};

class ChunkMapping : public ::testing::TestWithParam<ChunkCase> { };

TEST_P(ChunkMapping, MapsTheChosenSizeToTheModels)
{
    const ChunkCase c = GetParam();
    EXPECT_EQ(NemotronEnglishRecognizer::modelChunkMs(c.chosen), c.english);
    EXPECT_EQ(ParakeetEouRecognizer::modelChunkMs(c.chosen), c.endOfUtterance);
}

// In these cases the English model keeps 560, 1120 and 2240 ms and takes 1120 for the rest; the
// end-of-utterance model keeps 160, 320 and 1280 and takes 320 for the rest. So 1280 counts for
// one of them and 640 for neither.
INSTANTIATE_TEST_SUITE_P(Sizes, ChunkMapping,
    ::testing::Values(ChunkCase { 0, 1120, 320 }, ChunkCase { 1120, 1120, 320 }, ChunkCase { 1000, 1120, 320 },
        ChunkCase { 560, 560, 320 }, ChunkCase { 2240, 2240, 320 }, ChunkCase { 320, 1120, 320 },
        ChunkCase { 640, 1120, 320 }, ChunkCase { 160, 1120, 160 }, ChunkCase { 1280, 1120, 1280 }));

TEST(RecognizerAdapters, EndOfUtteranceRecognizerDebouncesFor1280Ms)
{
    FakeSpeechToolkit toolkit;
    Partials partials;
    // The options go to the toolkit in the constructor already; prepare is not called here.
    ParakeetEouRecognizer recognizer(toolkit, 160, partials.callback());
    ASSERT_EQ(toolkit.log().options.size(), 1u);
    EXPECT_EQ(toolkit.log().options.front().chunkMs, 160);
    EXPECT_EQ(toolkit.log().options.front().endOfUtteranceDebounceMs, 1280);
}

TEST(RecognizerAdapters, MultilingualFetchesByLocaleAndChunk)
{
    // A size of 0 becomes 560 here, where the English model takes 1120.
    for (const auto& [chosen, passed] :
        std::vector<std::pair<int, int>> { { 0, 560 }, { 1120, 1120 }, { 2240, 2240 } }) {
        FakeSpeechToolkit toolkit;
        Partials partials;
        NemotronMultilingualRecognizer recognizer(toolkit, partials.callback());
        ASSERT_FALSE(recognizer.prepare(QStringLiteral("de-DE"), chosen));
        EXPECT_EQ(toolkit.log().loads, (std::vector<std::pair<QString, int>> { { QStringLiteral("de-DE"), passed } }));
        EXPECT_EQ(toolkit.log().languages, (std::vector<QString> { QStringLiteral("de-DE") }));
        // The model's text comes in without a final flag and is passed on as not final.
        toolkit.lastPartial()(QStringLiteral("hallo"));
        EXPECT_EQ(partials.seen, (std::vector<std::pair<QString, bool>> { { QStringLiteral("hallo"), false } }));
    }
}

TEST(RecognizerAdapters, MultilingualVocabularyKeepsOrderAndDuplicates)
{
    FakeSpeechToolkit toolkit;
    Partials partials;
    NemotronMultilingualRecognizer recognizer(toolkit, partials.callback());
    recognizer.setVocabulary({ QStringLiteral("Kapitel"), QStringLiteral("Demo"), QStringLiteral("Kapitel") });
    // An empty list is passed on like a filled one and not swallowed.
    recognizer.setVocabulary({});
    EXPECT_EQ(toolkit.log().vocabularies,
        (std::vector<QStringList> {
            { QStringLiteral("Kapitel"), QStringLiteral("Demo"), QStringLiteral("Kapitel") }, {} }));
}

TEST(RecognizerAdapters, SlidingWindowHintsOnlyKnownLanguages)
{
    FakeSpeechToolkit toolkit;
    const auto german = SlidingWindowRecognizer::config(toolkit, QStringLiteral("de-DE"));
    EXPECT_EQ(german.language, QStringLiteral("de"));
    EXPECT_EQ(german.chunkSeconds, 3.0);
    EXPECT_EQ(german.hypothesisChunkSeconds, 0.5);
    EXPECT_EQ(german.leftContextSeconds, 4.0);
    EXPECT_EQ(german.rightContextSeconds, 0.3);
    EXPECT_EQ(german.minContextForConfirmationSeconds, 3.0);
    EXPECT_EQ(german.confirmationThreshold, 0.85);
    // A language the toolkit does not know leaves the hint empty instead of guessing one.
    EXPECT_TRUE(SlidingWindowRecognizer::config(toolkit, QStringLiteral("xx-YY")).language.isEmpty());
}

TEST(RecognizerAdapters, SlidingWindowPassesUpdatesWithTextUntilShutdown)
{
    FakeSpeechToolkit toolkit;
    Partials partials;
    SlidingWindowRecognizer recognizer(toolkit, platform::ParakeetModel::tdtV2, partials.callback());
    // Shutting down and feeding before prepare do nothing and report no error.
    recognizer.shutdown();
    EXPECT_FALSE(recognizer.feed(std::vector<float>(16)));
    EXPECT_TRUE(toolkit.log().streamed.empty());
    ASSERT_FALSE(recognizer.prepare(QStringLiteral("xx-YY"), 0));
    const auto updates = toolkit.lastUpdates();
    // An update without text is dropped even when its flag is set.
    updates({ QString(), true });
    updates({ QStringLiteral("guten"), false });
    updates({ QStringLiteral("guten tag"), true });
    EXPECT_EQ(recognizer.finishSegment().value(), QString());
    recognizer.shutdown();
    recognizer.shutdown();
    updates({ QStringLiteral("zu spät"), true });
    EXPECT_EQ(partials.seen,
        (std::vector<std::pair<QString, bool>> {
            { QStringLiteral("guten"), false }, { QStringLiteral("guten tag"), true } }));
    // Of the three calls to shutdown, just the first one after prepare has a window to cancel.
    EXPECT_EQ(toolkit.log().cancels, 1);
}

TEST(RecognizerAdapters, AFailedWindowStartFeedsNothing)
{
    FakeSpeechToolkit toolkit;
    toolkit.loadFailure = Error { QStringLiteral("Mirovane"), 0, QStringLiteral("nein") };
    Partials partials;
    SlidingWindowRecognizer recognizer(toolkit, platform::ParakeetModel::tdtV3, partials.callback());
    EXPECT_TRUE(recognizer.prepare(QStringLiteral("de-DE"), 0));
    // A failed start leaves no window behind, so feeding does nothing and does not report a second
    // error.
    EXPECT_FALSE(recognizer.feed(std::vector<float>(16)));
    EXPECT_TRUE(toolkit.log().streamed.empty());
}

struct LanguageCase {
    const char* locale;
    DecodeLanguage language;
};

class BatchLanguage : public ::testing::TestWithParam<LanguageCase> { };

TEST_P(BatchLanguage, FollowsTheCaseSensitivePrefix)
{
    EXPECT_EQ(decodeLanguage(QString::fromUtf8(GetParam().locale)), GetParam().language);
}

// A locale that does not start with a lower-case de is decoded as English, the empty one and
// French included.
INSTANTIATE_TEST_SUITE_P(Locales, BatchLanguage,
    ::testing::Values(LanguageCase { "de-AT", DecodeLanguage::german }, LanguageCase { "de", DecodeLanguage::german },
        LanguageCase { "en-US", DecodeLanguage::english }, LanguageCase { "fr-FR", DecodeLanguage::english },
        LanguageCase { "DE-de", DecodeLanguage::english }, LanguageCase { "", DecodeLanguage::english }));

TEST(RecognizerAdapters, BatchBeforePrepareGivesEmptyText)
{
    FakeSpeechToolkit toolkit;
    ParakeetBatchRecognizer parakeet(toolkit);
    CohereRecognizer cohere(toolkit);
    // Without a model the call still succeeds, with an empty text, and the toolkit is not asked.
    EXPECT_EQ(parakeet.transcribe(std::vector<float>(100), QStringLiteral("de-DE")).value(), QString());
    EXPECT_EQ(cohere.transcribe(std::vector<float>(100), QStringLiteral("de-DE")).value(), QString());
    EXPECT_TRUE(toolkit.log().transcribed.empty());
    // At 16 kHz these are 8 s and 20 s.
    EXPECT_EQ(parakeet.historyLimit(), 128000);
    EXPECT_EQ(cohere.historyLimit(), 320000);
}

TEST(RecognizerAdapters, CohereDownloadsOnlyWhenAFileIsMissing)
{
    QTemporaryDir models;
    const QString folder = models.filePath(QStringLiteral("cohere-transcribe/q8"));
    ASSERT_TRUE(QDir().mkpath(folder));
    FakeSpeechToolkit toolkit;
    toolkit.cohereModels = models.path();
    // Two of the entries exist and vocab.json does not yet, so the first prepare has to download.
    for (const QString& name :
        { QStringLiteral("cohere_encoder.mlmodelc"), QStringLiteral("cohere_decoder_cache_external_v2.mlmodelc") })
        ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(name)));
    CohereRecognizer first(toolkit);
    ASSERT_FALSE(first.prepare(QStringLiteral("de-DE")));
    // The download gets the root of the models, the load the q8 folder below it.
    EXPECT_EQ(toolkit.log().downloads, (std::vector<QString> { models.path() }));
    EXPECT_EQ(toolkit.log().cohereLoads, (std::vector<QString> { folder }));

    QFile vocab(QDir(folder).filePath(QStringLiteral("vocab.json")));
    ASSERT_TRUE(vocab.open(QIODevice::WriteOnly));
    // An empty file is enough: its presence counts, not its content.
    vocab.close();
    CohereRecognizer second(toolkit);
    ASSERT_FALSE(second.prepare(QStringLiteral("de-DE")));
    // Still the one download of the first recognizer.
    EXPECT_EQ(toolkit.log().downloads.size(), 1u);
    // The language of prepare holds, whatever transcribe is told.
    ASSERT_TRUE(second.transcribe(std::vector<float>(10), QStringLiteral("en-US")).ok());
    EXPECT_EQ(toolkit.log().transcribeLanguages.back(), DecodeLanguage::german);
}

TEST(RecognizerAdapters, CohereTakesTheLanguageEvenWhenLoadingFails)
{
    FakeSpeechToolkit toolkit;
    CohereRecognizer recognizer(toolkit);
    // No model folder is set, so loading fails, but the language is taken over all the same.
    EXPECT_TRUE(recognizer.prepare(QStringLiteral("en-GB")));
    EXPECT_EQ(recognizer.language(), DecodeLanguage::english);
}

} // namespace
