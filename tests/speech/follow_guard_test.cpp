#include "speech/follow_guard.h"

#include <gtest/gtest.h>

using namespace mirovane;

namespace {

// The read passage of Debian's librivox recording: "an ill" stands 19 words after "leisure".
const QString kPassage = QStringLiteral(
    "And mister John Dashwood had then leisure to consider how much there might be prudently in his power to do "
    "for them. He was not an ill disposed young man.");
const QString kHeard = QStringLiteral("and mister john dashwood had then");

qsizetype indexOf(const SpeechFollower& follower, const QString& word)
{
    for (qsizetype i = 0; i < follower.words().size(); ++i) {
        if (follower.words().at(i).value == word)
            return i;
    }
    return -1;
}

// Transcripts as a recognizer grows them, one word more each time.
void readUpTo(FollowGuard& guard, SpeechFollower& follower, const QString& heard)
{
    const QStringList words = heard.split(QLatin1Char(' '));
    for (qsizetype n = 1; n <= words.size(); ++n)
        guard.follow(follower, words.mid(0, n).join(QLatin1Char(' ')));
}

class FollowGuardTest : public ::testing::Test {
protected:
    FollowGuardTest()
    {
        readUpTo(guard, follower, kHeard);
        EXPECT_EQ(follower.cursor(), indexOf(follower, QStringLiteral("leisure")));
    }

    SpeechFollower follower { kPassage, {}, true };
    FollowGuard guard;
};

TEST_F(FollowGuardTest, AnUnconfirmedFarJumpIsNotTaken)
{
    // The bare follower would go to "disposed", twenty words ahead of the speaker.
    SpeechFollower bare = follower;
    bare.follow(kHeard + QStringLiteral(" an ill"));
    EXPECT_EQ(bare.cursor(), indexOf(follower, QStringLiteral("disposed")));

    const SpeechFollower before = follower;
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" an ill")));
    EXPECT_EQ(guard.held(), indexOf(follower, QStringLiteral("disposed")));
    EXPECT_EQ(follower.cursor(), before.cursor());
    EXPECT_EQ(follower.previousTranscript(), before.previousTranscript());
    EXPECT_EQ(follower.previousSpoken(), before.previousSpoken());

    // The recognizer thinks better of it; the next word spoken is followed from where the speaker is.
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" only")));
    const auto range = guard.follow(follower, kHeard + QStringLiteral(" leisure"));
    ASSERT_TRUE(range);
    EXPECT_EQ(follower.cursor(), indexOf(follower, QStringLiteral("leisure")) + 1);
    EXPECT_EQ(*range, follower.words().at(indexOf(follower, QStringLiteral("leisure"))).range);
    EXPECT_FALSE(guard.held());
}

TEST_F(FollowGuardTest, AHeldJumpIsTakenOnceATranscriptEndsInALongRunUpToIt)
{
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" an ill")));
    const auto range = guard.follow(follower, kHeard + QStringLiteral(" an ill disposed young"));
    ASSERT_TRUE(range);
    EXPECT_EQ(follower.cursor(), indexOf(follower, QStringLiteral("young")) + 1);
    EXPECT_EQ(*range, follower.words().at(indexOf(follower, QStringLiteral("young"))).range);
    EXPECT_FALSE(guard.held());
}

TEST_F(FollowGuardTest, AContinuationMustItselfEndInARunOfScriptWords)
{
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" an ill")));
    // Two words just after the held place, but heard after "then" again: a second guess.
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" young man")));
    EXPECT_EQ(guard.held(), indexOf(follower, QStringLiteral("man")) + 1);
    EXPECT_EQ(follower.cursor(), indexOf(follower, QStringLiteral("leisure")));
}

TEST_F(FollowGuardTest, TheSameTranscriptAgainConfirmsNothing)
{
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" an ill")));
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" an ill")));
    EXPECT_EQ(follower.cursor(), indexOf(follower, QStringLiteral("leisure")));
}

