#pragma once

#include "model/text_range.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mirovane {

// Aligns recognized transcripts with the script's words. A plain value: its owner serialises
// calls when it shares one follower between threads.
struct SpeechFollower {
    struct Word {
        QString value; // folded for comparison (case and diacritics, German locale)
        TextRange range;
        bool operator==(const Word&) const = default;
    };

    SpeechFollower();
    // Tolerant following compares number words by value, accepts similar words and notices a
    // speaker who starts a passage again from an earlier place.
    SpeechFollower(const QString& text, const QList<TextRange>& excluding, bool tolerant);

    // The one definition of a script word for the whole program: a run of Unicode letters and
    // numbers, unless it overlaps an excluded range. Ranges are UTF-16 offsets into the text.
    static QList<Word> tokenize(const QString& text, const QList<TextRange>& excluding = {});
    // The folded values of the text's words, in order.
    static QStringList values(const QString& text);

    // Matches one transcript (the whole utterance so far) near the cursor; on a match the cursor
    // moves behind the last matched script word and that word's range is returned.
    std::optional<TextRange> follow(const QString& transcript);

    // Places the cursor at the first word that ends after the offset and forgets the previous
    // transcript, so that the next one is matched afresh.
    void seek(qsizetype character);

    const QList<Word>& words() const { return m_words; }
    // The index of the next word expected to be spoken: the number of words already followed.
    qsizetype cursor() const { return m_cursor; }
    const QString& previousTranscript() const { return m_previousTranscript; }
    const QStringList& previousSpoken() const { return m_previousSpoken; }
    bool tolerant() const { return m_tolerant; }

private:
    std::optional<qsizetype> restartEnd(const QStringList& spoken, const QStringList& previous) const;
    QStringList normalizedSpoken(const QString& transcript) const;
    bool ngramMatches(qsizetype start, const QStringList& spoken, const QList<int>& spokenIds, qsizetype n) const;

    QList<Word> m_words;
    qsizetype m_cursor = 0;
    QString m_previousTranscript;
    QStringList m_previousSpoken;
    bool m_tolerant = false;

    // Every distinct word value gets a number, so that the search compares numbers and the
    // merging of split compounds looks values up without rebuilding a set on every transcript.
    QHash<QString, int> m_valueIds;
    QList<int> m_wordIds;
};

} // namespace mirovane
