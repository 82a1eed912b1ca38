#pragma once

#include "platform/recognizer/sphinx_model.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

struct ps_decoder_s;

namespace mirovane::platform {

// One PocketSphinx decoder set up for one script, decoding one utterance at a time. Not thread
// safe: the recognizer's decoding thread owns it once it is built.
class SphinxDecoder {
public:
    struct Limits {
        double maxUtteranceSeconds = 20;
        // Audio between two looks at the best hypothesis; finer gives earlier words, coarser less work.
        int hypothesisStepSamples = 800;
        // Weight of the language model against the acoustic model (PocketSphinx's own is 6.5, 0
        // keeps it): the script's word order counts for more than a doubtful sound.
        double languageWeight = 10;
        // Silence, in 10 ms frames, that ends an utterance (PocketSphinx's own is 50, 0 keeps it):
        // the pause between two sentences ends one, so hypotheses stay short.
        int postSpeechFrames = 25;
        // Taken from every seen n-gram count of the script's language model.
        double discount = 0.5;
        // Adds noise below one sample step before the features are taken: a stretch of exact zeros
        // (a muted or gated microphone) otherwise throws the running cepstral mean far off.
        bool dither = true;
        // For this many 10 ms frames of a decoder's first speech, the running cepstral mean is
        // re-estimated at every look at the hypothesis, not only at utterance ends: a voice or line
        // far from the model's stored mean (a telephone band) otherwise loses its whole first
        // utterance. Longer hurt the telephone band in measurements; 0: utterance ends only.
        int meanWarmupFrames = 700;
    };

    // What one call of process() ended with.
    struct Step {
        enum class Kind { consumed, partial, final, failed };
        Kind kind = Kind::consumed;
        qsizetype consumed = 0; // samples taken from the input
        QString text; // the hypothesis for partial and final
    };

    // Builds a decoder for the model with a language model for the script's sentences; the
    // pronunciations come from the model's dictionary, with letter-to-sound guesses for English
    // words it lacks. Empty with error set when PocketSphinx refuses the files.
    static std::unique_ptr<SphinxDecoder> create(const SphinxModel& model, const QList<QStringList>& sentences,
        double backgroundWeight, const Limits& limits, QString* error);
    // A decoder over the model's own general language model and whole dictionary, for speech no
    // script foretells. Empty with error set when the model has no language model or Sphinx
    // refuses it.
    static std::unique_ptr<SphinxDecoder> createGeneral(const SphinxModel& model, const Limits& limits, QString* error);
    ~SphinxDecoder();

    SphinxDecoder(const SphinxDecoder&) = delete;
    SphinxDecoder& operator=(const SphinxDecoder&) = delete;

    // Adds words the decoder does not know yet (contextual strings); returns how many it added.
    int addWords(const SphinxModel& model, const QStringList& words);

    // Replaces the language model, between utterances only; its words must be known already.
    bool setLanguageModel(const QByteArray& arpa);

    bool begin();
    // Decodes from samples until they are used up, the hypothesis changes (partial) or the
    // utterance ends on a pause or at the length limit (final); call again with the rest.
    Step process(const qint16* samples, qsizetype count);
    // Ends the utterance and returns its final hypothesis.
    QString finish();
    // Ends the utterance without a result.
    void abandon();

private:
    SphinxDecoder() = default;
    QString hypothesis() const;
    void adaptMean();

    ps_decoder_s* m_decoder = nullptr;
    Limits m_limits;
    QSet<QString> m_known;
    bool m_guessPronunciations = false;
    bool m_inUtterance = false;
    bool m_heardSpeech = false;
    qsizetype m_speechSamples = 0;
    qsizetype m_sinceHypothesis = 0;
    qsizetype m_heardSpeechSamples = 0; // over the decoder's life, for the mean's warm-up
    QString m_lastHypothesis;
};

} // namespace mirovane::platform
