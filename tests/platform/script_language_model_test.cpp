/*
 * Checks the language model built from a script and weighted background words, by reading back the
 * ARPA text it writes. A small parser turns the logarithms into plain probabilities and evaluates
 * them with back-off, independently of the model's own code. The tests can then sum over the
 * vocabulary and compare words, instead of matching the text literally.
 */
#include "platform/recognizer/script_language_model.h"
#include "support/qt_print.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

using mirovane::platform::ScriptLanguageModel;

namespace {

// The n-grams of an ARPA text: probability and back-off weight, both as plain numbers.
struct Arpa {
    // Keys are the words joined by single spaces, the form p() rebuilds for its lookups.
    QHash<QString, double> probability;
    QHash<QString, double> backoff;
    // N-gram order to the count announced in the header.
    QHash<int, int> declared;

    explicit Arpa(const QByteArray& text)
    {
        int order = 0;
        static const QRegularExpression count(QStringLiteral("^ngram (\\d)=(\\d+)$"));
        for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
            if (const auto m = count.match(line); m.hasMatch()) {
                declared[m.captured(1).toInt()] = m.captured(2).toInt();
                continue;
            }
            if (line.startsWith(QLatin1Char('\\'))) {
                // Section headings set the order of the lines that follow. The data and end
                // markers set it to 0, so text outside the n-gram sections is skipped.
                order = line.startsWith(QStringLiteral("\\1-")) ? 1 : line.startsWith(QStringLiteral("\\2-")) ? 2 : 3;
                if (line.startsWith(QStringLiteral("\\data")) || line.startsWith(QStringLiteral("\\end")))
                    order = 0;
                continue;
            }
            // A line holds the log10 probability, then as many words as the order, then optionally
            // a log10 back-off weight.
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (order == 0 || fields.size() < order + 1)
                continue;
            const QString gram = fields.mid(1, order).join(QLatin1Char(' '));
            probability[gram] = std::pow(10.0, fields[0].toDouble());
            if (fields.size() > order + 1)
                backoff[gram] = std::pow(10.0, fields[order + 1].toDouble());
        }
    }

    // The model's probability of a word after a history, with back-off as Sphinx computes it.
    double p(const QStringList& history, const QString& word) const
    {
        // A listed n-gram is used directly. Otherwise the history's back-off weight, or 1 if it
        // has none, multiplies the probability after dropping the oldest word. So an unlisted "sat
        // on hello" becomes backoff("sat on") × p("hello" after "on"). The history shrinks with
        // each step, and an unknown word ends at 0.
        const QString gram = (history + QStringList { word }).join(QLatin1Char(' '));
        if (probability.contains(gram))
            return probability.value(gram);
        if (history.isEmpty())
            return 0;
        return backoff.value(history.join(QLatin1Char(' ')), 1.0) * p(history.mid(1), word);
    }
};

} // namespace

TEST(ScriptLanguageModel, SplitsReadingTextIntoSentencesOfRecognizerWords)
{
    const auto sentences = ScriptLanguageModel::sentences(
        QStringLiteral("Hello, World! Don’t stop: it's 3D and 2026.\nNew line — café"));
    // "3D" and "2026" vanish without ending their sentence, which leaves "it's and". The colon
    // splits while the comma and the dash don't, and the curly apostrophe becomes a straight one.
    const QList<QStringList> expected {
        { QStringLiteral("hello"), QStringLiteral("world") },
        { QStringLiteral("don't"), QStringLiteral("stop") },
        { QStringLiteral("it's"), QStringLiteral("and") },
        { QStringLiteral("new"), QStringLiteral("line"), QStringLiteral("café") },
    };
    EXPECT_EQ(sentences, expected);
    EXPECT_TRUE(ScriptLanguageModel::sentences(QStringLiteral(" ... 42 !")).isEmpty());
}

TEST(ScriptLanguageModel, EveryHistoryIsAProbabilityDistribution)
{
    const auto sentences = ScriptLanguageModel::sentences(
        QStringLiteral("the cat sat on the mat. the dog sat on the log. a cat and a dog."));
    const ScriptLanguageModel model(
        sentences, { { QStringLiteral("hello"), 0.02 }, { QStringLiteral("the"), 0.05 } }, 0.1);
    const Arpa arpa(model.arpa());
    // The two extra unigrams are the sentence marks <s> and </s>, which words() leaves out.
    EXPECT_EQ(arpa.declared.value(1), model.words().size() + 2);

    QStringList vocabulary = model.words();
    // A sentence can end after a history, so </s> takes a share of the probability. <s> occurs
    // only as history and would not belong in the sum.
    vocabulary.append(QStringLiteral("</s>"));
    // Mixes the empty history, script histories of one and two words, and "hello", which occurs
    // only in the background and so tests the fallback to unigrams.
    const QList<QStringList> histories { {}, { QStringLiteral("the") }, { QStringLiteral("<s>") },
        { QStringLiteral("sat"), QStringLiteral("on") }, { QStringLiteral("on"), QStringLiteral("the") },
        { QStringLiteral("<s>"), QStringLiteral("a") }, { QStringLiteral("hello") } };
    for (const QStringList& history : histories) {
        double sum = 0;
        for (const QString& word : vocabulary)
            sum += arpa.p(history, word);
        EXPECT_NEAR(sum, 1.0, 1e-4) << history.join(QLatin1Char(' ')).toStdString();
    }
    // The script's own continuation is far more likely than a background word.
    EXPECT_GT(arpa.p({ QStringLiteral("sat"), QStringLiteral("on") }, QStringLiteral("the")),
        20 * arpa.p({ QStringLiteral("sat"), QStringLiteral("on") }, QStringLiteral("hello")));
}

TEST(ScriptLanguageModel, BackgroundAloneMakesAUnigramModel)
{
    const ScriptLanguageModel model({}, { { QStringLiteral("yes"), 0.3 }, { QStringLiteral("no"), 0.1 } });
    const Arpa arpa(model.arpa());
    EXPECT_EQ(model.words(), (QStringList { QStringLiteral("no"), QStringLiteral("yes") }));
    EXPECT_FALSE(arpa.declared.contains(2));
    // The weights are normalised to sum to 1: 0.3 / (0.3 + 0.1) = 0.75.
    EXPECT_NEAR(arpa.p({}, QStringLiteral("yes")), 0.75, 1e-5);
    EXPECT_TRUE(ScriptLanguageModel({}).isEmpty());
}
