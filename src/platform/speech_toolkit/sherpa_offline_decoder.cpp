/*
 * Recognizes one stretch of audio at a time and returns its words with times and confidence.
 * load() goes from the catalog's manifest to checked files, fills the recognizer configuration and
 * wraps the recognizer in a decoder. decode() then makes a fresh stream for each call, copies
 * tokens, times and scores out of the library's result, frees both and lets wordsOfTokens() build
 * the words. The recognizer is shared by all calls, which a mutex lets through one by one.
 */
#include "platform/speech_toolkit/sherpa_offline_decoder.h"

#include "platform/speech_toolkit/linux_speech_toolkit.h"
#include "platform/speech_toolkit/transducer_files.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace mirovane::platform {

namespace {

// Used for the features, for the stream and for the duration alike, so samples must arrive at this
// rate: 24000 of them count as 1.5 seconds.
constexpr int sampleRate = 16000;

} // namespace

QString SherpaOfflineDecoder::title(ParakeetModel model)
{
    switch (model) {
    case ParakeetModel::tdtV3:
        return QStringLiteral("Parakeet TDT v3");
    case ParakeetModel::tdtV2:
        return QStringLiteral("Parakeet TDT v2");
    case ParakeetModel::tdtCtc110m:
        return QStringLiteral("Parakeet TDT-CTC 110M");
    }
    return {};
}

// Takes over the recognizer, which must not be null; load() has checked that.
SherpaOfflineDecoder::SherpaOfflineDecoder(
    std::shared_ptr<const SherpaLibrary> library, const SherpaOnnxOfflineRecognizer* recognizer)
    : m_library(std::move(library))
    , m_recognizer(recognizer)
{
}

SherpaOfflineDecoder::~SherpaOfflineDecoder()
{
    // The body runs before the members go, so the library table is still there for this call.
    m_library->destroyOffline(m_recognizer);
}

