/*
 * Indexes a pronunciation file once and copies out the lines for a requested word list. The
 * constructor keeps the whole file in one buffer and records where the lines of each base word
 * lie, so subset can copy entries without parsing again. Words without an entry are reported to
 * the caller and, on request, spelled out by LetterToSound.
 */
#include "platform/recognizer/pronunciation_dictionary.h"

#include "platform/recognizer/letter_to_sound.h"

#include <QFile>
#include <QSet>

namespace mirovane::platform {

PronunciationDictionary::PronunciationDictionary(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_text = file.readAll();
    m_lines.reserve(m_text.count('\n') + 1);
    qsizetype start = 0;
    while (start < m_text.size()) {
        qsizetype end = m_text.indexOf('\n', start);
        if (end < 0)
            end = m_text.size();
        qsizetype wordEnd = start;
        while (wordEnd < end && m_text.at(wordEnd) != ' ' && m_text.at(wordEnd) != '\t')
            ++wordEnd;
        if (wordEnd > start && wordEnd < end) {
            QByteArray word = m_text.mid(start, wordEnd - start);
            // A variant such as "read(2)" is filed under "read", so one lookup returns all its
            // pronunciations; the stored line keeps the suffix.
            const qsizetype variant = word.indexOf('(');
            if (variant > 0 && word.endsWith(')'))
                word.truncate(variant);
            m_lines[word].append({ start, end - start });
        }
        start = end + 1;
    }
}

QByteArray PronunciationDictionary::subset(const QStringList& words, bool guess, QStringList* missing) const
{
    QByteArray out;
    QSet<QString> done;
    for (const QString& word : words) {
        if (word.isEmpty() || done.contains(word))
            continue;
        done.insert(word);
        const auto found = m_lines.constFind(word.toUtf8());
        if (found != m_lines.constEnd()) {
            for (const auto& [offset, length] : *found) {
                out.append(m_text.constData() + offset, length);
                out.append('\n');
            }
            continue;
        }
        // A missing word is reported even when a guessed line follows.
        if (missing)
            missing->append(word);
        if (!guess)
            continue;
        const QByteArray phones = LetterToSound::phones(word);
        if (!phones.isEmpty())
            out.append(word.toUtf8() + ' ' + phones + '\n');
    }
    return out;
}

} // namespace mirovane::platform
