/*
 * Tokenizes the text with the follower's rules and keeps the words that look distinctive by
 * length, digits or inner capitals. The word list is split at the start offset and walked in two
 * parts that share one result and one set of seen words, so the limit and the check for duplicates
 * span both.
 */
#include "speech/script_vocabulary.h"

#include "speech/speech_follower.h"

#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace mirovane {

namespace {

char32_t codePointAt(QStringView text, qsizetype& at)
{
    const QChar unit = text[at++];
    // An unpaired surrogate comes back as its own value. The offset moves on by at least one unit
    // either way, so loops over a word end.
    if (unit.isHighSurrogate() && at < text.size() && text[at].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[at++]);
    return unit.unicode();
}

// The letters of a word, counted per character (grapheme cluster) and judged by its first code
// point, and the end of its first character.
struct LetterCount {
    qsizetype letters = 0;
    qsizetype firstEnd = 0;
};

LetterCount countLetters(QStringView word)
{
    LetterCount count;
    // Combining marks begin at U+0300, so below that each code unit of a word is one character and
    // the slower boundary search is not needed.
    const bool unitPerCharacter = std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x300; });
    if (unitPerCharacter) {
        count.letters = std::count_if(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
        count.firstEnd = std::min<qsizetype>(1, word.size());
        return count;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        if (start == 0)
            count.firstEnd = end;
        qsizetype at = start;
        if (QChar::isLetter(codePointAt(word, at)))
            ++count.letters;
        start = end;
    }
    return count;
}

bool isTerm(QStringView word)
{
    const LetterCount count = countLetters(word);
    bool hasNumber = false;
    bool innerCapital = false;
    for (qsizetype at = 0; at < word.size();) {
        const qsizetype start = at;
        const char32_t c = codePointAt(word, at);
        hasNumber = hasNumber || QChar::isNumber(c);
        // A capital on the first character says nothing, as German nouns and sentence openings
        // have one.
        innerCapital = innerCapital || (start >= count.firstEnd && QChar::isUpper(c));
    }
    // "Fenster" passes with seven letters, "MP3" with two letters and a digit, "GmbH" by its last
    // capital; "Haus", "B2" and "2026" do not.
    return count.letters > 6 || (count.letters >= 2 && hasNumber) || innerCapital;
}

} // namespace

QStringList ScriptVocabulary::terms(const QString& text, const QList<TextRange>& excluding, qsizetype from, int limit)
{
    QStringList result;
    if (limit <= 0)
        return result;
    const QList<SpeechFollower::Word> words = SpeechFollower::tokenize(text, excluding);
    // Words come in text order, which the binary search relies on. A word that the offset cuts
    // through starts before it and so belongs to the second part.
    const auto split = std::partition_point(
        words.cbegin(), words.cend(), [from](const SpeechFollower::Word& word) { return word.range.location < from; });
    QSet<QString> seen;
    const auto walk = [&](auto begin, auto end) {
        for (auto it = begin; it != end && result.size() < limit; ++it) {
            // Sliced from the text itself, because the token's value is folded and has lost the
            // capitals that isTerm() looks for.
            const QStringView word = QStringView(text).sliced(it->range.location, it->range.length);
            if (!isTerm(word))
                continue;
            QString key = word.toString().toLower();
            if (seen.contains(key))
                continue;
            seen.insert(std::move(key));
            result.append(word.toString());
        }
    };
    walk(split, words.cend());
    walk(words.cbegin(), split);
    return result;
}

} // namespace mirovane
