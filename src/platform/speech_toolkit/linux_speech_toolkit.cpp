/*
 * Builds the speech parts that the local engine asks for: voice detectors, streaming and batch
 * recognizers, and the sliding window. Sherpa parts take their files from the toolkit folder and
 * its store, while PocketSphinx models are found under the model roots, loaded once for each
 * locale and shared. Families without a Linux model still get an object, whose load reports the
 * reason. The streaming recognizers for PocketSphinx and for the device keep a reference to the
 * toolkit, so it must outlive them.
 */
#include "platform/speech_toolkit/linux_speech_toolkit.h"

#include "platform/speech_toolkit/model_checksums.h"
#include "platform/speech_toolkit/sherpa_library.h"
#include "platform/speech_toolkit/sherpa_offline_decoder.h"
#include "platform/speech_toolkit/sherpa_streaming_recognizer.h"
#include "platform/speech_toolkit/sliding_window_transcriber.h"
#include "platform/speech_toolkit/sphinx_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <sphinxbase/err.h>
#include <utility>

namespace mirovane::platform {

namespace {

// The most frequent words of the general model that the decoder knows.
constexpr int backgroundWords = 10000;

// Owns the detector handle and destroys it through the library. The shared pointer keeps the
// library loaded until that call has been made.
class SileroDetector final : public ToolkitVoiceDetector {
public:
    SileroDetector(std::shared_ptr<const SherpaLibrary> library, const SherpaOnnxVoiceActivityDetector* detector)
        : m_library(std::move(library))
        , m_detector(detector)
    {
    }
    ~SileroDetector() override { m_library->destroyDetector(m_detector); }

    Outcome<bool> step(const std::vector<float>& chunk) override
    {
        m_library->detectorAccept(m_detector, chunk.data(), int32_t(chunk.size()));
        // Only the open flag is used; finished segments would otherwise pile up inside.
        while (!m_library->detectorEmpty(m_detector))
            m_library->detectorPop(m_detector);
        return m_library->detectorDetected(m_detector) != 0;
    }

private:
    std::shared_ptr<const SherpaLibrary> m_library;
    const SherpaOnnxVoiceActivityDetector* m_detector;
};

// Without the Silero runtime: a speech segment opens when a chunk is clearly louder than the
// quietest recent level and closes after two quiet chunks.
class LevelDetector final : public ToolkitVoiceDetector {
public:
    Outcome<bool> step(const std::vector<float>& chunk) override
    {
        double energy = 0;
        for (float s : chunk)
            energy += double(s) * double(s);
        // An empty chunk counts as silence instead of dividing by zero.
        const double rms = chunk.empty() ? 0 : std::sqrt(energy / double(chunk.size()));
        // The lower bound keeps the logarithm finite: pure silence gives -120 dB.
        const double db = 20 * std::log10(std::max(rms, 1e-6));
        // The floor drops to a quieter chunk at once but rises by at most 0.5 dB a chunk, so
        // speech hardly lifts it while lasting noise does. A steady hum at -40 dB opens a segment,
        // but after about 16 chunks the floor has climbed from -60 to -52 and the hum no longer
        // counts as loud.
        m_floor = std::min(db, m_floor + 0.5);
        // The chunk must pass both bounds. With the floor at -59.5 the relative bound is -47.5, so
        // the fixed -45 decides; from a floor of -57 upwards the relative bound takes over.
        const bool loud = db > std::max(-45.0, m_floor + 12);
        if (loud) {
            m_open = true;
            m_quiet = 0;
        } else if (m_open && ++m_quiet >= 2) {
            m_open = false;
        }
        return m_open;
    }

private:
    double m_floor = -60;
    bool m_open = false;
    int m_quiet = 0;
};

// The model comes from the toolkit's cache or is loaded now, which can take a while; its error
// goes to the caller unchanged.
Outcome<std::unique_ptr<SphinxStream>> openStream(LinuxSpeechToolkit& toolkit, const QString& locale)
{
    auto model = toolkit.model(locale);
    if (!model.ok())
        return model.error();
    return SphinxStream::open(model.value());
}

// PocketSphinx over the script's locale: the segment's text so far goes to the partial callback
// at each change.
class SphinxStreamingRecognizer final : public ToolkitStreamingRecognizer {
public:
    explicit SphinxStreamingRecognizer(LinuxSpeechToolkit& toolkit)
        : m_toolkit(toolkit)
    {
    }