Outcome<std::unique_ptr<SherpaOfflineDecoder>> SherpaOfflineDecoder::load(
    const Setup& setup, ParakeetModel model, const QString& title)
{
    // Puts the title in front of a failure but keeps its code, so callers can still tell the
    // failures apart.
    const auto named = [&](const Error& error) {
        return toolkitError(QStringLiteral("„%1“ kann nicht starten. %2").arg(title, error.message), error.code);
    };
    const std::optional<ModelManifest> wanted = setup.catalog.parakeet(model);
    if (!wanted)
        return toolkitError(QStringLiteral("„%1“ ist unter Linux nicht verfügbar: für dieses Modell kennt diese "
                                           "Ausgabe keine Fassung für sherpa-onnx. Bitte „Nemotron Englisch 0.6B“ "
                                           "wählen.")
                                .arg(title));
    ModelStore::Control control;
    control.progress = setup.fetch.progress;
    control.cancelled = setup.fetch.cancelled;
    control.download = setup.download;
    auto files = openTransducerFiles(setup.store, *wanted, control, setup.libraryFolder);
    if (!files.ok())
        return named(files.error());
    // The configuration only borrows the path bytes; files owns them and must live until
    // createOffline() has returned.
    const TransducerFiles& transducer = files.value();
    // The empty braces zero every field, so the model families not set below hold null paths.
    SherpaOnnxOfflineRecognizerConfig config {};
    config.feat_config.sample_rate = sampleRate;
    config.feat_config.feature_dim = 128;
    config.model_config.transducer.encoder = transducer.encoder.constData();
    config.model_config.transducer.decoder = transducer.decoder.constData();
    config.model_config.transducer.joiner = transducer.joiner.constData();
    config.model_config.tokens = transducer.tokens.constData();
    // hardware_concurrency() may give 0 when it does not know, which becomes 1 thread; 8 cores
    // become 2.
    config.model_config.num_threads = int32_t(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
    config.model_config.provider = "cpu";
    config.model_config.model_type = "nemo_transducer";
    config.decoding_method = "greedy_search";
    config.max_active_paths = 4;
    const SherpaOnnxOfflineRecognizer* recognizer = transducer.library->createOffline(&config);
    if (!recognizer)
        return named(toolkitError(QStringLiteral("Das Modell „%1“ ließ sich nicht laden.").arg(wanted->repository)));
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<SherpaOfflineDecoder>(new SherpaOfflineDecoder(transducer.library, recognizer));
}

Outcome<std::vector<DecodedWord>> SherpaOfflineDecoder::decode(const std::vector<float>& samples, const QString&)
{
    const std::lock_guard lock(m_mutex);
    if (samples.empty())
        return std::vector<DecodedWord>();
    const SherpaOnnxOfflineStream* stream = m_library->createOfflineStream(m_recognizer);
    if (!stream)
        return toolkitError(QStringLiteral("Die Spracherkennung konnte keinen Datenstrom anlegen."));
    // The count goes over as int32_t, which at this rate is enough for about 37 hours of audio.
    m_library->acceptOffline(stream, sampleRate, samples.data(), int32_t(samples.size()));
    m_library->decodeOffline(m_recognizer, stream);
    const SherpaOnnxOfflineRecognizerResult* result = m_library->offlineResult(stream);
    std::vector<QString> tokens;
    std::vector<float> starts;
    std::vector<float> logProbabilities;
    // Times and scores are optional. Each list ends up either as long as tokens or empty, which is
    // how wordsOfTokens() tells whether it may use them.
    if (result && result->tokens_arr) {
        for (int32_t i = 0; i < result->count; ++i) {
            tokens.push_back(QString::fromUtf8(result->tokens_arr[i]));
            if (result->timestamps)
                starts.push_back(result->timestamps[i]);
            if (result->ys_log_probs)
                logProbabilities.push_back(result->ys_log_probs[i]);
        }
    } else if (result && result->text) {
        // With plain text only, each word gets the mark so that it opens a word of its own: "guten
        // Tag" becomes "▁guten" and "▁Tag", without times or scores.
        for (const QString& word : QString::fromUtf8(result->text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            tokens.push_back(QStringLiteral("▁") + word);
    }
    // Everything needed has been copied into the vectors by now, so the result and then its stream
    // can be freed before the words are built.
    if (result)
        m_library->destroyOfflineResult(result);
    m_library->destroyOfflineStream(stream);
    return wordsOfTokens(tokens, starts, logProbabilities, double(samples.size()) / sampleRate);
}

// Tokens "▁gu", "ten", "▁Tag" starting at 0.2, 0.4 and 0.9 in 1.5 seconds of audio give "guten"
// from 0.2 to 0.9 and "Tag" from 0.9 to 1.5. A pause therefore counts towards the word before it.
std::vector<DecodedWord> wordsOfTokens(const std::vector<QString>& tokens, const std::vector<float>& starts,
    const std::vector<float>& logProbabilities, double duration)
{
    const QChar mark(0x2581);
    const bool timed = starts.size() == tokens.size();
    const bool scored = logProbabilities.size() == tokens.size();
    std::vector<DecodedWord> words;
    std::vector<double> probabilities;
    // Finishes the last word, before the next one opens and once after the loop. A word left
    // empty, such as a lone mark, is dropped; without scores the confidence stays at 1.
    const auto close = [&] {
        if (words.empty())
            return;
        DecodedWord& word = words.back();
        word.text = word.text.trimmed();
        if (!probabilities.empty()) {
            // The weakest token decides: one doubtful piece makes the whole word doubtful.
            word.confidence = *std::min_element(probabilities.begin(), probabilities.end());
        }
        probabilities.clear();
        if (word.text.isEmpty())
            words.pop_back();
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        // The first token opens a word even without a mark, so words.back() below has something to
        // refer to.
        const bool opens = words.empty() || token.startsWith(mark) || token.startsWith(QLatin1Char(' '));
        // Without times, token 2 of 4 in 2 seconds of audio starts at 1.0 and ends at 1.5.
        const double at = timed ? double(starts[i]) : duration * double(i) / double(tokens.size());
        if (opens) {
            close();
            words.push_back({ {}, at, at, 1 });
        }
        DecodedWord& word = words.back();
        QString piece = token;
        piece.remove(mark);
        word.text += piece;
        word.end = timed && i + 1 < tokens.size() ? double(starts[i + 1]) : duration;
        if (!timed)
            word.end = duration * double(i + 1) / double(tokens.size());
        // Back from logarithm to probability: 0 becomes 1, and about -0.69 becomes 0.5.
        if (scored)
            probabilities.push_back(std::exp(double(logProbabilities[i])));
    }
    close();
    return words;
}

} // namespace mirovane::platform