TEST_F(FollowGuardTest, ALandingFarBeyondTheHeldPlaceIsHeldInstead)
{
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" might be")));
    EXPECT_EQ(guard.held(), indexOf(follower, QStringLiteral("prudently")));
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" an ill")));
    EXPECT_EQ(guard.held(), indexOf(follower, QStringLiteral("disposed")));
    EXPECT_EQ(follower.cursor(), indexOf(follower, QStringLiteral("leisure")));
}

TEST_F(FollowGuardTest, ASeekForgetsTheHeldJump)
{
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" an ill")));
    guard.reset();
    EXPECT_FALSE(guard.held());
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" an ill disposed")));
    EXPECT_EQ(follower.cursor(), indexOf(follower, QStringLiteral("leisure")));
}

struct StepCase {
    const char* name;
    FollowGuard::Rules rules;
    QString transcript;
    bool taken;
};

class FollowGuardSteps : public ::testing::TestWithParam<StepCase> { };

TEST_P(FollowGuardSteps, ShortStepsAndLongRunsPassAtOnce)
{
    SpeechFollower follower(kPassage, {}, true);
    FollowGuard guard(GetParam().rules);
    readUpTo(guard, follower, kHeard);
    const qsizetype before = follower.cursor();
    const bool moved = guard.follow(follower, GetParam().transcript).has_value();
    EXPECT_EQ(moved, GetParam().taken);
    EXPECT_EQ(follower.cursor() > before, GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Steps, FollowGuardSteps,
    ::testing::Values(StepCase { "OneWord", {}, kHeard + QStringLiteral(" leisure"), true },
        StepCase { "FourWords", {}, QStringLiteral("leisure to consider how"), true },
        StepCase { "FiveWordsInARow", {}, QStringLiteral("leisure to consider how much"), true },
        StepCase { "FiveWordsEndingInAShortRun", {}, QStringLiteral("leisure to the how much"), false },
        StepCase { "FarWithAShortRun", {}, kHeard + QStringLiteral(" an ill"), false },
        StepCase { "FarWithTheRunTheRulesAskFor", { 4, 2 }, kHeard + QStringLiteral(" an ill"), true },
        StepCase { "AnyJumpWhenOff", { 0 }, kHeard + QStringLiteral(" an ill"), true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

class FollowGuardTimed : public ::testing::Test {
protected:
    FollowGuardTimed()
    {
        for (const QString& heard : { QStringLiteral("and mister"), QStringLiteral("and mister john dashwood"),
                 QStringLiteral("and mister john dashwood had then") })
            guard.follow(follower, heard, 10.0);
    }

    FollowGuard guard;
    SpeechFollower follower { kPassage, {}, true };
};

TEST_F(FollowGuardTimed, AJumpAsFarAsTheSpeakerCanHaveReadMeanwhileNeedsOnlyAShortRun)
{
    // Twenty-one words ahead: in two seconds at most nine.
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" an ill"), 12.0));
    EXPECT_EQ(follower.cursor(), indexOf(follower, QStringLiteral("leisure")));
    // Eight seconds without a move: the follower has stalled behind the speaker.
    EXPECT_TRUE(guard.follow(follower, kHeard + QStringLiteral(" an ill"), 18.0));
    EXPECT_EQ(follower.cursor(), indexOf(follower, QStringLiteral("disposed")));
}

TEST_F(FollowGuardTimed, TheTimeCountsFromTheLastMove)
{
    EXPECT_TRUE(guard.follow(follower, kHeard + QStringLiteral(" leisure"), 17.0));
    EXPECT_FALSE(guard.follow(follower, kHeard + QStringLiteral(" leisure an ill"), 18.0));
}

TEST_F(FollowGuardTimed, AJumpBackIsHeldUntilItGoesOnFromThere)
{
    readUpTo(guard, follower, QStringLiteral("leisure to consider how much there might be prudently in his power"));
    const qsizetype before = follower.cursor();
    ASSERT_EQ(before, indexOf(follower, QStringLiteral("power")) + 1);
    // The speaker starts the sentence again; three words are all the follower needs to go back.
    SpeechFollower bare = follower;
    bare.follow(QStringLiteral("consider how much"));
    EXPECT_EQ(bare.cursor(), indexOf(follower, QStringLiteral("there")));
    EXPECT_FALSE(guard.follow(follower, QStringLiteral("consider how much"), 12.0));
    EXPECT_EQ(follower.cursor(), before);
    EXPECT_TRUE(guard.follow(follower, QStringLiteral("consider how much there"), 12.5));
    EXPECT_EQ(follower.cursor(), indexOf(follower, QStringLiteral("might")));
}

} // namespace

