/*
 * Pins the table of speech backends: its order, its German texts, the default tier of an id and
 * the grouping by kind. The tests call the catalog's functions directly and keep no state between
 * them, so they can run in any order. Expected ids and texts are literals, so changing one in the
 * catalog means changing it here as well. Lookups by id are exact, and an id that is not listed
 * gives a null entry.
 */
#include "engines/speech_backend_catalog.h"

#include <gtest/gtest.h>

using namespace mirovane;
using SpeechBackendCatalog::Kind;

namespace {

// Keeps the order and any duplicates, so one comparison with a literal list checks content, count
// and order together.
QStringList ids(const std::vector<SpeechBackendCatalog::Entry>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out.append(e.id);
    return out;
}

} // namespace

// Order counts as much as content: swapping two ids fails even though the same eleven are present.
TEST(SpeechBackendCatalog, ListsElevenEntriesInMenuOrder)
{
    const QStringList expected { "apple", "appleClassic", "nemotron", "nemotronEn", "parakeetEou", "parakeetUnified",
        "parakeetV3Stream", "parakeetV2Stream", "parakeetCtc110Stream", "parakeet", "cohere" };
    EXPECT_EQ(ids(SpeechBackendCatalog::entries()), expected);
}

TEST(SpeechBackendCatalog, EntriesCarryTheirTexts)
{
    const auto* apple = SpeechBackendCatalog::entry(QStringLiteral("apple"));
    // Stops the test on a null entry, before the checks below dereference the pointer.
    ASSERT_TRUE(apple);
    EXPECT_EQ(apple->title, QString::fromUtf8("Gerät \u00B7 automatisch"));
    EXPECT_EQ(apple->languages, QStringLiteral("de/en"));
    EXPECT_EQ(apple->note,
        QString::fromUtf8("PocketSphinx auf diesem Gerät, vom Skript gelenkt, für Englisch; andere Sprachen über "
                          "Nemotron mehrsprachig, wenn es schon geladen ist. Nichts zu laden."));
    EXPECT_EQ(SpeechBackendCatalog::entry(QStringLiteral("appleClassic"))->title,
        QString::fromUtf8("Gerät \u00B7 klassisch"));
    EXPECT_EQ(SpeechBackendCatalog::entry(QStringLiteral("appleClassic"))->note,
        QString::fromUtf8("PocketSphinx auf dem Gerät, für Englisch."));

    const auto* v3 = SpeechBackendCatalog::entry(QStringLiteral("parakeetV3Stream"));
    ASSERT_TRUE(v3);
    EXPECT_EQ(v3->languages, QStringLiteral("de/en + 23"));
    EXPECT_EQ(v3->note,
        QString::fromUtf8("Genauestes mehrsprachiges Modell (FLEURS Deutsch 5,0 % laut NVIDIA), als "
                          "Fenster-Streaming über sherpa-onnx. Einmalig etwa 640 MB von Hugging Face (CC-BY-4.0). In "
                          "dieser Ausgabe noch ohne hinterlegte Prüfsummen, daher noch nicht ladbar."));

    const auto* nemotron = SpeechBackendCatalog::entry(QStringLiteral("nemotron"));
    ASSERT_TRUE(nemotron);
    EXPECT_EQ(nemotron->kind, Kind::streaming);
    // The tier table further down expects 1120, the middle of these three, as the default for this
    // id.
    EXPECT_EQ(nemotron->tiers, (std::vector<int> { 560, 1120, 2240 }));
    // Only fragments are matched here, so the rest of the note can be reworded without breaking
    // the test.
    EXPECT_TRUE(nemotron->note.contains(QString::fromUtf8("10,6 % (560) \u00B7 10,0 % (1120)")));
    EXPECT_TRUE(nemotron->note.contains(QString::fromUtf8("650 MB von Hugging Face")));
    // No note promises a recognizer this build does not run.
    for (const auto& e : SpeechBackendCatalog::entries()) {
        // The Kind::apple entries are left out because their notes do name PocketSphinx, as
        // checked above.
        if (e.kind != Kind::apple) {
            // Streaming the id tells which entry failed, since the loop runs the same check for
            // many.
            EXPECT_FALSE(e.note.contains(QStringLiteral("PocketSphinx"))) << e.id.toStdString();
        }
    }
    for (const char* id : { "parakeetEou", "parakeetUnified" })
        EXPECT_TRUE(SpeechBackendCatalog::entry(QString::fromLatin1(id))
                        ->note.contains(QStringLiteral("Unter Linux nicht verfügbar")));

    const auto* cohere = SpeechBackendCatalog::entry(QStringLiteral("cohere"));
    ASSERT_TRUE(cohere);
    EXPECT_EQ(cohere->title, QString::fromUtf8("Cohere Transcribe 03-2026 \u00B7 nicht echtzeitfähig"));
    EXPECT_EQ(cohere->languages, QStringLiteral("de/en + 12"));
    EXPECT_EQ(SpeechBackendCatalog::entry(QStringLiteral("parakeet"))->title,
        QString::fromUtf8("Parakeet TDT v3 \u00B7 Blockmodus"));
}

