/*
 * Checks when a command phrase counts as spoken in a transcript. The table cases each start with a
 * fresh matcher and look only at how words are compared. The later tests keep one matcher over
 * several calls, because a phrase that has matched is remembered in fired() and is refused from
 * then on.
 */
#include "speech/voice_command_matcher.h"

#include <gtest/gtest.h>

#include <string>

using mirovane::VoiceCommandMatcher;

namespace {

struct MatchCase {
    const char* phrase;
    const char* transcript;
    bool matches;
};

class VoiceCommandMatcherMatches : public testing::TestWithParam<MatchCase> { };

TEST_P(VoiceCommandMatcherMatches, FindsThePhraseInTheTranscript)
{
    VoiceCommandMatcher matcher;
    const MatchCase& c = GetParam();
    EXPECT_EQ(matcher.matches(QString::fromUtf8(c.phrase), QString::fromUtf8(c.transcript)), c.matches)
        << c.phrase << " / " << c.transcript;
    EXPECT_EQ(matcher.fired().size(), c.matches ? 1 : 0);
}

// The phrase has to appear as whole words, next to each other and in order: "los geht" is found in
// "also los geht es", but not in "los es geht" or "geht los". A phrase without any word, such as
// "?!", matches nothing rather than everything.
INSTANTIATE_TEST_SUITE_P(Phrases, VoiceCommandMatcherMatches,
    testing::Values(MatchCase { "", "los geht es", false }, MatchCase { "?!", "los geht es", false },
        MatchCase { "los", "", false }, MatchCase { "los geht", "also los geht es", true },
        MatchCase { "los geht", "los geht", true }, MatchCase { "los geht", "los es geht", false },
        MatchCase { "los geht", "geht los", false }, MatchCase { "los geht es", "los geht", false },
        MatchCase { "Aufnahme starten", "bitte AUFNAHME, starten!", true },
        MatchCase { "Mirovane Aufnahme stoppen", "mirovane aufnahme stoppen jetzt", true },
        // Diacritics count on neither side.
        MatchCase { "Übung läuft", "ubung lauft", true }, MatchCase { "ubung lauft", "Übung läuft", true },
        // An apostrophe splits a word on both sides alike.
        MatchCase { "geht's los", "na geht’s los", true }, MatchCase { "gehts los", "geht's los", false },
        MatchCase { "los", "loslegen", false }),
    [](const auto& info) { return std::to_string(info.index); });

TEST(VoiceCommandMatcher, FiresOnceUntilReplaced)
{
    VoiceCommandMatcher matcher;
    EXPECT_TRUE(matcher.matches(QStringLiteral("Aufnahme starten"), QStringLiteral("Aufnahme starten")));
    // The memory ignores case too, so another spelling of a fired phrase does not fire again
    // although the transcript contains it.
    EXPECT_FALSE(matcher.matches(QStringLiteral("aufnahme STARTEN"), QStringLiteral("Aufnahme starten und los")));
    EXPECT_TRUE(matcher.matches(QStringLiteral("los"), QStringLiteral("Aufnahme starten und los")));
    // Phrases are remembered in lower case, not as they were passed in.
    EXPECT_EQ(matcher.fired(), QSet<QString>({ "aufnahme starten", "los" }));
    // Assigning a new matcher empties the memory, so the same phrase can fire again.
    matcher = VoiceCommandMatcher();
    EXPECT_TRUE(matcher.matches(QStringLiteral("Aufnahme starten"), QStringLiteral("Aufnahme starten und los")));
}

TEST(VoiceCommandMatcher, ANonMatchRecordsNothing)
{
    VoiceCommandMatcher matcher;
    // A miss must not use the phrase up, since the word may come in a later transcript.
    EXPECT_FALSE(matcher.matches(QStringLiteral("los"), QStringLiteral("noch nicht")));
    EXPECT_TRUE(matcher.fired().isEmpty());
    EXPECT_TRUE(matcher.matches(QStringLiteral("los"), QStringLiteral("jetzt los")));
}

} // namespace
