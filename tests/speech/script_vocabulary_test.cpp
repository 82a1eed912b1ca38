#include "speech/script_vocabulary.h"

#include <gtest/gtest.h>

#include <string>

using mirovane::ScriptVocabulary;
using mirovane::TextRange;

namespace {

QStringList terms(const char* text, qsizetype from = 0, int limit = 300, const QList<TextRange>& excluding = {})
{
    return ScriptVocabulary::terms(QString::fromUtf8(text), excluding, from, limit);
}

struct TermCase {
    const char* text;
    QStringList expected;
};

class ScriptVocabularyTerms : public testing::TestWithParam<TermCase> { };

TEST_P(ScriptVocabularyTerms, PicksDistinctiveWords)
{
    EXPECT_EQ(terms(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Words, ScriptVocabularyTerms,
    testing::Values(
        // More than six letters; digits do not count as letters.
        TermCase { "kamera kameras", { "kameras" } }, TermCase { "abcdef1", { "abcdef1" } },
        // Two letters and a digit make a product code; one letter or none do not.
        TermCase { "XR5 x25 2026 ab3", { "XR5", "ab3" } },
        // A capital after the first character marks an acronym or a name.
        TermCase { "ARD McKay Haus iPad", { "ARD", "McKay", "iPad" } },
        // One term per word regardless of case, written as first met.
        TermCase { "Mirovane mirovane MIROVANE", { "Mirovane" } },
        TermCase { "Begrüßung BEGRÜSSUNG Grüße", { "Begrüßung", "BEGRÜSSUNG" } },
        // Words are the tokenizer's: punctuation splits them.
        TermCase { "Tele-Prompter Gesellschaft’s", { "Prompter", "Gesellschaft" } },
        // Letters are characters: a decomposed umlaut splits the word at the mark.
        TermCase { "Übergröße", { "Übergröße" } }, TermCase { "Sprachsteuerung", { "Sprachsteuerung" } },
        TermCase { "ΑΘΗΝΑ Πειραιάς", { "ΑΘΗΝΑ", "Πειραιάς" } }, TermCase { "", {} }),
    [](const auto& info) { return std::to_string(info.index); });

TEST(ScriptVocabulary, RestOfTheTextComesFirst)
{
    const char* text = "Anfangswort Mittelwort Schlusswort";
    EXPECT_EQ(terms(text, 12), QStringList({ "Mittelwort", "Schlusswort", "Anfangswort" }));
    EXPECT_EQ(terms(text, 13), QStringList({ "Schlusswort", "Anfangswort", "Mittelwort" }));
    EXPECT_EQ(terms(text, 12, 2), QStringList({ "Mittelwort", "Schlusswort" }));
    EXPECT_EQ(terms(text, 30, 2), QStringList({ "Anfangswort", "Mittelwort" }));
    EXPECT_EQ(terms(text, -4, 1), QStringList({ "Anfangswort" }));
    EXPECT_EQ(terms(text, 1000), QStringList({ "Anfangswort", "Mittelwort", "Schlusswort" }));
}

TEST(ScriptVocabulary, FirstOccurrenceInWalkOrderKeepsItsCase)
{
    EXPECT_EQ(terms("Beispiel BEISPIEL", 9), QStringList({ "BEISPIEL" }));
}

TEST(ScriptVocabulary, ExcludedHeadingsGiveNoTerms)
{
    // "# Einleitung\nWillkommen": the heading's title spans 2 to 12.
    EXPECT_EQ(terms("# Einleitung\nWillkommen", 0, 300, { { 2, 10 } }), QStringList({ "Willkommen" }));
    EXPECT_EQ(terms("# Einleitung\nWillkommen", 0, 300, { { 12, 1 } }), QStringList({ "Einleitung", "Willkommen" }));
}

TEST(ScriptVocabulary, NoLimitNoTerms)
{
    EXPECT_TRUE(terms("Vokabular Wortschatz", 0, 0).isEmpty());
    EXPECT_TRUE(terms("Vokabular Wortschatz", 0, -3).isEmpty());
}

} // namespace
