#pragma once

#include "model/text_range.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mirovane {

// Picks the distinctive words of a reading text (long words, words with digits, words with inner
// capitals such as names and acronyms) for the recognizer's list of words to expect.
class ScriptVocabulary {
public:
    ScriptVocabulary() = delete;

    // Words from `from` (a UTF-16 offset) to the end come first, then those before it; each term
    // once, case-insensitively, in the case of its first occurrence; at most `limit` terms.
    static QStringList terms(const QString& text, const QList<TextRange>& excluding, qsizetype from, int limit);
};

} // namespace mirovane
