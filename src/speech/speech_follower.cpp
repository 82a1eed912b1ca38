/*
 * Splits a script into folded words with their text ranges and moves a cursor through them as
 * transcripts arrive. Transcripts go through the same folding and, in tolerant mode, number
 * reading as the script, so that both sides meet as equal strings. follow() first looks for the
 * last five to two spoken words from the cursor on, then for the last word alone at the cursor,
 * and finally, when tolerant, for a restart behind it. The cursor is the index of the next word to
 * be read and equals the word count at the end.
 */
#include "speech/speech_follower.h"

#include "speech/german_number.h"
#include "speech/word_similarity.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <utility>

namespace mirovane {

namespace {

constexpr qsizetype windowBehind = 8;
// Limits where a match may start, not where it ends: a run that starts on the last word of the
// window may reach past it.
constexpr qsizetype windowAhead = 60;
constexpr qsizetype longestNgram = 5;
constexpr qsizetype restartLookBack = 40;
constexpr qsizetype shortestRestart = 3;
constexpr qsizetype shortestRepeat = 3;

bool isHangulSyllable(char32_t c)
{
    return c >= 0xAC00 && c <= 0xD7A3;
}

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

void appendCodePoint(char32_t c, QString& out)
{
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

// Case folding after stripping the marks of the canonical decomposition, which is what the
// German locale's case- and diacritic-insensitive folding does to letters and numbers: "Ü"
// becomes "u", "ẞ" becomes "ß", and "ß" itself stays. Hangul syllables decompose into letters,
// not marks, and stay whole.
void appendFolded(char32_t c, QString& out, int depth = 0)
{
    // A part can need folding of its own: "Ü" splits into "U" and a mark, the mark is dropped, and
    // "U" comes back in to become "u". The depth limit bounds this recursion; beyond it a
    // character is appended as it stands.
    if (depth < 4 && !isHangulSyllable(c) && QChar::decompositionTag(c) == QChar::Canonical) {
        const QString parts = QChar::decomposition(c);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            char32_t part = parts[i].unicode();
            if (parts[i].isHighSurrogate() && i + 1 < parts.size() && parts[i + 1].isLowSurrogate()) {
                part = QChar::surrogateToUcs4(parts[i], parts[i + 1]);
                ++i;
            }
            if (!isMark(part))
                appendFolded(part, out, depth + 1);
        }
        return;
    }
    const char32_t folded = QChar::toCaseFolded(c);
    if (folded != c && depth < 4) {
        appendFolded(folded, out, depth + 1);
        return;
    }
    appendCodePoint(c, out);
}

// German text is mostly Latin: its accented letters are folded once and then looked up.
class LatinFolding {
public:
    static constexpr char32_t end = 0x300;

    LatinFolding()
    {
        for (char32_t c = 0; c < end; ++c)
            appendFolded(c, m_folded[c]);
    }
    const QString& operator[](char32_t c) const { return m_folded[c]; }

private:
    // One string per character, because folding can give a result of more than one code unit.
    std::array<QString, end> m_folded;
};

QString folded(QStringView word)
{
    // Plain ASCII keeps its length and needs no tables, so it is written straight into a string of
    // the final size.
    const bool ascii = std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        QString out(word.size(), Qt::Uninitialized);
        std::transform(word.begin(), word.end(), out.begin(), [](QChar c) {
            const char16_t unit = c.unicode();
            return QChar(unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit);
        });
        return out;
    }
    QString out;
    out.reserve(word.size());
    const LatinFolding* latin = nullptr;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t unit = word[i].unicode();
        if (unit < 0x80) {
            out.append(QChar(unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit));
        } else if (unit < LatinFolding::end) {
            // The table is built when the first such letter is met, and the pointer spares the
            // later letters of the word the check for initialization.
            if (!latin) {
                static const LatinFolding table;
                latin = &table;
            }
            out.append((*latin)[unit]);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < word.size() && word[i + 1].isLowSurrogate()) {
            appendFolded(QChar::surrogateToUcs4(unit, word[i + 1].unicode()), out);
            ++i;
        } else {
            appendFolded(unit, out);
        }
    }
    return out;
}

