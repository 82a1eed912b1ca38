/*
 * Checks how a cursor is moved through a script by the transcripts of a speaker reading it aloud.
 * The script is tokenized into folded words that keep their ranges in the original text; follow
 * compares the end of a transcript with the words near the cursor, returns the range of the last
 * matched word and places the cursor behind it. A follower also remembers the previous transcript,
 * so the order of follow and seek calls matters in these tests. The last group feeds huge and
 * malformed input and checks mainly that cursor and range stay valid.
 */
#include "speech/speech_follower.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <random>
#include <string_view>

using mirovane::SpeechFollower;
using mirovane::TextRange;
using Word = SpeechFollower::Word;
using namespace std::literals;

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Raw UTF-16 code units, including NUL and unpaired surrogates.
QString units(std::u16string_view raw)
{
    // The explicit length keeps code units after a NUL; building from the pointer alone would stop
    // at the first one. Callers therefore pass literals with the sv suffix, which carry their full
    // size.
    return QString(reinterpret_cast<const QChar*>(raw.data()), qsizetype(raw.size()));
}

// ---- Tokenizing ----

struct TokenizeCase {
    // Becomes part of the test's name, so it must be unique within the table and made of letters
    // and digits.
    const char* name;
    QString text;
    // Offsets and lengths in UTF-16 code units; negative, unsorted or overlapping ranges are
    // allowed.
    QList<TextRange> excluding;
    // Each value is folded, while its range points into the unfolded text.
    QList<Word> words;
};

class SpeechFollowerTokenize : public testing::TestWithParam<TokenizeCase> { };

TEST_P(SpeechFollowerTokenize, FindsFoldedWords)
{
    const QList<Word> words = SpeechFollower::tokenize(GetParam().text, GetParam().excluding);
    // Stops here on a different count, because the loop indexes both lists with the same i.
    ASSERT_EQ(words.size(), GetParam().words.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].value, GetParam().words[i].value) << "word " << i;
        EXPECT_EQ(words[i].range, GetParam().words[i].range)
            << "word " << i << " " << words[i].range.toString().toStdString();
    }
}

const QString hello = QStringLiteral("Hallo, Welt!");