    Status load(const QString& language, int) override
    {
        // Opened before the lock is taken, so other calls do not wait for the model. When opening
        // fails, a stream from an earlier load stays in use.
        auto stream = openStream(m_toolkit, language.isEmpty() ? QStringLiteral("en-US") : language);
        if (!stream.ok())
            return stream.error();
        const std::lock_guard lock(m_mutex);
        m_stream = std::move(stream.value());
        return {};
    }
    // The language is fixed by the model that load chose, so a later change has no effect.
    void setLanguage(const QString&) override { }
    void setPartialCallback(Partial partial) override
    {
        const std::lock_guard lock(m_mutex);
        m_partial = std::move(partial);
    }
    Status process(const std::vector<float>& samples) override
    {
        const std::lock_guard lock(m_mutex);
        if (!m_stream)
            return {};
        // A callback made during feed runs with the lock held, so it must not call back into this
        // recognizer: the mutex is not recursive. Empty texts are held back.
        return m_stream->feed(samples, [this](const QString& text, bool) {
            if (m_partial && !text.isEmpty())
                m_partial(text);
        });
    }
    Outcome<QString> finish() override
    {
        const std::lock_guard lock(m_mutex);
        // Without a loaded stream the result is an empty text, not an error.
        return m_stream ? m_stream->finish() : QString();
    }
    Status reset() override
    {
        const std::lock_guard lock(m_mutex);
        if (m_stream)
            m_stream->reset();
        return {};
    }
    // Terms given before load are dropped, because there is no stream yet to take them.
    void setVocabulary(const QStringList& terms) override
    {
        QStringList words;
        for (const QString& term : terms)
            words.append(term.toLower());
        const std::lock_guard lock(m_mutex);
        if (m_stream)
            m_stream->addWords(words);
    }

private:
    // Not owned; the toolkit must live longer than this recognizer.
    LinuxSpeechToolkit& m_toolkit;
    std::mutex m_mutex;
    std::unique_ptr<SphinxStream> m_stream;
    Partial m_partial;
};

// The device's recognizer: PocketSphinx where the locale has a model (English), else the
// multilingual Nemotron, but only when it lies checked on disk already; it is never fetched
// for this recognizer.
class DeviceStreamingRecognizer final : public ToolkitStreamingRecognizer {
public:
    explicit DeviceStreamingRecognizer(LinuxSpeechToolkit& toolkit)
        : m_toolkit(toolkit)
    {
    }

    // Chooses the inner recognizer from what is on disk and ignores the caller's tier. A failure
    // at any step leaves the previous state untouched.
    Status load(const QString& language, int) override
    {
        const QString locale = language.isEmpty() ? QStringLiteral("en-US") : language;
        std::unique_ptr<ToolkitStreamingRecognizer> inner;
        int tier = 0;
        if (m_toolkit.hasSphinxModel(locale)) {
            inner = std::make_unique<SphinxStreamingRecognizer>(m_toolkit);
        } else {
            // The tiers are tried from the smallest up, and the first whose files pass
            // verification is taken. verify returns an error or nothing, so the negation means
            // success.
            for (const int candidate : { 560, 1120, 2240 }) {
                if (!m_toolkit.store().verify(m_toolkit.catalog().multilingual(candidate))) {
                    tier = candidate;
                    break;
                }
            }
            if (tier == 0)
                return toolkitError(QStringLiteral(
                    "Für diese Sprache bitte „Nemotron mehrsprachig 0.6B“ wählen (einmalig etwa 650 MB)."));
            inner = std::make_unique<SherpaStreamingRecognizer>(
                SherpaStreamingRecognizer::Setup { SherpaStreamingRecognizer::Model::multilingual, m_toolkit.folder(),
                    m_toolkit.store(), 0, false, m_toolkit.catalog(), QStringLiteral("Nemotron mehrsprachig 0.6B") });
        }
        // The inner recognizer is loaded before it is stored, so the other methods cannot reach
        // one that is still loading or has failed.
        if (Status failed = inner->load(locale, tier))
            return failed;
        // Handing over the callback and storing the recognizer happen under one lock. A callback
        // set at the same moment is therefore either already in m_partial or goes straight to the
        // new inner recognizer.
        const std::lock_guard lock(m_mutex);
        if (m_partial)
            inner->setPartialCallback(m_partial);
        m_inner = std::move(inner);
        return {};
    }
    void setLanguage(const QString& language) override
    {
        if (auto* inner = current())
            inner->setLanguage(language);
    }
    void setPartialCallback(Partial partial) override
    {
        const std::lock_guard lock(m_mutex);
        // Kept as a copy because the callback may arrive before load, which passes it on later.
        m_partial = partial;
        if (m_inner)
            m_inner->setPartialCallback(std::move(partial));
    }
    Status process(const std::vector<float>& samples) override
    {
        auto* inner = current();
        // Before a successful load, audio is dropped without an error.
        return inner ? inner->process(samples) : Status {};
    }
    Outcome<QString> finish() override
    {
        auto* inner = current();
        return inner ? inner->finish() : Outcome<QString>(QString());
    }
    Status reset() override
    {
        auto* inner = current();
        return inner ? inner->reset() : Status {};
    }
    void setVocabulary(const QStringList& terms) override
    {
        if (auto* inner = current())
            inner->setVocabulary(terms);
    }

private:
    // Set once by load, before any other call but setPartialCallback and setVocabulary.
    ToolkitStreamingRecognizer* current()
    {
        // The lock covers reading the pointer only; the call made through it runs outside this
        // lock.
        const std::lock_guard lock(m_mutex);
        return m_inner.get();
    }

