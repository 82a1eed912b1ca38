#pragma once

#include <QStringView>

namespace mirovane {

// Fuzzy comparison of folded words for tolerant speech following. Characters are grapheme
// clusters, so a letter with a combining mark counts once.
class WordSimilarity {
public:
    WordSimilarity() = delete;

    // Levenshtein distance over characters with unit costs.
    static int editDistance(QStringView first, QStringView second);

    // Whether a spoken word may stand for a script word: equal, a prefix of one another, a long
    // common start, or few edits relative to their length. Words of at least five characters only.
    static bool similar(QStringView scriptWord, QStringView spokenWord);

    // The number of characters (grapheme clusters) of a text.
    static int characterCount(QStringView text);
};

} // namespace mirovane