// An exclusion drops every word it shares a code unit with: { 0, 3 } removes all of "Hallo", while
// { 5, 2 } covers just the comma and space between the words and removes nothing. Ranges of zero
// or negative length have no effect. Lengths near the maximum check that start plus length is not
// computed in a way that overflows, as 10 + max would. Folding strips the umlaut dots but keeps
// "ß", so "Straße" and "STRASSE" remain different words.
INSTANTIATE_TEST_SUITE_P(Texts, SpeechFollowerTokenize,
    testing::Values(TokenizeCase { "Plain", hello, {}, { { "hallo", { 0, 5 } }, { "welt", { 7, 4 } } } },
        TokenizeCase { "OverlappingExclusion", hello, { { 0, 3 } }, { { "welt", { 7, 4 } } } },
        TokenizeCase { "TouchingExclusion", hello, { { 5, 2 } }, { { "hallo", { 0, 5 } }, { "welt", { 7, 4 } } } },
        TokenizeCase {
            "EmptyExclusionInsideAWord", hello, { { 2, 0 } }, { { "hallo", { 0, 5 } }, { "welt", { 7, 4 } } } },
        TokenizeCase { "UnsortedOverlappingExclusions", hello, { { 8, 10 }, { 9, 1 }, { 1, 1 } }, {} },
        TokenizeCase { "ExclusionsOutsideTheText", hello,
            { { -10, 5 }, { 12, 3 }, { 500, 4 }, { 3, -2 }, { std::numeric_limits<qsizetype>::max() - 1, 5 } },
            { { "hallo", { 0, 5 } }, { "welt", { 7, 4 } } } },
        TokenizeCase { "ExclusionReachingBeyondTheEnd", hello, { { 10, std::numeric_limits<qsizetype>::max() } },
            { { "hallo", { 0, 5 } } } },
        TokenizeCase { "NegativeStartReachingIn", hello, { { -4, 5 } }, { { "welt", { 7, 4 } } } },
        TokenizeCase { "PunctuationSplits", text("E-Mail 3,5 geht’s"), {},
            { { "e", { 0, 1 } }, { "mail", { 2, 4 } }, { "3", { 7, 1 } }, { "5", { 9, 1 } }, { "geht", { 11, 4 } },
                { "s", { 16, 1 } } } },
        TokenizeCase { "GermanFolding", text("Über ÜBER über Straße STRASSE ẞ Ärger"), {},
            { { "uber", { 0, 4 } }, { "uber", { 5, 4 } }, { "uber", { 10, 4 } }, { text("straße"), { 15, 6 } },
                { "strasse", { 22, 7 } }, { text("ß"), { 30, 1 } }, { "arger", { 32, 5 } } } },
        TokenizeCase { "OtherScripts", text("Ångström Crème Ῥόδος Йод 東京 مرحبا İstanbul"), {},
            { { "angstrom", { 0, 8 } }, { "creme", { 9, 5 } }, { text("ροδοσ"), { 15, 5 } }, { text("иод"), { 21, 3 } },
                { text("東京"), { 25, 2 } }, { text("مرحبا"), { 28, 5 } }, { "istanbul", { 34, 8 } } } },
        TokenizeCase { "NumbersOfAnyScript", text("x² ٣٤ Ⅻ 12a"), {},
            { { text("x²"), { 0, 2 } }, { text("٣٤"), { 3, 2 } }, { text("ⅻ"), { 6, 1 } }, { "12a", { 8, 3 } } } },
        // A combining mark is no letter: decomposed text splits where the mark stands.
        TokenizeCase { "CombiningMarkSplits",
            text("U\xcc\x88"
                 "ber"),
            {}, { { "u", { 0, 1 } }, { "ber", { 2, 3 } } } },
        // Offsets count UTF-16 code units: letters beyond the basic plane take two.
        TokenizeCase {
            "AstralLetters", text("𐐀𐐁 🙂 𝐀b"), {}, { { text("𐐨𐐩"), { 0, 4 } }, { text("𝐀b"), { 8, 3 } } } },
        TokenizeCase { "EmojiSplits", text("a😀b"), {}, { { "a", { 0, 1 } }, { "b", { 3, 1 } } } },
        TokenizeCase { "UnpairedSurrogates",
            units(u"ab\xD800"
                  u"cd\xDC00"
                  u"e\xD801"sv),
            {}, { { "ab", { 0, 2 } }, { "cd", { 3, 2 } }, { "e", { 6, 1 } } } },
        TokenizeCase { "ControlCharacters", units(u"a\0b\tc\u0007d\u202Ee"sv), {},
            { { "a", { 0, 1 } }, { "b", { 2, 1 } }, { "c", { 4, 1 } }, { "d", { 6, 1 } }, { "e", { 8, 1 } } } },
        TokenizeCase { "Empty", QString(), { { 0, 3 } }, {} }),
    [](const testing::TestParamInfo<TokenizeCase>& info) { return std::string(info.param.name); });

// ---- Following ----

struct Step {
    QString transcript;
    int word; // index of the script word whose range is returned, -1 for nothing
    // Expected cursor after the step: the index of the next word to be spoken. After a match it is
    // word + 1, so it equals the word count once the last word is matched; without a match it
    // keeps its value.
    int cursor;
};

struct FollowCase {
    const char* name;
    QString script;
    // Tolerant following also accepts similar words at the cursor, treats number words as digits
    // and can move back after a restart.
    bool tolerant;
    int start; // the cursor is placed at this word before the first step
    QList<Step> steps;
};

// Distinct filler words of four letters: too short to be similar to each other, long enough to
// be trusted alone, and no number word.
QString filler(int index)
{
    // Writes the index as three base 26 digits after the "q": 0 gives "qaaa", 27 gives "qabb".
    // Words are distinct for 0 to 17575 and repeat from 17576 on, so scripts must stay shorter
    // than that.
    QString word(u'q');
    for (int place : { 676, 26, 1 })
        word.append(QChar(u'a' + index / place % 26));
    return word;
}

QString fillers(std::initializer_list<int> indexes)
{
    QStringList words;
    for (int index : indexes)
        words.append(filler(index));
    return words.join(u' ');
}

// Words in placed replace the filler at their index, so the count and all other positions stay the
// same.
QString fillerScript(int count, const QMap<int, QString>& placed = {})
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(placed.value(i, filler(i)));
    return words.join(u' ');
}

class SpeechFollowerFollow : public testing::TestWithParam<FollowCase> { };