    LinuxSpeechToolkit& m_toolkit;
    std::mutex m_mutex;
    std::unique_ptr<ToolkitStreamingRecognizer> m_inner;
    Partial m_partial;
};

// A member of the menu that has no model in this build: every load fails with its reason.
class UnavailableStreaming final : public ToolkitStreamingRecognizer {
public:
    // The text is shown by load alone; the other calls succeed and do nothing, so the reason has
    // one place to appear.
    explicit UnavailableStreaming(QString reason)
        : m_reason(std::move(reason))
    {
    }
    Status load(const QString&, int) override { return toolkitError(m_reason); }
    void setLanguage(const QString&) override { }
    void setPartialCallback(Partial) override { }
    Status process(const std::vector<float>&) override { return {}; }
    Outcome<QString> finish() override { return QString(); }
    Status reset() override { return {}; }
    void setVocabulary(const QStringList&) override { }

private:
    QString m_reason;
};

// Both offline makers start from this setup and put their fetch control into it later.
SherpaOfflineDecoder::Setup offlineSetup(const LinuxSpeechToolkit& toolkit)
{
    return { toolkit.folder(), toolkit.store(), toolkit.catalog(), true, {} };
}

// Parakeet TDT v3 re-decoding the recent audio whole, on the same recognizer as the window.
class OfflineBatch final : public ToolkitBatchRecognizer {
public:
    explicit OfflineBatch(SherpaOfflineDecoder::Setup setup)
        : m_setup(std::move(setup))
    {
    }
    Status load(ParakeetModel model, const QString&) override
    {
        // Only v3 gets a title of its own here, to tell this mode from the sliding window; the
        // other models keep the shared title.
        const QString title = model == ParakeetModel::tdtV3 ? QStringLiteral("Parakeet TDT v3 · Blockmodus")
                                                            : SherpaOfflineDecoder::title(model);
        auto decoder = SherpaOfflineDecoder::load(m_setup, model, title);
        if (!decoder.ok())
            return decoder.error();
        // Replaced only after success, so a failed load leaves an earlier decoder working.
        m_decoder = std::move(decoder.value());
        return {};
    }
    // Decodes the given samples in one go and joins the words with single spaces. The language
    // argument is ignored, and without a decoder the text is empty.
    Outcome<QString> transcribe(const std::vector<float>& samples, DecodeLanguage) override
    {
        if (!m_decoder)
            return QString();
        auto words = m_decoder->decode(samples, {});
        if (!words.ok())
            return words.error();
        QStringList texts;
        for (const DecodedWord& word : words.value())
            texts.append(word.text);
        return texts.join(QLatin1Char(' '));
    }
    // Read by load, so a control set after it takes effect at the next load.
    void setFetchControl(FetchControl control) override { m_setup.fetch = std::move(control); }

private:
    SherpaOfflineDecoder::Setup m_setup;
    std::unique_ptr<SherpaOfflineDecoder> m_decoder;
};

Error cohereUnavailable()
{
    return toolkitError(QStringLiteral("Cohere Transcribe ist unter Linux nicht verfügbar."));
}

// Download, load and transcribe all answer with the same error, so whichever the caller tries
// first explains the situation.
class UnavailableCohere final : public ToolkitCohere {
public:
    QString modelsFolder() const override { return QStringLiteral("/nonexistent"); }
    Status download(const QString&) override { return cohereUnavailable(); }
    Status load(const QString&) override { return cohereUnavailable(); }
    Outcome<QString> transcribe(const std::vector<float>&, DecodeLanguage) override { return cohereUnavailable(); }
};

} // namespace

// The order of modelRoots matters: model() treats the first entry as the user's folder, verifies
// checksums there and names it in its error message.
LinuxSpeechToolkit::LinuxSpeechToolkit(QString folder, QStringList modelRoots, ModelStore store, ModelCatalog catalog)
    : m_folder(std::move(folder))
    , m_roots(std::move(modelRoots))
    , m_store(std::move(store))
    , m_catalog(std::move(catalog))
{
    // Sphinx would fill standard error with its configuration and search statistics.
    err_set_logfp(nullptr);
}

// Resolves the link to the running program and drops the last path part, so "/opt/app/bin/tool"
// gives "/opt/app/bin/speech-toolkit". Symbolic links are followed first, which places the folder
// beside the real program.
QString LinuxSpeechToolkit::defaultFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2)
        + QStringLiteral("/speech-toolkit");
}

