#include "app/speech_scroll_plan.h"

#include <gtest/gtest.h>

using namespace mirovane;
using Line = SpeechScrollPlan::Line;
using Word = SpeechFollower::Word;

namespace {

// Words of three letters separated by one blank: word n occupies 4n ... 4n + 2.
QList<Word> words(int count, int firstIndex = 0)
{
    QList<Word> result;
    for (int n = firstIndex; n < firstIndex + count; ++n)
        result.append(Word { QStringLiteral("w%1").arg(n), TextRange { 4 * n, 3 } });
    return result;
}

// Lines of ten words each, 40 characters and 60 points apart.
QList<Line> lines(int count)
{
    QList<Line> result;
    for (int n = 0; n < count; ++n)
        result.append(Line { TextRange { 40 * n, 40 }, 100.0 + 60.0 * n });
    return result;
}

TextRange spokenWord(int n)
{
    return TextRange { 4 * n + 1, 2 };
}

} // namespace

TEST(SpeechScrollPlan, NothingToPlace)
{
    EXPECT_FALSE(SpeechScrollPlan::target({}, words(10), spokenWord(0), 0, 0.5));
    EXPECT_FALSE(SpeechScrollPlan::target(lines(1), {}, spokenWord(0), 0, 0.5));
    // A location in the blank between two words, or beyond them (a heading the words exclude).
    EXPECT_FALSE(SpeechScrollPlan::target(lines(3), words(30), TextRange { 3, 1 }, 0, 0.5));
    EXPECT_FALSE(SpeechScrollPlan::target(lines(3), words(10), spokenWord(15), 0, 0.5));
    // A word outside every laid-out line.
    EXPECT_FALSE(SpeechScrollPlan::target(lines(1), words(20), spokenWord(12), 0, 0.5));
}

TEST(SpeechScrollPlan, FractionOfTheLineFollowsTheWords)
{
    struct Case {
        int word;
        int lead;
        double scrollStart;
        double expected;
    };
    const Case cases[] = {
        { 4, 0, 0.5, 100.0 }, // fifth word of ten at start 0.5: the line has not moved yet
        { 6, 0, 0.5, 100.0 + 24.0 }, // seventh word: f = (0.7 − 0.5) / 0.5 = 0.4
        { 9, 0, 0.5, 160.0 }, // the last word brings the next line fully up
        { 0, 0, 0.0, 106.0 }, // first word with no start share: f = 0.1
        { 4, 2, 0.5, 100.0 + 24.0 }, // two lead words make the fifth word act as the seventh
        { 8, 3, 0.0, 172.0 }, // the lead crosses into the next line: its second word
        { 3, 0, -1.0, 124.0 }, // a negative start counts as 0
        { 8, 0, 5.0, 100.0 }, // a start above 0.9 counts as 0.9: f = (0.9 − 0.9) / 0.1
        { 9, 0, 5.0, 160.0 },
    };
    for (const Case& c : cases) {
        const auto result = SpeechScrollPlan::target(lines(3), words(30), spokenWord(c.word), c.lead, c.scrollStart);
        ASSERT_TRUE(result) << "word " << c.word;
        EXPECT_NEAR(*result, c.expected, 1e-9) << "word " << c.word << " lead " << c.lead;
    }
}

TEST(SpeechScrollPlan, LeadIsClampedToTheWords)
{
    const auto pastTheEnd = SpeechScrollPlan::target(lines(3), words(30), spokenWord(25), 100, 0.0);
    const auto lastWord = SpeechScrollPlan::target(lines(3), words(30), spokenWord(29), 0, 0.0);
    ASSERT_TRUE(pastTheEnd && lastWord);
    EXPECT_EQ(*pastTheEnd, *lastWord);

    const auto beforeTheStart = SpeechScrollPlan::target(lines(3), words(30), spokenWord(2), -10, 0.0);
    ASSERT_TRUE(beforeTheStart);
    EXPECT_NEAR(*beforeTheStart, 106.0, 1e-9);
}

TEST(SpeechScrollPlan, LastLineStaysPut)
{
    for (const int word : { 20, 25, 29 }) {
        const auto result = SpeechScrollPlan::target(lines(3), words(30), spokenWord(word), 0, 0.35);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, 220.0);
    }
}

TEST(SpeechScrollPlan, WordsOnlyCountOnTheirOwnLine)
{
    // The second line holds just two words: its first brings the next line half up.
    QList<Word> sparse = words(10);
    sparse.append(Word { QStringLiteral("a"), TextRange { 41, 3 } });
    sparse.append(Word { QStringLiteral("b"), TextRange { 60, 3 } });
    const auto result = SpeechScrollPlan::target(lines(3), sparse, TextRange { 42, 1 }, 0, 0.0);
    ASSERT_TRUE(result);
    EXPECT_NEAR(*result, 160.0 + 30.0, 1e-9);
}