qsizetype otherWordCharacterLength(const QChar* text, qsizetype at, qsizetype size)
{
    const char16_t unit = text[at].unicode();
    if (QChar::isHighSurrogate(unit)) {
        if (at + 1 < size && text[at + 1].isLowSurrogate()
            && QChar::isLetterOrNumber(QChar::surrogateToUcs4(unit, text[at + 1].unicode())))
            return 2;
        return 0;
    }
    if (QChar::isLowSurrogate(unit))
        return 0;
    return QChar::isLetterOrNumber(char32_t(unit)) ? 1 : 0;
}

// The length in code units of the letter or number that starts at `at`, or 0 for any other
// character; an unpaired surrogate is no letter.
inline qsizetype wordCharacterLength(const QChar* text, qsizetype at, qsizetype size)
{
    const char16_t unit = text[at].unicode();
    // The truth value is the length: 1 for a letter or digit, 0 for the rest.
    if (unit < 0x80)
        return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
    return otherWordCharacterLength(text, at, size);
}

struct Span {
    qsizetype start;
    qsizetype end;
};

// The excluded ranges clipped to the text, sorted and merged; empty ranges exclude nothing.
QList<Span> exclusionSpans(const QList<TextRange>& excluding, qsizetype size)
{
    QList<Span> spans;
    for (const TextRange& range : excluding) {
        if (range.length <= 0 || range.location >= size)
            continue;
        const qsizetype start = std::max<qsizetype>(range.location, 0);
        // Compared by subtraction because location + length could overflow for a huge length; such
        // a range is cut at the end of the text. A range at -3 of length 5 covers 0 to 2.
        const qsizetype end = range.location > size - range.length ? size : range.location + range.length;
        if (end > start)
            spans.append({ start, end });
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    QList<Span> merged;
    for (const Span& span : spans) {
        // Ranges that touch are merged too. The result is ordered by end as well as by start,
        // which tokenize() needs to go through it once.
        if (!merged.isEmpty() && span.start <= merged.last().end)
            merged.last().end = std::max(merged.last().end, span.end);
        else
            merged.append(span);
    }
    return merged;
}

bool allNumbers(QStringView word)
{
    for (qsizetype i = 0; i < word.size(); ++i) {
        char32_t c = word[i].unicode();
        if (word[i].isHighSurrogate() && i + 1 < word.size() && word[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(word[i], word[i + 1]);
            ++i;
        }
        if (!QChar::isNumber(c))
            return false;
    }
    // An empty word would pass the loop unchecked and is no number.
    return !word.isEmpty();
}

} // namespace

QList<SpeechFollower::Word> SpeechFollower::tokenize(const QString& text, const QList<TextRange>& excluding)
{
    const QList<Span> excluded = exclusionSpans(excluding, text.size());
    auto nextExcluded = excluded.cbegin();
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    QList<Word> words;
    // Merely a capacity guess of five code units per word; a wrong guess costs memory or a
    // reallocation, not correctness.
    words.reserve(size / 5);
    qsizetype at = 0;
    while (at < size) {
        qsizetype length = wordCharacterLength(data, at, size);
        if (length == 0) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        do {
            at += length;
        } while (at < size && (length = wordCharacterLength(data, at, size)) > 0);
        // Words and spans both ascend, so a span that ends before this word can be dropped for
        // good.
        while (nextExcluded != excluded.cend() && nextExcluded->end <= start)
            ++nextExcluded;
        // A word that overlaps an excluded span even in part is left out whole: with 5 to 8
        // excluded, a word from 7 to 12 is gone.
        if (nextExcluded != excluded.cend() && nextExcluded->start < at)
            continue;
        // The value is folded but the range refers to the original text, so it stays right when
        // folding changes the length.
        words.append({ folded(QStringView(data + start, at - start)), { start, at - start } });
    }
    return words;
}

QStringList SpeechFollower::values(const QString& text)
{
    const QList<Word> words = tokenize(text);
    QStringList result;
    result.reserve(words.size());
    for (const Word& word : words)
        result.append(word.value);
    return result;
}

SpeechFollower::SpeechFollower() = default;

SpeechFollower::SpeechFollower(const QString& text, const QList<TextRange>& excluding, bool tolerant)
    : m_words(tokenize(text, excluding))
    , m_tolerant(tolerant)
{
    m_wordIds.reserve(m_words.size());
    for (Word& word : m_words) {
        // Must come before the id is given, so that "zwei" and "2" in the script share one id.
        if (m_tolerant) {
            if (const std::optional<int> number = GermanNumber::belowMillion(word.value))
                word.value = QString::number(*number);
        }
        auto entry = m_valueIds.constFind(word.value);
        // Ids count up from 0 in order of first occurrence, and equal values share one. Two script
        // words are equal exactly when their ids are.
        if (entry == m_valueIds.cend())
            entry = m_valueIds.insert(word.value, int(m_valueIds.size()));
        m_wordIds.append(entry.value());
    }
}

QStringList SpeechFollower::normalizedSpoken(const QString& transcript) const
{
    QStringList spoken = values(transcript);
    // Numbers are read before compounds are merged, so the merging below compares digits with the
    // digits stored for the script.
    if (m_tolerant)
        spoken = GermanNumber::normalizing(spoken);

    // A recognizer often splits a compound ("Fahrrad Weg") that the script writes as one word.
    QStringList merged;
    merged.reserve(spoken.size());
    for (qsizetype i = 0; i < spoken.size(); ++i) {
        if (i + 1 < spoken.size()) {
            QString joined = spoken[i] + spoken[i + 1];
            // Two words are joined only when the script has the result and it is at least five
            // characters long; "in" and "s" stay apart even if the script has "ins".
            if (m_valueIds.contains(joined) && WordSimilarity::characterCount(joined) >= 5) {
                merged.append(std::move(joined));
                ++i;
                continue;
            }
        }
        merged.append(spoken[i]);
    }
    return merged;
}

// Compares the last n spoken words with the n script words from start. The caller keeps start + n
// within the script and fills spokenIds for those last words.
bool SpeechFollower::ngramMatches(
    qsizetype start, const QStringList& spoken, const QList<int>& spokenIds, qsizetype n) const
{
    const qsizetype first = spoken.size() - n;
    qsizetype identical = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (m_wordIds[start + k] == spokenIds[first + k])
            ++identical;
        else if (!m_tolerant)
            return false;
    }
    if (identical == n)
        return true;
    // Similarity only bridges part of a run: of two or more words at least one must be identical,
    // or a row of vague resemblances would move the cursor.
    if (n >= 2 && identical == 0)
        return false;
    for (qsizetype k = 0; k < n; ++k) {
        if (m_wordIds[start + k] != spokenIds[first + k]
            && !WordSimilarity::similar(m_words[start + k].value, spoken[first + k]))
            return false;
    }
    return true;
}

