/*
 * Recognizes speech segment by segment with sherpa-onnx: one recognizer lives from load() to the
 * next load() or the destructor, and one stream holds the state of the current segment. process()
 * feeds audio and reports the text when it has changed, finish() takes the final text and swaps
 * the stream for a fresh one. One mutex is held for the whole of each call that uses these
 * handles, decoding and callbacks included. openStream(), closeStream() and decodeReady() do not
 * lock and rely on their caller for it.
 */
#include "platform/speech_toolkit/sherpa_streaming_recognizer.h"

#include "platform/speech_toolkit/linux_speech_toolkit.h"
#include "platform/speech_toolkit/transducer_files.h"

#include <thread>
#include <utility>

namespace mirovane::platform {

namespace {

// Declared both to the feature extractor and with each block of audio. Nothing here resamples, so
// callers have to deliver 16 kHz.
constexpr int sampleRate = 16000;
// Silence after the last word of a segment, so that the encoder's last chunk is complete.
constexpr int tailSamples = sampleRate * 3 / 2;

} // namespace

SherpaStreamingRecognizer::SherpaStreamingRecognizer(Setup setup)
    : m_setup(std::move(setup))
{
}

SherpaStreamingRecognizer::~SherpaStreamingRecognizer()
{
    // The stream goes before the recognizer it was created from. Both handles may be null here,
    // after a failed load or none at all.
    closeStream();
    if (m_recognizer)
        m_library->destroyOnline(m_recognizer);
}

ModelManifest SherpaStreamingRecognizer::manifest(int chunkMs) const
{
    // Only the multilingual model follows the argument; for the English one any chunkMs gives the
    // same manifest.
    return m_setup.model == Model::multilingual ? m_setup.catalog.multilingual(chunkMs)
                                                : m_setup.catalog.english(m_setup.chunkMs);
}

QString SherpaStreamingRecognizer::languageOption(const QString& locale)
{
    // "de-DE" becomes "de"; an empty locale stays empty.
    return locale.left(2).toLower();
}

void SherpaStreamingRecognizer::setFetchControl(FetchControl control)
{
    // load() holds this mutex while it fetches, so a control set meanwhile waits here and serves
    // the next load. A running fetch is stopped through the cancelled callback it already has.
    const std::lock_guard lock(m_mutex);
    m_fetch = std::move(control);
}

Status SherpaStreamingRecognizer::load(const QString& language, int chunkMs)
{
    const std::lock_guard lock(m_mutex);
    const ModelManifest wanted = manifest(chunkMs);
    ModelStore::Control control;
    control.progress = m_fetch.progress;
    control.cancelled = m_fetch.cancelled;
    control.download = m_setup.download;
    // Puts the title in front of the message but keeps the code, so callers can still tell
    // failures apart by it.
    const auto named = [this](const Error& error) {
        return m_setup.title.isEmpty()
            ? error
            : toolkitError(QStringLiteral("„%1“ kann nicht starten. %2").arg(m_setup.title, error.message), error.code);
    };
    // A failure here returns before anything is replaced: a recognizer from an earlier load stays
    // usable with its stream.
    auto files = openTransducerFiles(m_setup.store, wanted, control, m_setup.libraryFolder);
    if (!files.ok())
        return named(files.error());
    // The config below takes raw pointers into these byte arrays, so files has to stay alive until
    // createOnline() has returned.
    const TransducerFiles& transducer = files.value();
    m_library = transducer.library;
    // Zeroed, because the C struct has more fields than are set here and stray values in them
    // would be read as settings or pointers.
    SherpaOnnxOnlineRecognizerConfig config {};
    config.feat_config.sample_rate = sampleRate;
    config.feat_config.feature_dim = 128;
    config.model_config.transducer.encoder = transducer.encoder.constData();
    config.model_config.transducer.decoder = transducer.decoder.constData();
    config.model_config.transducer.joiner = transducer.joiner.constData();
    config.model_config.tokens = transducer.tokens.constData();
    // hardware_concurrency() may return 0 when the count is unknown, which becomes 1 thread; 8
    // cores give 2.
    config.model_config.num_threads = int32_t(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
    config.model_config.provider = "cpu";
    config.decoding_method = "greedy_search";
    config.max_active_paths = 4;
    if (m_recognizer) {
        closeStream();
        m_library->destroyOnline(m_recognizer);
    }
    m_recognizer = m_library->createOnline(&config);
    // Recognizer and stream are both null now, so process(), finish() and reset() do nothing until
    // a load succeeds.
    if (!m_recognizer)
        return named(toolkitError(QStringLiteral("Das Modell „%1“ ließ sich nicht laden.").arg(wanted.repository)));
    if (m_setup.model == Model::multilingual)
        m_language = languageOption(language).toUtf8();
    openStream();
    return {};
}

void SherpaStreamingRecognizer::setLanguage(const QString& language)
{
    const std::lock_guard lock(m_mutex);
    if (m_setup.model != Model::multilingual)
        return;
    m_language = languageOption(language).toUtf8();
    // Takes effect on the running segment. Without a stream the code is only kept, and a later
    // load() replaces it with its own argument.
    if (m_stream)
        m_library->setOption(m_stream, "language", m_language.constData());
}

void SherpaStreamingRecognizer::setPartialCallback(Partial partial)
{
    const std::lock_guard lock(m_mutex);
    m_partial = std::move(partial);
}

void SherpaStreamingRecognizer::openStream()
{
    m_stream = m_library->createStream(m_recognizer);
    // Empty: the model finds the language itself.
    if (m_stream && m_setup.model == Model::multilingual)
        m_library->setOption(m_stream, "language", m_language.constData());
    // Otherwise a segment that starts with the same text as the last one ended with, say "ja"
    // twice, would get no partial.
    m_text.clear();
}

void SherpaStreamingRecognizer::closeStream()
{
    if (m_stream)
        m_library->destroyStream(m_stream);
    // Makes a second call harmless, and tells process() and finish() that there is nothing to
    // feed.
    m_stream = nullptr;
}

QString SherpaStreamingRecognizer::decodeReady()
{
    // One block of audio may complete several encoder chunks or none. What is left over stays in
    // the stream for the next call.
    while (m_library->isReady(m_recognizer, m_stream))
        m_library->decode(m_recognizer, m_stream);
    const SherpaOnnxOnlineRecognizerResult* result = m_library->result(m_recognizer, m_stream);
    // fromUtf8() copies the text, which has to happen before destroyResult() frees it.
    QString text = result && result->text ? QString::fromUtf8(result->text).trimmed() : QString();
    if (result)
        m_library->destroyResult(result);
    return text;
}

Status SherpaStreamingRecognizer::process(const std::vector<float>& samples)
{
    const std::lock_guard lock(m_mutex);
    if (!m_stream)
        return {};
    m_library->acceptWaveform(m_stream, sampleRate, samples.data(), int32_t(samples.size()));
    const QString text = decodeReady();
    if (text != m_text) {
        m_text = text;
        // Runs with the mutex held: a callback that calls back into this object would deadlock. A
        // text that became empty is remembered but not reported.
        if (m_partial && !text.isEmpty())
            m_partial(text);
    }
    return {};
}

Outcome<QString> SherpaStreamingRecognizer::finish()
{
    const std::lock_guard lock(m_mutex);
    if (!m_stream)
        return QString();
    // 16000 * 3 / 2 = 24000 zeros, 1.5 s. They go in before inputFinished(), after which the
    // stream accepts nothing.
    const std::vector<float> tail(tailSamples, 0.0f);
    m_library->acceptWaveform(m_stream, sampleRate, tail.data(), int32_t(tail.size()));
    m_library->inputFinished(m_stream);
    const QString text = decodeReady();
    // A finished stream takes no more audio: the next segment gets a new one.
    closeStream();
    openStream();
    return text;
}

Status SherpaStreamingRecognizer::reset()
{
    const std::lock_guard lock(m_mutex);
    if (!m_recognizer)
        return {};
    // Drops the segment's audio and text. Language and callback live in members, so the new stream
    // carries on with them.
    closeStream();
    openStream();
    return {};
}

} // namespace mirovane::platform