namespace {

// Scripts that repeat themselves: sentences opening alike, a refrain, a closing sentence equal to
// the opening, all within the follower's reach.
const QString kIdeas = QStringLiteral(
    "These are the ideas that carry our work. The first big idea is to keep the plan simple. The second big idea "
    "is to keep the team small. These are the ideas that carry our work.");
const QString kHarbour = QStringLiteral(
    "Down by the harbour the boats come home. Row the boat and sing the song, the sea is wide. The fishermen count "
    "the silver fish. Row the boat and sing the song, the sea is wide. Down by the harbour the boats come home.");

// One utterance: heard word for word from the script word `from` on, as a recognizer grows its
// hypothesis, perhaps followed by a last transcript that revises its earlier words.
struct Utterance {
    int from;
    QString heard;
    QString revised = {};
};

struct RepeatCase {
    const char* name;
    QString script;
    QList<Utterance> utterances;
    int end; // where the cursor stands at last
};

class FollowGuardRepeats : public ::testing::TestWithParam<RepeatCase> { };

TEST_P(FollowGuardRepeats, TheCursorNeverPassesTheSpeakerNorGoesBack)
{
    const RepeatCase& c = GetParam();
    SpeechFollower follower(c.script, {}, true);
    FollowGuard guard;
    double seconds = 0;
    qsizetype previous = 0;
    const auto hear = [&](const QString& transcript, qsizetype spoken) {
        guard.follow(follower, transcript, seconds);
        EXPECT_LE(follower.cursor(), spoken) << transcript.toStdString();
        EXPECT_GE(follower.cursor(), previous) << transcript.toStdString();
        previous = follower.cursor();
    };
    for (const Utterance& utterance : c.utterances) {
        const QStringList words = utterance.heard.split(QLatin1Char(' '));
        for (qsizetype n = 1; n <= words.size(); ++n) {
            seconds += 0.4;
            hear(words.mid(0, n).join(QLatin1Char(' ')), utterance.from + n);
        }
        if (!utterance.revised.isEmpty()) {
            seconds += 0.4;
            hear(utterance.revised, utterance.from + words.size());
        }
        seconds += 0.6;
    }
    EXPECT_EQ(follower.cursor(), c.end);
}

INSTANTIATE_TEST_SUITE_P(Repeats, FollowGuardRepeats,
    ::testing::Values(
        // "first" heard as "second": the later sentence's opening is all the recognizer gives for a
        // while, and the words it shares with the sentence being read count for nothing.
        RepeatCase { "AMisheardOpeningWord", kIdeas,
            { { 0, QStringLiteral("these are the ideas that carry our work") },
                { 8, QStringLiteral("the second big idea is to keep the plan simple") } },
            18 },
        RepeatCase { "ARevisedOpening", kIdeas,
            { { 0, QStringLiteral("these are the ideas that carry our work"),
                QStringLiteral("this are the ideas that carry our work") } },
            8 },
        RepeatCase { "ARevisedSentenceThatOpensLikeTheNext", kIdeas,
            { { 0, QStringLiteral("these are the ideas that carry our work") },
                { 8, QStringLiteral("the first big idea is to keep the plan simple"),
                    QStringLiteral("a first big idea is to keep the") } },
            18 },
        RepeatCase { "ARevisedRefrain", kHarbour,
            { { 0, QStringLiteral("down by the harbour the boats come home") },
                { 8, QStringLiteral("row the boat and sing the song the sea is wide"),
                    QStringLiteral("so the boat and sing the song the sea is wide") } },
            19 },
        RepeatCase { "TheSecondRefrain", kHarbour,
            { { 0, QStringLiteral("down by the harbour the boats come home") },
                { 8, QStringLiteral("row the boat and sing the song the sea is wide") },
                { 19, QStringLiteral("the fishermen count the silver fish") },
                { 25, QStringLiteral("row the boat and sing the song the sea is wide"),
                    QStringLiteral("so the boat and sing the song the sea is wide") } },
            36 },
        RepeatCase { "ARevisedClosingSentenceEqualToTheOpening", kHarbour,
            { { 0, QStringLiteral("down by the harbour the boats come home") },
                { 8, QStringLiteral("row the boat and sing the song the sea is wide") },
                { 19, QStringLiteral("the fishermen count the silver fish") },
                { 25, QStringLiteral("row the boat and sing the song the sea is wide") },
                { 36, QStringLiteral("down by the harbour the boats come home"),
                    QStringLiteral("now by the harbour the boats come") } },
            44 },
        // A presenter who skips a sentence gets there once the words that differ are heard.
        RepeatCase { "ASkippedSentence", kIdeas,
            { { 0, QStringLiteral("these are the ideas that carry our work") },
                { 18, QStringLiteral("the second big idea is to keep the team small") } },
            28 }),
    [](const auto& info) { return std::string(info.param.name); });

// A recognizer revises the closing sentence and takes back its last word: the follower alone
// takes the opening for a presenter who starts again, but the words stand where the speaker is.
TEST(FollowGuardCopies, AJumpBackToAnEqualOpeningIsHeldWhileTheWordsStandAtTheCursor)
{
    SpeechFollower follower(kHarbour, {}, true);
    FollowGuard guard;
    follower.seek(follower.words().at(36).range.location);
    guard.follow(follower, QStringLiteral("down by the harbour the boats come home"), 1.0);
    ASSERT_EQ(follower.cursor(), 44);
    const QString revised = QStringLiteral("now by the harbour the boats come");
    SpeechFollower bare = follower;
    bare.follow(revised);
    ASSERT_EQ(bare.cursor(), 7);
    EXPECT_FALSE(guard.follow(follower, revised, 1.4));
    EXPECT_EQ(follower.cursor(), 44);
}

// After a pause the recognizer's last transcript takes back its last word: the pair it ends in
// was followed already, though a plausible jump would reach its copy in the next sentence.
TEST(FollowGuardCopies, APairTakenBackAfterAPauseStaysWhereItWasFollowed)
{
    SpeechFollower follower(kIdeas, {}, true);
    FollowGuard guard;
    readUpTo(guard, follower, QStringLiteral("these are the ideas that carry our work"));
    readUpTo(guard, follower, QStringLiteral("the first big idea is"));
    ASSERT_EQ(follower.cursor(), 13);
    SpeechFollower bare = follower;
    bare.follow(QStringLiteral("the first big idea"));
    ASSERT_EQ(bare.cursor(), 22);
    EXPECT_FALSE(guard.follow(follower, QStringLiteral("the first big idea"), 2.0));
    EXPECT_EQ(follower.cursor(), 13);
}

// A common pair the follower has just passed is no copy: a presenter who skips ahead to the
// same pair gets there with the run that any far jump needs.
TEST(FollowGuardCopies, ACommonPairJustPassedIsNoCopy)
{
    SpeechFollower follower(QStringLiteral("Put the flour in the bowl and pour the water slowly over it while you "
                                           "stir with a wooden spoon, then leave it in the sun for an hour."),
        {}, true);
    FollowGuard guard;
    readUpTo(guard, follower, QStringLiteral("put the flour in the"));
    ASSERT_EQ(follower.cursor(), 5);
    EXPECT_TRUE(guard.follow(follower, QStringLiteral("then leave it in the"), 0.4));
    EXPECT_EQ(follower.cursor(), 25);
}

} // namespace