// One row of the table below: the id to look up, the tier expected for it, and whether the catalog
// has an entry for it.
struct TierCase {
    const char* id;
    int tier;
    bool listed;
};

class DefaultTier : public ::testing::TestWithParam<TierCase> { };

TEST_P(DefaultTier, FollowsThePreferenceOrder)
{
    const TierCase c = GetParam();
    EXPECT_EQ(SpeechBackendCatalog::defaultTier(QString::fromUtf8(c.id)), c.tier);
    // A tier of 0 comes back both for an unknown id and for a listed one without a default tier,
    // so the lookup is checked as well. For example "deepgram" and "apple" both give 0, but only
    // "apple" has an entry.
    EXPECT_EQ(SpeechBackendCatalog::entry(QString::fromUtf8(c.id)) != nullptr, c.listed);
}

// The first three rows are ids without an entry: one that is only storable, the empty one, and
// "Apple", which shows that case matters. The others are listed, with or without a default tier.
INSTANTIATE_TEST_SUITE_P(Ids, DefaultTier,
    ::testing::Values(TierCase { "deepgram", 0, false }, TierCase { "", 0, false }, TierCase { "Apple", 0, false },
        TierCase { "apple", 0, true }, TierCase { "nemotron", 1120, true }, TierCase { "nemotronEn", 1120, true },
        TierCase { "parakeetEou", 320, true }, TierCase { "parakeetUnified", 0, true },
        TierCase { "cohere", 0, true }));

TEST(SpeechBackendCatalog, EntriesOfKindKeepCatalogOrder)
{
    EXPECT_EQ(ids(SpeechBackendCatalog::entries(Kind::window)),
        (QStringList { "parakeetV3Stream", "parakeetV2Stream", "parakeetCtc110Stream" }));
    // Together with the three window entries these sizes make 2 + 4 + 3 + 2 = 11, so each entry of
    // the full list falls under exactly one kind.
    EXPECT_EQ(SpeechBackendCatalog::entries(Kind::apple).size(), 2u);
    EXPECT_EQ(SpeechBackendCatalog::entries(Kind::streaming).size(), 4u);
    EXPECT_EQ(SpeechBackendCatalog::entries(Kind::batch).size(), 2u);
}

TEST(SpeechBackendCatalog, KindRawValuesAreExact)
{
    EXPECT_EQ(SpeechBackendCatalog::kindFromRawValue(QStringLiteral("window")), Kind::window);
    // Raw values match by case, and neither a near miss nor an empty string falls back to some
    // default kind.
    EXPECT_EQ(SpeechBackendCatalog::kindFromRawValue(QStringLiteral("Window")), std::nullopt);
    EXPECT_EQ(SpeechBackendCatalog::kindFromRawValue(QStringLiteral("")), std::nullopt);
    QStringList raw;
    // Going through allKinds() checks the spelling of the raw values and the order of the kinds in
    // one comparison.
    for (Kind k : SpeechBackendCatalog::allKinds())
        raw.append(SpeechBackendCatalog::rawValue(k));
    EXPECT_EQ(raw, (QStringList { "apple", "streaming", "window", "batch" }));
}

TEST(SpeechBackendCatalog, StorableIdsAddTheCloudBackend)
{
    const QStringList stored = SpeechBackendCatalog::storableIds();
    // The eleven listed entries plus "deepgram", which comes last. That id may be stored, yet it
    // has no catalog entry, so code that reads a stored id has to expect a null lookup.
    EXPECT_EQ(stored.size(), 12);
    EXPECT_EQ(stored.last(), QStringLiteral("deepgram"));
    EXPECT_FALSE(SpeechBackendCatalog::entry(QStringLiteral("deepgram")));
}
