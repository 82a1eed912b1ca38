/*
 * Wraps a PocketSphinx decoder for live 16 kHz audio, built either from a script's sentences or
 * from the model's general language model. Both factories write the inputs they generate to a
 * temporary folder, load them through initDecoder and delete the folder. An utterance then runs
 * from begin through repeated process calls to a final result, finish or abandon, and
 * m_inUtterance guards that order. Vocabulary and language model can be changed only between
 * utterances.
 */
#include "platform/recognizer/sphinx_decoder.h"

#include "platform/paths/app_paths.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/ngram_model.h>
#include <vector>

namespace mirovane::platform {

namespace {

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // The file is closed when it goes out of scope, so the data is flushed before the caller
    // passes the path to Sphinx.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// argv only borrows the buffers of arguments, which therefore must stay unchanged until parsing is
// done. Returns null when the options cannot be parsed or the decoder cannot load its inputs.
ps_decoder_t* initDecoder(std::vector<QByteArray>& arguments)
{
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    cmd_ln_t* config = cmd_ln_parse_r(nullptr, ps_args(), int(argv.size()), argv.data(), FALSE);
    if (!config)
        return nullptr;
    ps_decoder_t* decoder = ps_init(config);
    // The decoder holds its own reference to the configuration, so this one is released whether or
    // not ps_init succeeded.
    cmd_ln_free_r(config);
    return decoder;
}

} // namespace

std::unique_ptr<SphinxDecoder> SphinxDecoder::create(const SphinxModel& model, const QList<QStringList>& sentences,
    double backgroundWeight, const Limits& limits, QString* error)
{
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return std::unique_ptr<SphinxDecoder>();
    };
    // The language model fixes the vocabulary, and the dictionary is then cut to the same words.
    const ScriptLanguageModel languageModel(sentences, model.background, backgroundWeight, limits.discount);
    if (languageModel.isEmpty())
        return fail(
            QStringLiteral("Für die Spracherkennung fehlen Wörter: Das Sprachmodell enthält keinen Wortschatz."));

    std::unique_ptr<SphinxDecoder> decoder(new SphinxDecoder);
    decoder->m_limits = limits;
    // Guessed pronunciations use English phones; other languages keep only the words they know.
    decoder->m_guessPronunciations = model.locale.startsWith(QStringLiteral("en"), Qt::CaseInsensitive);
    QStringList missing;
    const QStringList words = languageModel.words();
    const QByteArray dictionary = model.dictionary.subset(words, decoder->m_guessPronunciations, &missing);
    for (const QString& word : words)
        decoder->m_known.insert(word);
    // Without guessing, a missing word has no pronunciation and cannot be heard. It is taken out
    // of m_known so that addWords does not treat it as already present.
    if (!decoder->m_guessPronunciations) {
        for (const QString& word : std::as_const(missing))
            decoder->m_known.remove(word);
    }

    // Sphinx reads its inputs from files; they live in a folder only the user can read, and only
    // until the decoder has loaded them.
    const QString folder = AppPaths::makePrivateTempFolder(QStringLiteral("mirovane-sphinx"));
    if (folder.isEmpty())
        return fail(QStringLiteral("Das Sprachmodell konnte nicht vorbereitet werden."));
    const QString dictionaryPath = folder + QStringLiteral("/script.dict");
    const QString languageModelPath = folder + QStringLiteral("/script.arpa");
    if (!writeFile(dictionaryPath, dictionary) || !writeFile(languageModelPath, languageModel.arpa())) {
        QDir(folder).removeRecursively();
        return fail(QStringLiteral("Das Sprachmodell konnte nicht vorbereitet werden."));
    }
    std::vector<QByteArray> arguments { "-hmm", QFile::encodeName(model.acousticModel), "-dict",
        QFile::encodeName(dictionaryPath), "-lm", QFile::encodeName(languageModelPath),
        // The model's own setting normalises over whole recordings; live input needs the running mean.
        "-cmn", "live" };
    // A limit of zero or less leaves the option out, so the setting of the model or the library
    // applies.
    if (limits.languageWeight > 0)
        arguments.insert(arguments.end(), { "-lw", QByteArray::number(limits.languageWeight) });
    // The fixed seed makes the added noise the same on each run, so results can be repeated.
    if (limits.dither)
        arguments.insert(arguments.end(), { "-dither", "yes", "-seed", "1" });
    if (limits.postSpeechFrames > 0)
        arguments.insert(arguments.end(), { "-vad_postspeech", QByteArray::number(limits.postSpeechFrames) });
    decoder->m_decoder = initDecoder(arguments);
    // Done before the result is checked, so a failed load cleans up as well.
    QDir(folder).removeRecursively();
    if (!decoder->m_decoder)
        return fail(QStringLiteral("Das Sprachmodell für %1 konnte nicht geladen werden.").arg(model.locale));
    return decoder;
}

