#pragma once

#include "speech/speech_follower.h"

#include <QList>
#include <QString>

namespace mirovane {

// The coming words of the notch bar as plain text, for its accessibility label.
struct NotchExcerpt {
    // The text shown when the script has no words.
    static QString emptyText();

    // From the word at `character` (the last word starting at or before it, else the first)
    // up to `wordCount` words (at least one), on one line.
    static QString text(const QString& text, qsizetype character, int wordCount);
    // The same with the words of `text` already tokenized.
    static QString text(
        const QString& text, const QList<SpeechFollower::Word>& words, qsizetype character, int wordCount);

    // The index of the last word whose location is at most `character`, 0 when there is none.
    static qsizetype firstWord(const QList<SpeechFollower::Word>& words, qsizetype character);
};

} // namespace mirovane