TEST_P(SpeechFollowerFollow, MovesTheCursor)
{
    const FollowCase& c = GetParam();
    SpeechFollower follower(c.script, {}, c.tolerant);
    // seek takes a text offset, not a word index. A start equal to the word count has no word to
    // look up, so the script's length is used to put the cursor at the end.
    follower.seek(c.start < follower.words().size() ? follower.words()[c.start].range.location : c.script.size());
    ASSERT_EQ(follower.cursor(), c.start);
    // All steps share one follower, so each depends on the cursor and the transcript left by the
    // step before.
    for (const Step& step : c.steps) {
        const std::optional<TextRange> range = follower.follow(step.transcript);
        if (step.word < 0)
            EXPECT_FALSE(range) << step.transcript.toStdString();
        else
            EXPECT_EQ(range, follower.words()[step.word].range) << step.transcript.toStdString();
        EXPECT_EQ(follower.cursor(), step.cursor) << step.transcript.toStdString();
    }
}

// Six words, indexes 0 to 5; cursor 6 is the end.
const QString review = QStringLiteral("Wir beginnen heute mit dem Rückblick.");

// Longer matches go first: in "LongestNgramFirst" the pair ending at word 9 beats the lone "alpha"
// at word 3, right after the cursor. A pair may begin up to 59 words ahead, but a single word
// counts only at the cursor or one further. After other words, a single short word is refused,
// since "mit" could be heard anywhere; alone it is accepted. Similar words need support: "kamara
// laufen" fails, while "kamara läuft" passes because "läuft" is identical. Joining split words
// needs five characters, so "of en" does not become "Ofen".
INSTANTIATE_TEST_SUITE_P(Transcripts, SpeechFollowerFollow,
    testing::Values(
        FollowCase { "GrowingUtterance", review, false, 0,
            { { "wir beginnen", 1, 2 }, { "wir beginnen heute", 2, 3 }, { "Wir beginnen heute mit dem", 4, 5 } } },
        // The repeated pair could move the cursor on, but nothing new was heard.
        FollowCase { "SameTranscriptGivesNothing", QStringLiteral("Eins zwei eins zwei drei"), false, 0,
            { { "eins zwei", 1, 2 }, { "Eins, zwei!", -1, 2 }, { "eins zwei drei", 4, 5 } } },
        FollowCase { "ShortWordEndingATranscript", review, false, 3, { { "also ja mit", -1, 3 } } },
        FollowCase { "ShortWordAloneAtTheCursor", review, false, 3, { { "mit", 3, 4 } } },
        FollowCase { "ShortWordAloneAfterTheCursor", review, false, 2, { { "mit", 3, 4 } } },
        FollowCase { "SingleWordTwoAheadIsNotTaken", review, false, 0, { { "heute", -1, 0 } } },
        FollowCase { "SingleWordFiveAheadIsNotTaken", review, true, 0, { { "Rückblick", -1, 0 } } },
        FollowCase { "LongWordAfterOthersAtTheCursor", review, false, 5, { { "ja ja ruckblick", 5, 6 } } },
        FollowCase { "NoWordMatches", review, true, 0, { { "ganz andere sachen", -1, 0 } } },
        FollowCase { "PairFiftyNineAhead", fillerScript(80, { { 59, "alpha" }, { 60, "beta" } }), false, 0,
            { { "alpha beta", 60, 61 } } },
        FollowCase { "PairSixtyAheadIsOutOfReach", fillerScript(80, { { 60, "alpha" }, { 61, "beta" } }), false, 0,
            { { "alpha beta", -1, 0 } } },
        // Every match must end after the cursor; the nearest end wins.
        FollowCase { "NearestOfTwoOccurrences",
            fillerScript(40, { { 12, "alpha" }, { 13, "beta" }, { 20, "alpha" }, { 21, "beta" } }), false, 10,
            { { "alpha beta", 13, 14 }, { "gamma alpha beta", 21, 22 } } },
        // A recognizer revises an earlier word: the three words at the end were followed already,
        // and their later copy is not where the speaker is.
        FollowCase { "RevisedTranscriptStaysAtWordsJustFollowed",
            fillerScript(40, { { 12, "alpha" }, { 13, "beta" }, { 14, "gamma" }, { 22, "alpha" }, { 23, "beta" },
                                 { 24, "gamma" } }),
            false, 10,
            { { fillers({ 10, 11 }) + " alpha beta gamma", 14, 15 },
                { "quatsch " + filler(11) + " alpha beta gamma", -1, 15 } } },
        FollowCase { "MatchReachingBackBehindTheCursor", fillerScript(20), false, 5, { { fillers({ 4, 5 }), 5, 6 } } },
        FollowCase {
            "NeverBackwardsWithoutRestart", fillerScript(20), false, 10, { { fillers({ 6, 7, 8 }), -1, 10 } } },
        FollowCase { "LongestNgramFirst", fillerScript(30, { { 3, "alpha" }, { 8, "gamma" }, { 9, "alpha" } }), false,
            2, { { "gamma alpha", 9, 10 } } },
        FollowCase { "OnlyTheLastFiveWordsCount", fillerScript(20), false, 0,
            { { "quatsch " + fillers({ 0, 1, 2, 3, 4 }), 4, 5 } } },
        FollowCase { "SplitCompoundIsMerged", QStringLiteral("Der Fahrradweg endet hier"), false, 1,
            { { "Fahrrad Weg", 1, 2 } } },
        FollowCase {
            "MergeNeedsFiveCharacters", QStringLiteral("Der Ofen und ein Weg"), false, 0, { { "der of en", -1, 0 } } },
        FollowCase { "StrictNeedsEqualWords", review, false, 5, { { "ruckblicks", -1, 5 } } },
        FollowCase { "TolerantPrefixAtTheCursor", review, true, 5, { { "Rückblicks", 5, 6 } } },
        FollowCase { "TolerantSimilarOnlyAtTheCursor", review, true, 4, { { "Rückblicks", -1, 4 } } },
        FollowCase { "TolerantPairNeedsOneIdenticalWord", QStringLiteral("Die Kamera läuft heute"), true, 1,
            { { "kamara laufen", -1, 1 }, { "kamara läuft", 2, 3 } } },
        FollowCase { "TolerantNumberWordsAsDigits", QStringLiteral("Es kostet zweihundert Euro"), true, 2,
            { { "zweihundert", 2, 3 } } },
        FollowCase { "TolerantSplitNumberWords", QStringLiteral("Es kostet zweihundert Euro"), true, 2,
            { { "es kostet zwei hundert", 2, 3 } } },
        FollowCase { "TolerantDigitsMeetWords", QStringLiteral("Im Jahr 2026 kam es"), true, 2,
            { { "im jahr zwei tausend sechs und zwanzig", 2, 3 } } },
        FollowCase { "StrictNumberWordsStayWords", QStringLiteral("Es kostet 200 Euro"), false, 2,
            { { "es kostet zwei hundert", -1, 2 }, { "es kostet 200", 2, 3 } } },
        FollowCase { "StrictSplitNumberWordMerges", QStringLiteral("Es kostet zweihundert Euro"), false, 2,
            { { "es kostet zwei hundert", 2, 3 } } },
        FollowCase {
            "TolerantShortNumberIsTrusted", QStringLiteral("Seite 42 lesen"), true, 1, { { "auf dann 42", 1, 2 } } },
        FollowCase {
            "StrictShortNumberIsNotTrusted", QStringLiteral("Seite 42 lesen"), false, 1, { { "auf 42", -1, 1 } } },
        FollowCase {
            "SkippedWordIsIdenticalOnly", QStringLiteral("eins zwei drei vier"), false, 1, { { "drei", 2, 3 } } },
        FollowCase { "CursorAtTheEnd", review, true, 6, { { "Rückblick", -1, 6 }, { "dem Rückblick", -1, 6 } } },
        FollowCase { "EmptyTranscriptGivesNothing", review, false, 0,
            { { "wir beginnen", 1, 2 }, { "", -1, 2 }, { "?!", -1, 2 } } }),
    [](const testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

TEST(SpeechFollower, StartsAtTheFirstWordWithNothingRemembered)
{
    // The exclusion removes "Wir", so five of the six words remain and cursor 0 stands at
    // "beginnen".
    const SpeechFollower follower(review, { { 0, 3 } }, true);
    EXPECT_EQ(follower.words().size(), 5);
    EXPECT_EQ(follower.cursor(), 0);
    EXPECT_TRUE(follower.previousTranscript().isEmpty());
    EXPECT_TRUE(follower.previousSpoken().isEmpty());
    EXPECT_TRUE(follower.tolerant());
}

TEST(SpeechFollower, ToleranceStoresNumberWordsAsDigits)
{
    // Script words are converted one by one and not joined: "Zweihundert tausend" stays 200 and
    // 1000. "Nullen" and "Nulltausend" are no numbers and are kept as folded words.
    const QString script = QStringLiteral("Zweihundert tausend dreiundzwanzig Nullen eine Nulltausend");
    const SpeechFollower tolerant(script, {}, true);
    const SpeechFollower strict(script, {}, false);
    QStringList tolerantValues;
    for (const Word& word : tolerant.words())
        tolerantValues.append(word.value);
    EXPECT_EQ(tolerantValues, QStringList({ "200", "1000", "23", "nullen", "1", "nulltausend" }));
    // The value is now three digits, but the range still covers the eleven letters in the script.
    EXPECT_EQ(tolerant.words()[0].range, (TextRange { 0, 11 }));
    EXPECT_EQ(strict.words()[0].value, QStringLiteral("zweihundert"));
}

TEST(SpeechFollower, RemembersTheNormalisedTranscript)
{
    SpeechFollower follower(QStringLiteral("Der Fahrradweg kostet zweihundert Euro"), {}, true);
    // Heard as six words and remembered as four: "Fahrrad" and "Weg" merge because the script
    // contains the compound, and "zwei hundert" becomes 200.
    follower.follow(QStringLiteral("Der Fahrrad-Weg kostet zwei hundert"));
    EXPECT_EQ(follower.previousTranscript(), QStringLiteral("der fahrradweg kostet 200"));
    EXPECT_EQ(follower.previousSpoken(), QStringList({ "der", "fahrradweg", "kostet", "200" }));
    EXPECT_EQ(follower.cursor(), 4);

    // An empty transcript is remembered too and replaces the one before.
    follower.follow(QString());
    EXPECT_EQ(follower.previousTranscript(), QString());
    EXPECT_TRUE(follower.previousSpoken().isEmpty());
}

TEST(SpeechFollower, SeekForgetsThePreviousTranscript)
{
    SpeechFollower follower(review, {}, false);
    ASSERT_TRUE(follower.follow(QStringLiteral("wir beginnen")));
    // Without forgetting, the second "wir beginnen" would count as an unchanged transcript and
    // give nothing, even though the cursor is back at the start.
    follower.seek(0);
    EXPECT_TRUE(follower.previousTranscript().isEmpty());
    EXPECT_EQ(follower.follow(QStringLiteral("wir beginnen")), follower.words()[1].range);
    EXPECT_EQ(follower.cursor(), 2);
}

TEST(SpeechFollower, SeekPlacesTheCursorAtTheFirstWordEndingAfterTheOffset)
{
    SpeechFollower follower(QStringLiteral("eins zwei drei"), {}, false); // ends 4, 9, 14
    // A word's end is exclusive: offset 3 is still inside "eins", while offset 4 already selects
    // word 1. Offsets from 14 on give 3, the word count, and negative ones give 0.
    const QList<std::pair<qsizetype, qsizetype>> cases
        = { { -5, 0 }, { 0, 0 }, { 3, 0 }, { 4, 1 }, { 5, 1 }, { 9, 2 }, { 13, 2 }, { 14, 3 }, { 1000, 3 } };
    for (const auto& [offset, cursor] : cases) {
        follower.seek(offset);
        EXPECT_EQ(follower.cursor(), cursor) << "offset " << offset;
    }
    SpeechFollower empty(QString(), {}, false);
    empty.seek(3);
    EXPECT_EQ(empty.cursor(), 0);
}

TEST(SpeechFollower, ScriptWithoutWordsNeverFollows)
{
    SpeechFollower follower(QStringLiteral(" – !? "), {}, true);
    EXPECT_FALSE(follower.follow(QStringLiteral("hallo welt")));
    EXPECT_EQ(follower.cursor(), 0);
    // With no script words to follow, the transcript is not even remembered.
    EXPECT_TRUE(follower.previousTranscript().isEmpty());
}

// ---- Restart detection ----

class SpeechFollowerRestart : public testing::Test {
protected:
    // Forty distinct words; the cursor stands at word 30 after an utterance that began elsewhere.
    static SpeechFollower at30(const QMap<int, QString>& placed = {}, bool tolerant = true)
    {
        SpeechFollower follower(fillerScript(40, placed), {}, tolerant);
        follower.seek(follower.words()[30].range.location);
        // Leaves a remembered transcript with a different beginning, so the next one counts as a
        // new utterance. It must come after seek, which would clear it.
        follower.follow(QStringLiteral("etwas ganz anderes"));
        return follower;
    }
};

TEST_F(SpeechFollowerRestart, NewUtteranceFromAnEarlierPlaceMovesBack)
{
    SpeechFollower follower = at30();
    EXPECT_EQ(follower.follow(fillers({ 20, 21, 22 })), follower.words()[22].range);
    EXPECT_EQ(follower.cursor(), 23);
}

TEST_F(SpeechFollowerRestart, AmbiguousPassageStaysPut)
{
    // The passage now stands at words 10 to 12 and at 20 to 22, so there is no single place to
    // return to.
    SpeechFollower follower = at30({ { 10, filler(20) }, { 11, filler(21) }, { 12, filler(22) } });
    EXPECT_FALSE(follower.follow(fillers({ 20, 21, 22 })));
    EXPECT_EQ(follower.cursor(), 30);
}

TEST_F(SpeechFollowerRestart, LongerPassageDecidesBeforeShorterOnes)
{
    // Four words are unique although their last three also stand elsewhere.
    SpeechFollower follower = at30({ { 10, filler(21) }, { 11, filler(22) }, { 12, filler(23) } });
    // Trying three words first would find 21, 22, 23 at two places and give up; four words match
    // only at 20 to 23.
    EXPECT_EQ(follower.follow(fillers({ 20, 21, 22, 23 })), follower.words()[23].range);
    EXPECT_EQ(follower.cursor(), 24);
}

TEST_F(SpeechFollowerRestart, NeedsThreeWordsTwoBehindTheCursor)
{
    SpeechFollower follower = at30();
    EXPECT_FALSE(follower.follow(fillers({ 20, 21 })));
    EXPECT_FALSE(follower.follow(fillers({ 26, 27, 28 }))); // ends one word behind
    // Words 28 and 29 lie between this passage and the cursor, just enough to move back. The three
    // transcripts begin with different words, so none passes as a revision of the one before.
    EXPECT_EQ(follower.follow(fillers({ 25, 26, 27 })), follower.words()[27].range);
    EXPECT_EQ(follower.cursor(), 28);
}

TEST_F(SpeechFollowerRestart, LooksAtMostFortyWordsBack)
{
    SpeechFollower follower(fillerScript(60), {}, true);
    follower.seek(follower.words()[50].range.location);
    // With the cursor at 50 the search reaches back to word 10: a passage beginning at 9 is too
    // far, one beginning at 10 is found.
    EXPECT_FALSE(follower.follow(fillers({ 9, 10, 11 })));
    EXPECT_EQ(follower.follow(fillers({ 10, 11, 12 })), follower.words()[12].range);
}

TEST_F(SpeechFollowerRestart, RevisedUtteranceIsNoRestart)
{
    SpeechFollower follower(fillerScript(40), {}, true);
    follower.seek(follower.words()[30].range.location);
    // Ends in an unknown word, so nothing matches yet, but its beginning is remembered.
    EXPECT_FALSE(follower.follow(fillers({ 20, 21, 22 }) + QStringLiteral(" quatsch")));
    // Would be a clear restart by itself, but it begins like the previous transcript and so counts
    // as the same utterance, revised.
    EXPECT_FALSE(follower.follow(fillers({ 20, 21, 22 })));
    EXPECT_EQ(follower.cursor(), 30);
}

TEST_F(SpeechFollowerRestart, OnlyWhenTolerant)
{
    SpeechFollower follower = at30({}, false);
    EXPECT_FALSE(follower.follow(fillers({ 20, 21, 22 })));
    EXPECT_EQ(follower.cursor(), 30);
}

// ---- Hostile input ----

void expectWithinRules(const SpeechFollower& follower, const std::optional<TextRange>& range, const QString& script)
{
    ASSERT_GE(follower.cursor(), 0);
    // The word count itself is allowed: it is the cursor's position after the last word.
    ASSERT_LE(follower.cursor(), follower.words().size());
    if (range) {
        // Guards the index cursor - 1 below; a returned range must belong to the word just before
        // the cursor.
        ASSERT_GT(follower.cursor(), 0);
        EXPECT_EQ(*range, follower.words()[follower.cursor() - 1].range);
        EXPECT_GE(range->location, 0);
        EXPECT_LE(range->end(), script.size());
    }
}

QString randomTranscript(std::mt19937& random, const QList<Word>& words, qsizetype count)
{
    QStringList spoken;
    // Needs at least one word: with an empty list the upper bound would be -1, below the lower
    // one.
    std::uniform_int_distribution<qsizetype> pick(0, words.size() - 1);
    for (qsizetype i = 0; i < count; ++i)
        spoken.append(random() % 4 == 0 ? QStringLiteral("rauschen") : words[pick(random)].value);
    return spoken.join(u' ');
}

TEST(SpeechFollowerHostile, MegabyteTranscripts)
{
    // The number word and the 300-letter word give the number and single-word transcripts below
    // something to be compared with.
    const QString script = fillerScript(500) + QStringLiteral(" zweihundert ") + QString(300, u'x');
    for (bool tolerant : { false, true }) {
        SpeechFollower follower(script, {}, tolerant);
        std::mt19937 random(7);
        QString words = randomTranscript(random, follower.words(), 120000);
        // The follower is passed by reference, so the checks see the cursor as follow left it. It
        // is not reset between the transcripts, so each starts where the last one ended.
        expectWithinRules(follower, follower.follow(words), script);
        expectWithinRules(follower, follower.follow(QString(1 << 20, u'x')), script);
        QString numbers;
        // Repeats 13 characters 150000 times, 1950000 in all, so that joining number words is
        // tested on a very long run.
        for (int i = 0; i < 150000; ++i)
            numbers += QStringLiteral("zwei hundert ");
        expectWithinRules(follower, follower.follow(numbers), script);
        QString noise(1 << 20, QChar(0));
        // Takes the low 16 bits of each random number, so NULs and unpaired surrogates occur. What
        // matches is unpredictable, which is why only the general rules are checked.
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = QChar(char16_t(random()));
        expectWithinRules(follower, follower.follow(noise), script);
    }
}

TEST(SpeechFollowerHostile, TenThousandWordsFollowTheScript)
{
    const QString script = fillerScript(12000);
    SpeechFollower follower(script, {}, true);
    QStringList spoken;
    for (int i = 0; i < 10000; ++i)
        spoken.append(follower.words()[i].value);
    const std::optional<TextRange> range = follower.follow(spoken.join(u' '));
    expectWithinRules(follower, range, script);
    // Only the window around the cursor is searched: the end of a long utterance is out of reach.
    EXPECT_FALSE(range);
    // The last five words are now 35 to 39, within reach of a cursor still at the first word.
    spoken = spoken.mid(0, 40);
    EXPECT_EQ(follower.follow(spoken.join(u' ')), follower.words()[39].range);
}

TEST(SpeechFollowerHostile, BrokenTextsStayWithinTheRules)
{
    const QString script = units(u"eins\xD800"
                                 u"zwei\0drei \xDC00"
                                 u"vier\x7f"sv);
    // One exclusion ends before the text and the other has a negative length, so all four words
    // remain.
    SpeechFollower follower(script, { { -3, 2 }, { 100, -50 } }, true);
    ASSERT_EQ(follower.words().size(), 4);
    const QList<QString> transcripts = {
        units(u"eins\xDBFF"sv),
        units(u"\xDFFF"
              u"eins zwei"sv),
        units(u"\0\x01\x02"sv),
        units(u"zwei drei vier\xD800\xD800"sv),
        units(u"vier vier vier"sv),
    };
    for (const QString& transcript : transcripts) {
        expectWithinRules(follower, follower.follow(transcript), script);
        // Seeking also clears the remembered transcript; otherwise the same text would be dropped
        // as unchanged and the start and end positions would go untested.
        follower.seek(-1);
        expectWithinRules(follower, follower.follow(transcript), script);
        follower.seek(script.size() + 5);
        expectWithinRules(follower, follower.follow(transcript), script);
        // Offset 7 lies inside "zwei", which spans 5 to 9 after the surrogate, so the next
        // transcript starts from cursor 1.
        follower.seek(7);
    }
}

} // namespace