// Folds the frames gathered so far into the running cepstral mean at once, instead of waiting for
// the library's own update. This matters early on, when the mean still reflects the starting
// values rather than the speaker and microphone.
void SphinxDecoder::adaptMean()
{
    feat_t* features = ps_get_feat(m_decoder);
    if (features && features->cmn_struct)
        cmn_live_update(features->cmn_struct);
}

SphinxDecoder::~SphinxDecoder()
{
    if (m_decoder) {
        abandon();
        ps_free(m_decoder);
    }
}

// Adds words to the running decoder and returns how many it accepted. Returns 0 during an
// utterance, because the search must not be rebuilt while it is decoding. Words already known,
// empty or repeated in the list are skipped.
int SphinxDecoder::addWords(const SphinxModel& model, const QStringList& words)
{
    if (m_inUtterance)
        return 0;
    QStringList fresh;
    for (const QString& word : words) {
        if (!word.isEmpty() && !m_known.contains(word) && !fresh.contains(word))
            fresh.append(word);
    }
    QList<QPair<QString, QByteArray>> entries;
    for (const QString& word : std::as_const(fresh)) {
        const QByteArray lines = model.dictionary.subset({ word }, m_guessPronunciations);
        const qsizetype space = lines.indexOf(' ');
        if (space < 0)
            continue;
        // Takes only the phones of the first line: "read R IY D" followed by "read(2) R EH D"
        // yields "R IY D". A word for which subset gives no line was skipped above and stays
        // unknown.
        entries.append({ word, lines.mid(space + 1, lines.indexOf('\n') - space - 1).trimmed() });
    }
    int added = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Rebuilding the search once, after the last word, keeps this cheap.
        const int update = i + 1 == entries.size() ? TRUE : FALSE;
        if (ps_add_word(m_decoder, entries.at(i).first.toUtf8().constData(), entries.at(i).second.constData(), update)
            >= 0) {
            m_known.insert(entries.at(i).first);
            ++added;
        }
    }
    return added;
}

// Swaps the language model but keeps the loaded acoustic model and dictionary, which avoids
// building a new decoder. Words in the new model that the dictionary lacks are not added here;
// that is the job of addWords.
bool SphinxDecoder::setLanguageModel(const QByteArray& arpa)
{
    if (m_inUtterance)
        return false;
    const QString folder = AppPaths::makePrivateTempFolder(QStringLiteral("mirovane-sphinx"));
    if (folder.isEmpty())
        return false;
    const QString path = folder + QStringLiteral("/script.arpa");
    ngram_model_t* model = nullptr;
    if (writeFile(path, arpa)) {
        model = ngram_model_read(
            ps_get_config(m_decoder), QFile::encodeName(path).constData(), NGRAM_ARPA, ps_get_logmath(m_decoder));
    }
    QDir(folder).removeRecursively();
    if (!model)
        return false;
    const bool set = ps_set_lm(m_decoder, "script", model) >= 0 && ps_set_search(m_decoder, "script") >= 0;
    // Gives up the local reference whether or not the search accepted the model.
    ngram_model_free(model);
    return set;
}

bool SphinxDecoder::begin()
{
    // Sphinx cannot start an utterance while another is open, so an open one is closed first and
    // its text dropped.
    abandon();
    if (ps_start_utt(m_decoder) < 0)
        return false;
    m_inUtterance = true;
    return true;
}

// Returns at the first event, so it may consume less than count. The caller has to act on the step
// and call again from step.consumed to get through the rest. After a failure the refused chunk is
// not counted as consumed.
SphinxDecoder::Step SphinxDecoder::process(const qint16* samples, qsizetype count)
{
    Step step;
    if (!m_inUtterance) {
        // Samples outside an utterance are dropped but reported as consumed, so a caller looping
        // over its buffer still advances.
        step.consumed = count;
        return step;
    }
    const qsizetype maxSpeech = qsizetype(m_limits.maxUtteranceSeconds * 16000);
    while (step.consumed < count) {
        // Ends the chunk at the next hypothesis step. With a step of 1600, 1000 samples since the
        // last one and 5000 left, n is 600. The lower bound of 1 keeps the loop moving even if the
        // difference is not positive.
        const qsizetype n = std::max<qsizetype>(
            1, std::min(m_limits.hypothesisStepSamples - m_sinceHypothesis, count - step.consumed));
        if (ps_process_raw(m_decoder, samples + step.consumed, size_t(n), FALSE, FALSE) < 0) {
            abandon();
            step.kind = Step::Kind::failed;
            return step;
        }
        step.consumed += n;
        m_sinceHypothesis += n;
        const bool inSpeech = ps_get_in_speech(m_decoder) != 0;
        if (inSpeech) {
            m_heardSpeech = true;
            m_speechSamples += n;
            // Unlike m_speechSamples, this is not reset by finish, so the warm-up of the mean
            // spans utterances.
            m_heardSpeechSamples += n;
        }
        // Silence before any speech does not end the utterance. After speech, either a pause or
        // the length limit does, so someone who never pauses still gets final results.
        if (m_heardSpeech && (!inSpeech || m_speechSamples >= maxSpeech)) {
            step.kind = Step::Kind::final;
            step.text = finish();
            return step;
        }
        if (m_sinceHypothesis >= m_limits.hypothesisStepSamples) {
            m_sinceHypothesis = 0;
            // A frame is 160 samples, 10 ms at 16 kHz, so 100 warm-up frames cover the first
            // second of speech. Silence is left out, because it would not trigger a useful mean.
            if (inSpeech && m_heardSpeechSamples < qsizetype(m_limits.meanWarmupFrames) * 160)
                adaptMean();
            if (m_heardSpeech) {
                const QString text = hypothesis();
                // Empty or unchanged text is no event, so decoding goes on with the remaining
                // samples.
                if (!text.isEmpty() && text != m_lastHypothesis) {
                    m_lastHypothesis = text;
                    step.kind = Step::Kind::partial;
                    step.text = text;
                    return step;
                }
            }
        }
    }
    return step;
}