std::optional<TextRange> SpeechFollower::follow(const QString& transcript)
{
    const QStringList spoken = normalizedSpoken(transcript);
    const QString joined = spoken.join(u' ');
    // Compared after normalizing, so a transcript that differs only in case or punctuation counts
    // as a repeat.
    if (joined == m_previousTranscript)
        return std::nullopt;
    if (m_words.isEmpty())
        return std::nullopt;
    // Stored even if nothing matches below, since restartEnd() needs the transcript directly
    // before this one.
    const QStringList previous = std::exchange(m_previousSpoken, spoken);
    m_previousTranscript = joined;
    if (spoken.isEmpty())
        return std::nullopt;

    // Spoken words that no script word equals get no number and can only be similar.
    QList<int> spokenIds;
    const qsizetype longest = std::min(longestNgram, spoken.size());
    spokenIds.resize(spoken.size(), -1);
    // Only the words that the longest run can reach are looked up; the others keep -1, which no
    // script word has as its id.
    for (qsizetype k = spoken.size() - longest; k < spoken.size(); ++k)
        spokenIds[k] = m_valueIds.value(spoken[k], -1);

    const qsizetype count = m_words.size();
    const qsizetype windowStart = std::max<qsizetype>(0, m_cursor - windowBehind);
    const qsizetype windowEnd = std::min(m_cursor + windowAhead, count);
    // The end is exclusive: a run over words 8 to 10 sets the cursor to 11 and returns the range
    // of word 10.
    const auto accept = [this](qsizetype end) {
        m_cursor = end;
        return m_words[end - 1].range;
    };

    // Longer runs go first, as they are less likely to stand in the script by chance; a shorter
    // one is tried only when no longer one fits.
    for (qsizetype n = longest; n >= 2; --n) {
        // Three words or more that end right at the cursor were followed already, though the
        // script may have them again further on: a recognizer that revises an earlier word sends
        // them again. A pair is too common for that; it rather stands again where the speaker is.
        if (n >= shortestRepeat && m_cursor - n >= windowStart && ngramMatches(m_cursor - n, spoken, spokenIds, n))
            return std::nullopt;
        // A match that ends before the cursor is never taken, and among the others the first
        // one ends nearest to the cursor.
        for (qsizetype i = std::max(windowStart, m_cursor - n + 1); i < windowEnd && i + n <= count; ++i) {
            // With the cursor at 10 and n = 3 the first start is 8, so the earliest end is 11 and
            // each match moves the cursor ahead by at least one word.
            if (ngramMatches(i, spoken, spokenIds, n))
                return accept(i + n);
        }
    }

    // A single short word is too often a recognizer's guess to move the cursor on its own, and
    // a single word is only believed right at the cursor.
    const QString& last = spoken.last();
    // Short words get through in two cases: a number such as "7" in tolerant mode, and a
    // transcript that consists of that one word.
    const bool trusted
        = WordSimilarity::characterCount(last) > 3 || (m_tolerant && allNumbers(last)) || spoken.size() == 1;
    if (trusted) {
        const int lastId = spokenIds.last();
        if (m_cursor < windowEnd) {
            // Right at the cursor a similar word is enough in tolerant mode. The word after it,
            // which means skipping one, has to be identical.
            if (m_wordIds[m_cursor] == lastId || (m_tolerant && WordSimilarity::similar(m_words[m_cursor].value, last)))
                return accept(m_cursor + 1);
        }
        if (m_cursor + 1 < windowEnd && m_wordIds[m_cursor + 1] == lastId)
            return accept(m_cursor + 2);
    }

    // Comes last, so that going back is considered only when nothing ahead fits.
    if (m_tolerant) {
        if (const std::optional<qsizetype> end = restartEnd(spoken, previous))
            return accept(*end);
    }
    return std::nullopt;
}