// Ends in one of three ways: the Silero detector, the level detector when no library can be used,
// or an error when a file is refused or the Silero model does not load.
Outcome<std::unique_ptr<ToolkitVoiceDetector>> LinuxSpeechToolkit::makeDetector()
{
    const SherpaOpening opening = openSherpaLibrary(m_folder, sherpaSha256, onnxRuntimeSha256);
    // A changed file is refused outright; another release only costs the detector, and the
    // level gate stands in as it does without the library.
    if (opening.refused && !opening.otherVersion)
        return *opening.refused;
    const SherpaLibrary* library = opening.library.get();
    if (!library)
        return std::unique_ptr<ToolkitVoiceDetector>(std::make_unique<LevelDetector>());
    const QString modelPath = QDir(m_folder).filePath(QStringLiteral("silero_vad.onnx"));
    // Verified before the library gets to read it; a missing or changed model is an error here,
    // not a reason to use the level detector.
    if (Status failed = ModelChecksums::verifyFile(modelPath, sileroSha256))
        return *failed;
    // The configuration holds only a pointer into this array, so it must live until createDetector
    // has returned.
    const QByteArray model = QFile::encodeName(modelPath);
    // Zeroed first, so fields not set below do not hold random values.
    SherpaOnnxVadModelConfig config {};
    config.silero_vad.model = model.constData();
    config.silero_vad.threshold = 0.5f;
    config.silero_vad.min_silence_duration = 0.3f;
    config.silero_vad.min_speech_duration = 0.25f;
    // 512 samples at 16000 Hz are 32 ms of audio.
    config.silero_vad.window_size = 512;
    config.silero_vad.max_speech_duration = 20.0f;
    config.sample_rate = 16000;
    config.num_threads = 1;
    config.provider = "cpu";
    // The buffer holds 30 seconds, more than the 20 seconds allowed for one stretch of speech.
    const SherpaOnnxVoiceActivityDetector* detector = library->createDetector(&config, 30.0f);
    if (!detector)
        return toolkitError(
            QStringLiteral("Das Modell der Spracherkennung von Sprechpausen (%1) ließ sich nicht laden.")
                .arg(modelPath));
    return std::unique_ptr<ToolkitVoiceDetector>(std::make_unique<SileroDetector>(opening.library, detector));
}

// Nothing is loaded or checked here; problems come to light in the returned recognizer's load.
std::unique_ptr<ToolkitStreamingRecognizer> LinuxSpeechToolkit::makeStreaming(
    StreamingFamily family, const ToolkitStreamingRecognizer::Options& options)
{
    using Sherpa = SherpaStreamingRecognizer;
    switch (family) {
    case StreamingFamily::nemotronMultilingual:
        return std::make_unique<Sherpa>(Sherpa::Setup { Sherpa::Model::multilingual, m_folder, m_store, 0, true,
            m_catalog, QStringLiteral("Nemotron mehrsprachig 0.6B") });
    case StreamingFamily::nemotronEnglish:
        return std::make_unique<Sherpa>(Sherpa::Setup { Sherpa::Model::english, m_folder, m_store, options.chunkMs,
            true, m_catalog, QStringLiteral("Nemotron Englisch 0.6B") });
    case StreamingFamily::parakeetEou:
        return std::make_unique<UnavailableStreaming>(noSherpaExport(QStringLiteral("Parakeet EOU 120M")));
    case StreamingFamily::parakeetUnified:
        return std::make_unique<UnavailableStreaming>(noSherpaExport(QStringLiteral("Parakeet Unified 0.6B")));
    // Leaves the switch for the return below, which also serves a value outside the listed
    // families.
    case StreamingFamily::device:
        break;
    }
    return std::make_unique<DeviceStreamingRecognizer>(*this);
}