QString SphinxDecoder::finish()
{
    if (!m_inUtterance)
        return {};
    // Must come before the hypothesis is read: it decodes the frames still buffered and completes
    // the search. The state below is reset only after the text has been taken.
    ps_end_utt(m_decoder);
    const QString text = hypothesis();
    m_inUtterance = false;
    m_heardSpeech = false;
    m_speechSamples = 0;
    m_sinceHypothesis = 0;
    m_lastHypothesis.clear();
    return text;
}

void SphinxDecoder::abandon()
{
    if (m_inUtterance)
        finish();
}

QString SphinxDecoder::hypothesis() const
{
    const char* text = ps_get_hyp(m_decoder, nullptr);
    // Sphinx returns null when it has recognized nothing; callers get an empty string.
    return text ? QString::fromUtf8(text).simplified() : QString();
}

// Builds a decoder on the language model that ships with the acoustic model, so no script is
// needed. It fails early when the model has no general language model or dictionary.
std::unique_ptr<SphinxDecoder> SphinxDecoder::createGeneral(
    const SphinxModel& model, const Limits& limits, QString* error)
{
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return std::unique_ptr<SphinxDecoder>();
    };
    if (model.languageModelPath.isEmpty() || model.dictionaryPath.isEmpty())
        return fail(QStringLiteral("Das Sprachmodell für %1 enthält kein allgemeines Sprachmodell.").arg(model.locale));
    std::unique_ptr<SphinxDecoder> decoder(new SphinxDecoder);
    decoder->m_limits = limits;
    decoder->m_guessPronunciations = model.locale.startsWith(QStringLiteral("en"), Qt::CaseInsensitive);

    // The whole dictionary costs memory and time for words nobody says; the background words,
    // when the model has them, are the vocabulary.
    QString folder;
    // Stays in use when there are no background words; otherwise the smaller dictionary written
    // below replaces it.
    QByteArray dictionaryPath = QFile::encodeName(model.dictionaryPath);
    if (!model.background.isEmpty()) {
        QStringList words;
        for (const auto& word : model.background)
            words.append(word.word);
        folder = AppPaths::makePrivateTempFolder(QStringLiteral("mirovane-sphinx"));
        const QString path = folder + QStringLiteral("/general.dict");
        if (folder.isEmpty() || !writeFile(path, model.dictionary.subset(words, false))) {
            QDir(folder).removeRecursively();
            return fail(QStringLiteral("Das Sprachmodell konnte nicht vorbereitet werden."));
        }
        for (const QString& word : std::as_const(words))
            decoder->m_known.insert(word);
        dictionaryPath = QFile::encodeName(path);
    }
    std::vector<QByteArray> arguments { "-hmm", QFile::encodeName(model.acousticModel), "-dict", dictionaryPath, "-lm",
        QFile::encodeName(model.languageModelPath), "-cmn", "live",
        // Live decoding against a large vocabulary: one search pass with a narrower beam keeps
        // each chunk well below real time.
        "-fwdflat", "no", "-bestpath", "no", "-maxhmmpf", "3000", "-maxwpf", "10", "-pl_window", "5" };
    decoder->m_decoder = initDecoder(arguments);
    // The folder name is empty when the model's own dictionary was used, and then there is nothing
    // to remove.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
    if (!decoder->m_decoder)
        return fail(QStringLiteral("Das Sprachmodell für %1 konnte nicht geladen werden.").arg(model.locale));
    return decoder;
}

} // namespace mirovane::platform
