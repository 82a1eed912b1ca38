#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace mirovane::platform {

// A trigram language model over the script's reading text, written as ARPA text, so that the
// recognizer expects the words in the order the presenter reads them.
class ScriptLanguageModel {
public:
    // The reading text split into sentences of recognizer words: lower case, letters and inner
    // apostrophes only. Words with digits are left out, because no pronunciation exists for them.
    static QList<QStringList> sentences(const QString& readingText);

    // A word of everyday speech with its probability in a general model of the language.
    struct BackgroundWord {
        QString word;
        double probability = 0;
    };

    // Builds the model from sentences. discount is taken from every seen n-gram count and given to
    // the shorter histories, which is what lets the reader skip, repeat and start anywhere. The
    // background words share backgroundWeight of the single-word probabilities, so that words the
    // script does not hold (an aside, a greeting) are heard as such rather than as script words.
    explicit ScriptLanguageModel(const QList<QStringList>& sentences, const QList<BackgroundWord>& background = {},
        double backgroundWeight = 0.2, double discount = 0.5);

    // The distinct words of the script and the background, sorted.
    QStringList words() const { return m_words; }
    bool isEmpty() const { return m_words.isEmpty(); }

    // The model in ARPA format with the sentence markers <s> and </s>.
    QByteArray arpa() const { return m_arpa; }

private:
    QStringList m_words;
    QByteArray m_arpa;
};

} // namespace mirovane::platform
