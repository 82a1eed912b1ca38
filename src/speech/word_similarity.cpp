#include "speech/word_similarity.h"

#include <QTextBoundaryFinder>
#include <QVarLengthArray>
#include <algorithm>

namespace mirovane {

namespace {

// Below the combining diacritical marks, every code unit but a carriage return (which joins
// a following line feed) is a grapheme cluster of its own.
bool oneClusterPerUnit(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300 && c != u'\r'; });
}

// A word as a sequence of character keys: the code point of a single-code-point cluster, or a
// number above the code point range that stands for a longer cluster shared by both words.
using Keys = QVarLengthArray<char32_t, 48>;

class ClusterTable {
public:
    char32_t keyOf(QStringView cluster)
    {
        if (cluster.size() == 1)
            return cluster.front().unicode();
        if (cluster.size() == 2 && cluster[0].isHighSurrogate() && cluster[1].isLowSurrogate())
            return QChar::surrogateToUcs4(cluster[0], cluster[1]);
        const auto found = std::find(m_clusters.cbegin(), m_clusters.cend(), cluster);
        if (found != m_clusters.cend())
            return 0x110000 + char32_t(found - m_clusters.cbegin());
        m_clusters.append(cluster);
        return 0x110000 + char32_t(m_clusters.size() - 1);
    }

private:
    QVarLengthArray<QStringView, 8> m_clusters;
};

Keys keysOf(QStringView text, ClusterTable& table)
{
    Keys keys;
    if (oneClusterPerUnit(text)) {
        keys.reserve(text.size());
        for (QChar c : text)
            keys.append(c.unicode());
        return keys;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        keys.append(table.keyOf(text.sliced(start, end - start)));
        start = end;
    }
    return keys;
}

int distance(const Keys& first, const Keys& second)
{
    if (first.isEmpty())
        return int(second.size());
    if (second.isEmpty())
        return int(first.size());
    QVarLengthArray<int, 64> row(second.size() + 1);
    for (qsizetype j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 0; i < first.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i + 1);
        for (qsizetype j = 0; j < second.size(); ++j) {
            const int substitution = diagonal + (first[i] == second[j] ? 0 : 1);
            diagonal = row[j + 1];
            row[j + 1] = std::min({ row[j + 1] + 1, row[j] + 1, substitution });
        }
    }
    return row[second.size()];
}

bool startsWith(const Keys& text, const Keys& prefix)
{
    return prefix.size() <= text.size() && std::equal(prefix.cbegin(), prefix.cend(), text.cbegin());
}

// Beyond this length no word of any language is meant; the edit distance of two such words would
// cost time quadratic in their length, so only the prefix tests decide for them.
constexpr qsizetype longestComparedWord = 128;

} // namespace

int WordSimilarity::editDistance(QStringView first, QStringView second)
{
    ClusterTable table;
    return distance(keysOf(first, table), keysOf(second, table));
}

int WordSimilarity::characterCount(QStringView text)
{
    if (oneClusterPerUnit(text))
        return int(text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

bool WordSimilarity::similar(QStringView scriptWord, QStringView spokenWord)
{
    if (scriptWord == spokenWord)
        return true;
    // A cluster holds at least one code unit, so fewer than five units are fewer than five characters.
    if (scriptWord.size() < 5 || spokenWord.size() < 5)
        return false;
    ClusterTable table;
    const Keys script = keysOf(scriptWord, table);
    const Keys spoken = keysOf(spokenWord, table);
    const qsizetype m = std::min(script.size(), spoken.size());
    const qsizetype longer = std::max(script.size(), spoken.size());
    if (m < 5)
        return false;
    if (startsWith(script, spoken) || startsWith(spoken, script))
        return true;
    const auto mismatch = std::mismatch(script.cbegin(), script.cend(), spoken.cbegin(), spoken.cend());
    if (mismatch.first - script.cbegin() >= 3 * m / 5)
        return true;
    const qsizetype allowed = m <= 8 ? 2 : longer / 3;
    // The distance is never below the difference in length.
    if (longer - m > allowed || m > longestComparedWord)
        return false;
    return distance(script, spoken) <= allowed;
}

} // namespace mirovane
