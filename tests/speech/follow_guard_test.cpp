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
