#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace mirovane::platform {

// A pronunciation dictionary in the CMU format ("word PH PH …", variants as "word(2) …"), read
// once, from which the recognizer takes the small subset it needs for one script.
class PronunciationDictionary {
public:
    PronunciationDictionary() = default;
    // Reads the file; an unreadable file gives an empty dictionary.
    explicit PronunciationDictionary(const QString& path);

    bool isEmpty() const { return m_lines.isEmpty(); }
    bool contains(const QString& word) const { return m_lines.contains(word.toUtf8()); }

    // The dictionary lines of these words, each word once. With guess set, a word the dictionary
    // lacks gets a letter-to-sound line; otherwise it is left out. missing receives those words.
    QByteArray subset(const QStringList& words, bool guess, QStringList* missing = nullptr) const;

private:
    QByteArray m_text;
    QHash<QByteArray, QList<QPair<qsizetype, qsizetype>>> m_lines; // word → (offset, length) of its lines
};

} // namespace mirovane::platform
