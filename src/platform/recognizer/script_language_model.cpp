/*
 * Turns reading text into sentences of words, and those sentences plus background words into a
 * trigram model in ARPA text. The constructor works in stages that depend on each other: assign
 * ids, count n-grams, compute unigram, then bigram, then trigram probabilities, and write the
 * sections. Each longer order gives up a discount, and the back-off weights hand that mass to the
 * next shorter history.
 */
#include "platform/recognizer/script_language_model.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace mirovane::platform {

namespace {

bool endsSentence(QChar c)
{
    switch (c.unicode()) {
    case '.':
    case '!':
    case '?':
    case ';':
    case ':':
    case '\n':
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

QString log10Text(double p)
{
    // The logarithm of zero is minus infinity, which ARPA text cannot carry, so -99 stands for a
    // probability of zero.
    return QString::number(p > 0 ? std::log10(p) : -99.0, 'f', 6);
}

using Gram = std::vector<int>;

} // namespace

QList<QStringList> ScriptLanguageModel::sentences(const QString& readingText)
{
    QList<QStringList> result;
    QStringList sentence;
    QString word;
    bool hasDigit = false;
    const auto endWord = [&] {
        // One digit drops the whole word, and its neighbours become adjacent: "the 3d film" gives
        // "the film".
        if (!word.isEmpty() && !hasDigit)
            sentence.append(word);
        word.clear();
        hasDigit = false;
    };
    const auto endSentence = [&] {
        endWord();
        if (!sentence.isEmpty())
            result.append(sentence);
        sentence.clear();
    };
    const qsizetype n = readingText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = readingText.at(i);
        if (c.isLetter() || c.isMark()) {
            word.append(c.toLower());
        } else if (c.isDigit()) {
            hasDigit = true;
            word.append(c);
        } else if (isApostrophe(c) && !word.isEmpty() && i + 1 < n && readingText.at(i + 1).isLetter()) {
            // Kept only inside a word and before a letter, and always in the straight form, so a
            // curly "don’t" matches "don't". The quote in "dogs' tails" ends the word instead.
            word.append(QLatin1Char('\''));
        } else if (endsSentence(c)) {
            endSentence();
        } else {
            endWord();
        }
    }
    // The text may stop without an end mark, so the last sentence is closed here.
    endSentence();
    return result;
}

ScriptLanguageModel::ScriptLanguageModel(const QList<QStringList>& sentences, const QList<BackgroundWord>& background,
    double backgroundWeight, double discount)
{
    QHash<QString, int> ids;
    double scriptTokens = 0;
    for (const QStringList& sentence : sentences) {
        for (const QString& w : sentence)
            ids.insert(w, 0);
        scriptTokens += sentence.size();
    }
    double backgroundTotal = 0;
    for (const BackgroundWord& b : background) {
        // Words starting with "<" are skipped so that they cannot collide with the markers, which
        // take ids 0 and 1 below.
        if (b.probability > 0 && !b.word.isEmpty() && !b.word.startsWith(QLatin1Char('<'))) {
            ids.insert(b.word, 0);
            backgroundTotal += b.probability;
        }
    }
    // With no vocabulary both members stay empty, which isEmpty reports.
    if (ids.isEmpty())
        return;
    // A source without words gives its share to the other, so the single-word probabilities still
    // sum to one.
    if (backgroundTotal <= 0)
        backgroundWeight = 0;
    else if (scriptTokens == 0)
        backgroundWeight = 1;
    m_words = ids.keys();
    std::sort(m_words.begin(), m_words.end());

    // Ids in the order the file lists its words: the two markers, then the words sorted.
    QStringList names { QStringLiteral("<s>"), QStringLiteral("</s>") };
    names.append(m_words);
    // Replaces the placeholder zeros. From here on an id is also the index into names, unigrams
    // and p1.
    for (int i = 0; i < names.size(); ++i)
        ids[names.at(i)] = i;
    constexpr int begin = 0;
    constexpr int end = 1;

    std::vector<double> unigrams(names.size(), 0.0);
    std::map<Gram, double> bigrams;
    std::map<Gram, double> trigrams;
    for (const QStringList& sentence : sentences) {
        Gram tokens { begin };
        for (const QString& w : sentence)
            tokens.push_back(ids.value(w));
        tokens.push_back(end);
        // Starting at 1 keeps the begin marker out of the unigram counts, since it is only ever a
        // history. "a b" becomes <s> a b </s>: three unigrams, three bigrams and two trigrams.
        for (size_t i = 1; i < tokens.size(); ++i) {
            unigrams[tokens[i]] += 1;
            bigrams[{ tokens[i - 1], tokens[i] }] += 1;
            if (i >= 2)
                trigrams[{ tokens[i - 2], tokens[i - 1], tokens[i] }] += 1;
        }
    }

    double total = 0;
    for (double c : unigrams)
        total += c;
    std::vector<double> p1(names.size(), 0.0);
    for (size_t w = 0; w < p1.size() && total > 0; ++w)
        p1[w] = (1 - backgroundWeight) * unigrams[w] / total;
    for (const BackgroundWord& b : background) {
        const auto id = ids.constFind(b.word);
        if (id != ids.constEnd() && b.probability > 0 && *id > end)
            p1[*id] += backgroundWeight * b.probability / backgroundTotal;
    }

    std::map<Gram, double> historyCount;
    for (const auto& [gram, count] : bigrams)
        historyCount[{ gram[0] }] += count;
    for (const auto& [gram, count] : trigrams)
        historyCount[{ gram[0], gram[1] }] += count;

    std::map<Gram, double> p2;
    std::map<Gram, double> seenMass; // discounted mass of the seen followers of each history
    std::map<Gram, double> lowerMass; // the same followers' mass under the shorter history
    for (const auto& [gram, count] : bigrams) {
        // With discount 0.5 and a history seen 4 times, followers counted 3 and 1 get 0.625 and
        // 0.125, which leaves 0.25 for unseen followers. Counts start at 1, so a discount below 1
        // keeps p positive.
        const double p = (count - discount) / historyCount[{ gram[0] }];
        p2[gram] = p;
        seenMass[{ gram[0] }] += p;
        lowerMass[{ gram[0] }] += p1[gram[1]];
    }
    std::map<Gram, double> p3;
    // Needs p2 complete: the last two words of every trigram were also counted as a bigram.
    for (const auto& [gram, count] : trigrams) {
        const Gram history { gram[0], gram[1] };
        const double p = (count - discount) / historyCount[history];
        p3[gram] = p;
        seenMass[history] += p;
        lowerMass[history] += p2[{ gram[1], gram[2] }];
    }
    // Scales the shorter history so that unseen followers share exactly the mass left over. With
    // 0.75 seen and 0.5 lower mass the weight is 0.25 / 0.5 = 0.5. A history without followers, or
    // a denominator near zero, gets the neutral weight 1.
    const auto backoff = [&](const Gram& history) {
        const auto seen = seenMass.find(history);
        if (seen == seenMass.end())
            return 1.0;
        const double denominator = 1.0 - lowerMass[history];
        return denominator > 1e-9 ? (1.0 - seen->second) / denominator : 1.0;
    };

    QString text;
    text.reserve(int(64 * (names.size() + bigrams.size() + trigrams.size())));
    // Sphinx refuses sections that are declared but empty, so a model without sentences is a
    // unigram model.
    const int order = trigrams.empty() ? (bigrams.empty() ? 1 : 2) : 3;
    text += QStringLiteral("\\data\\\nngram 1=%1\n").arg(names.size());
    if (order >= 2)
        text += QStringLiteral("ngram 2=%1\n").arg(bigrams.size());
    if (order >= 3)
        text += QStringLiteral("ngram 3=%1\n").arg(trigrams.size());
    text += QStringLiteral("\n\\1-grams:\n");
    for (int w = 0; w < names.size(); ++w) {
        // The begin marker is never predicted, so its probability is fixed at -99; it still
        // carries a back-off weight as a history.
        text += (w == begin ? QStringLiteral("-99.000000") : log10Text(p1[w])) + QLatin1Char(' ') + names.at(w);
        // Nothing follows the end marker, and the highest order has no longer n-grams to back off
        // from, so neither gets a weight.
        if (w != end && order > 1)
            text += QLatin1Char(' ') + log10Text(backoff({ w }));
        text += QLatin1Char('\n');
    }
    if (order >= 2)
        text += QStringLiteral("\n\\2-grams:\n");
    for (const auto& [gram, p] : p2) {
        text += log10Text(p) + QLatin1Char(' ') + names.at(gram[0]) + QLatin1Char(' ') + names.at(gram[1]);
        if (gram[1] != end && order > 2)
            text += QLatin1Char(' ') + log10Text(backoff(gram));
        text += QLatin1Char('\n');
    }
    if (order >= 3)
        text += QStringLiteral("\n\\3-grams:\n");
    for (const auto& [gram, p] : p3) {
        text += log10Text(p) + QLatin1Char(' ') + names.at(gram[0]) + QLatin1Char(' ') + names.at(gram[1])
            + QLatin1Char(' ') + names.at(gram[2]) + QLatin1Char('\n');
    }
    text += QStringLiteral("\n\\end\\\n");
    m_arpa = text.toUtf8();
}

} // namespace mirovane::platform