std::optional<qsizetype> SpeechFollower::restartEnd(const QStringList& spoken, const QStringList& previous) const
{
    const qsizetype head = std::min(shortestRestart, spoken.size());
    // A transcript that opens like the previous one and is no longer than it is taken as a
    // revision, not a new start. The size check also keeps the comparison within the previous
    // list.
    if (previous.size() >= spoken.size() && std::equal(spoken.cbegin(), spoken.cbegin() + head, previous.cbegin()))
        return std::nullopt;
    for (qsizetype d = std::min(longestNgram, spoken.size()); d >= shortestRestart; --d) {
        const qsizetype first = std::max<qsizetype>(0, m_cursor - restartLookBack);
        // A restart must end at least two words behind the cursor: with the cursor at 50 and d =
        // 4, starts run from 10 to 44 and the last end is 48. Near the beginning this is negative
        // and the loop does not run.
        const qsizetype lastStart = m_cursor - d - 2;
        std::optional<qsizetype> found;
        for (qsizetype i = first; i <= lastStart; ++i) {
            bool equal = true;
            // Exact values only; similar words are not enough to send the reader back.
            for (qsizetype k = 0; k < d && equal; ++k)
                equal = m_words[i + k].value == spoken[spoken.size() - d + k];
            if (!equal)
                continue;
            // Two places make the restart ambiguous. Shorter runs are not tried after that,
            // because the tail of this run stands at both places as well.
            if (found)
                return std::nullopt;
            found = i + d;
        }
        if (found)
            return found;
    }
    return std::nullopt;
}

void SpeechFollower::seek(qsizetype character)
{
    // A word that contains the offset becomes the next one to be read; an offset behind the last
    // word puts the cursor at the word count.
    const auto next = std::partition_point(
        m_words.cbegin(), m_words.cend(), [character](const Word& word) { return word.range.end() <= character; });
    m_cursor = next - m_words.cbegin();
    // Without this, a transcript that is sent again after the seek would be dismissed as a repeat
    // and not matched at the new place.
    m_previousTranscript.clear();
    m_previousSpoken.clear();
}

} // namespace mirovane
