#include "speech/word_similarity.h"

#include <QString>
#include <gtest/gtest.h>

#include <string>

using mirovane::WordSimilarity;

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct DistanceCase {
    const char* first;
    const char* second;
    int distance;
};

class WordSimilarityDistance : public testing::TestWithParam<DistanceCase> { };

TEST_P(WordSimilarityDistance, CountsEditsOverCharacters)
{
    const DistanceCase& c = GetParam();
    EXPECT_EQ(WordSimilarity::editDistance(text(c.first), text(c.second)), c.distance) << c.first << " / " << c.second;
    EXPECT_EQ(WordSimilarity::editDistance(text(c.second), text(c.first)), c.distance) << c.second << " / " << c.first;
}

INSTANTIATE_TEST_SUITE_P(Pairs, WordSimilarityDistance,
    testing::Values(DistanceCase { "", "", 0 }, DistanceCase { "", "abc", 3 }, DistanceCase { "kitten", "sitting", 3 },
        DistanceCase { "kamera", "kamara", 1 }, DistanceCase { "abc", "abc", 0 },
        DistanceCase { "abcdef", "badcfe", 4 },
        // A letter with a combining mark is one character.
        DistanceCase { "cafe\xcc\x81", "cafe", 1 }, DistanceCase { "e\xcc\x81\xcc\x82", "e", 1 },
        // Characters outside the basic plane are one character, not two.
        DistanceCase { "\xf0\x90\x90\xa8\xf0\x90\x90\xa9", "\xf0\x90\x90\xa8", 1 },
        DistanceCase { "\xf0\x90\x90\xa8", "\xf0\x90\x90\xa9", 1 }),
    [](const auto& info) { return std::to_string(info.index); });

TEST(WordSimilarity, CharacterCountIsGraphemeClusters)
{
    EXPECT_EQ(WordSimilarity::characterCount(u""), 0);
    EXPECT_EQ(WordSimilarity::characterCount(u"straße"), 6);
    EXPECT_EQ(WordSimilarity::characterCount(text("u\xcc\x88"
                                                  "ber")),
        4);
    EXPECT_EQ(WordSimilarity::characterCount(text("\xf0\x9d\x90\x80\xf0\x9d\x90\x81")), 2);
    EXPECT_EQ(WordSimilarity::characterCount(u"a\r\nb"), 3);
}

struct SimilarCase {
    const char* script;
    const char* spoken;
    bool similar;
};

class WordSimilaritySimilar : public testing::TestWithParam<SimilarCase> { };

TEST_P(WordSimilaritySimilar, Decides)
{
    const SimilarCase& c = GetParam();
    EXPECT_EQ(WordSimilarity::similar(text(c.script), text(c.spoken)), c.similar) << c.script << " / " << c.spoken;
}

INSTANTIATE_TEST_SUITE_P(Pairs, WordSimilaritySimilar,
    testing::Values(
        // Equal words are similar at any length; otherwise both need five characters.
        SimilarCase { "ab", "ab", true }, SimilarCase { "haus", "maus", false },
        SimilarCase { "haus", "hauser", false },
        // One word is a prefix of the other, however long the rest.
        SimilarCase { "ruckblick", "ruckblicks", true }, SimilarCase { "kamer", "kameramannschaft", true },
        // Common prefix of 3·m/5 characters: m = 6 needs 3, m = 7 needs 4, m = 10 needs 6.
        SimilarCase { "kamera", "kamara", true }, SimilarCase { "abcxxxx", "abcyyyy", false },
        SimilarCase { "abcdxxx", "abcdyyy", true }, SimilarCase { "abcdeqqqqq", "abcdezzzzz", false },
        SimilarCase { "abcdefqqqq", "abcdefzzzz", true },
        // m from 5 to 8 allows two edits.
        SimilarCase { "xbcdy", "zbcdw", true }, SimilarCase { "xbcdy", "zbqdw", false },
        SimilarCase { "xbcdefgy", "zbcdefgw", true }, SimilarCase { "qlocken", "glocke", true },
        // Beyond eight characters a third of the longer word's length.
        SimilarCase { "xbcdefghiy", "zbcdqfghiw", true }, SimilarCase { "xbcdefghiy", "zbcdqfgqiw", false },
        SimilarCase { "xbcdefghijklmy", "zbcdqfghijkqmw", true },
        // The five-character minimum counts characters, not code units.
        SimilarCase { "a\xcc\x81"
                      "b\xcc\x81"
                      "c\xcc\x81"
                      "d\xcc\x81",
            "a\xcc\x81"
            "b\xcc\x81"
            "c\xcc\x81"
            "x\xcc\x81",
            false },
        SimilarCase { "\xf0\x90\x90\xa8\xf0\x90\x90\xa9\xf0\x90\x90\xaa",
            "\xf0\x90\x90\xa8\xf0\x90\x90\xa9\xf0\x90\x90\xab", false }),
    [](const auto& info) { return std::to_string(info.index); });

TEST(WordSimilarity, HugeWordsAnswerQuickly)
{
    // Quadratic work on words of this size would take minutes; prefix tests still decide.
    QString first(400000, u'a');
    QString second = first;
    first[10] = u'b';
    second[10] = u'c';
    EXPECT_FALSE(WordSimilarity::similar(first, second));
    EXPECT_TRUE(WordSimilarity::similar(first, first.left(200000)));
    EXPECT_FALSE(WordSimilarity::similar(first, QStringLiteral("abcdefgh")));
}

} // namespace