QString LinuxSpeechToolkit::noSherpaExport(const QString& title)
{
    return QStringLiteral("„%1“ ist unter Linux nicht verfügbar: von diesem Modell gibt es keine Fassung für "
                          "sherpa-onnx. Bitte „Nemotron Englisch 0.6B“ wählen.")
        .arg(title);
}

std::unique_ptr<ToolkitSlidingWindow> LinuxSpeechToolkit::makeSlidingWindow()
{
    // The callable carries its own setup and does not refer to the toolkit. It is mutable because
    // each call stores the given fetch control in that setup before loading.
    return std::make_unique<SlidingWindowTranscriber>(
        [setup = offlineSetup(*this)](
            ParakeetModel model, const FetchControl& fetch) mutable -> Outcome<std::unique_ptr<WindowDecoder>> {
            setup.fetch = fetch;
            auto decoder = SherpaOfflineDecoder::load(setup, model, SherpaOfflineDecoder::title(model));
            if (!decoder.ok())
                return decoder.error();
            return std::unique_ptr<WindowDecoder>(std::move(decoder.value()));
        });
}

std::unique_ptr<ToolkitBatchRecognizer> LinuxSpeechToolkit::makeBatch()
{
    return std::make_unique<OfflineBatch>(offlineSetup(*this));
}

std::unique_ptr<ToolkitCohere> LinuxSpeechToolkit::makeCohere()
{
    return std::make_unique<UnavailableCohere>();
}

// The list holds bare codes, so "de" is found in it, while "de-DE" is known only if a PocketSphinx
// model exists for it.
bool LinuxSpeechToolkit::knowsLanguage(const QString& code) const
{
    // The 25 European languages of Parakeet TDT v3, which cover those of the multilingual
    // Nemotron, and whatever PocketSphinx has a model of.
    static const QStringList parakeet = QStringLiteral("bg cs da de el en es et fi fr hr hu it lt lv mt nl pl pt ro "
                                                       "ru sk sl sv uk")
                                            .split(QLatin1Char(' '));
    return parakeet.contains(code) || hasSphinxModel(code);
}

// Looks only at which files exist, without reading them, so loading the model can still fail.
bool LinuxSpeechToolkit::hasSphinxModel(const QString& locale) const
{
    return SphinxModel::find(m_roots, locale).has_value();
}

// The lock is held through the whole load: a second thread asking for the same locale waits and
// then gets the cached model instead of reading it again. Failures are not cached, so a model
// installed later is found by the next call.
Outcome<std::shared_ptr<const SphinxModel>> LinuxSpeechToolkit::model(const QString& locale)
{
    const std::lock_guard lock(m_mutex);
    // The key is the locale as written, so "en-US" and "en_US" are loaded and kept separately even
    // when both lead to the same folder.
    if (const auto known = m_models.value(locale))
        return known;
    const std::optional<QString> folder = SphinxModel::find(m_roots, locale);
    if (!folder) {
        const QString wanted = m_roots.isEmpty() ? locale : QDir(m_roots.first()).filePath(locale);
        return toolkitError(QStringLiteral("Für %1 ist kein PocketSphinx-Modell vorhanden. Ein Modell mit seiner "
                                           "SHA256SUMS gehört in den Ordner %2.")
                                .arg(locale, wanted));
    }
    // Models of the user's folder came from anywhere; the system's came with a Debian package.
    if (!m_roots.isEmpty() && folder->startsWith(m_roots.first() + QLatin1Char('/'))) {
        // Checked before the load, so no file of the user's folder is parsed until its checksums
        // match.
        if (Status failed = ModelChecksums::verifyFolder(*folder))
            return *failed;
    }
    std::optional<SphinxModel> loaded = SphinxModel::load(*folder, locale, backgroundWords);
    if (!loaded)
        return toolkitError(QStringLiteral("Das PocketSphinx-Modell in %1 ließ sich nicht lesen.").arg(*folder));
    // The cache and the streams share this one model, so it is const from here on.
    auto shared = std::make_shared<const SphinxModel>(std::move(*loaded));
    m_models.insert(locale, shared);
    return shared;
}

} // namespace mirovane::platform
