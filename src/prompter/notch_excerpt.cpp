#include "prompter/notch_excerpt.h"

#include <QCoreApplication>
#include <algorithm>

namespace mirovane {

QString NotchExcerpt::emptyText()
{
    return QCoreApplication::translate("NotchExcerpt", "Öffne ein Skript in Mirovane.");
}

qsizetype NotchExcerpt::firstWord(const QList<SpeechFollower::Word>& words, qsizetype character)
{
    // Words are in text order, so the last one starting at or before the character is found by
    // bisection instead of a walk from the end.
    const auto after = std::upper_bound(words.cbegin(), words.cend(), character,
        [](qsizetype c, const SpeechFollower::Word& word) { return c < word.range.location; });
    return after == words.cbegin() ? 0 : (after - words.cbegin()) - 1;
}

QString NotchExcerpt::text(const QString& text, qsizetype character, int wordCount)
{
    return NotchExcerpt::text(text, SpeechFollower::tokenize(text), character, wordCount);
}

QString NotchExcerpt::text(
    const QString& text, const QList<SpeechFollower::Word>& words, qsizetype character, int wordCount)
{
    if (words.isEmpty())
        return emptyText();
    const qsizetype first = firstWord(words, character);
    const qsizetype last = std::min(first + std::max(wordCount, 1) - 1, words.size() - 1);
    const qsizetype begin = words[first].range.location;
    const qsizetype end = words[last].range.end();
    QString excerpt = text.mid(begin, end - begin);
    excerpt.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return excerpt;
}

} // namespace mirovane
