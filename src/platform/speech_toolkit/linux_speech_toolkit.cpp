#include "platform/speech_toolkit/linux_speech_toolkit.h"

#include "platform/speech_toolkit/model_checksums.h"
#include "platform/speech_toolkit/sherpa_onnx_api.h"
#include "platform/speech_toolkit/sphinx_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <dlfcn.h>
#include <sphinxbase/err.h>
#include <utility>

namespace mirovane::platform {

namespace {

// The most frequent words of the general model that the decoder knows.
constexpr int backgroundWords = 10000;

// The sherpa-onnx library, opened once per process and kept.
struct SherpaLibrary {
    SherpaOnnxCreateVoiceActivityDetectorFn create = nullptr;
    SherpaOnnxDestroyVoiceActivityDetectorFn destroy = nullptr;
    SherpaOnnxVoiceActivityDetectorAcceptWaveformFn accept = nullptr;
    SherpaOnnxVoiceActivityDetectorDetectedFn detected = nullptr;
    SherpaOnnxVoiceActivityDetectorEmptyFn empty = nullptr;
    SherpaOnnxVoiceActivityDetectorPopFn pop = nullptr;
};

struct SherpaOpening {
    std::shared_ptr<SherpaLibrary> library; // none: not there, or refused
    Status refused;
};

// Opens the library once per folder, and only when it and its runtime are the files this build
// was made with.
SherpaOpening sherpaLibrary(const QString& folder)
{
    static std::mutex mutex;
    static QHash<QString, SherpaOpening> opened;
    const std::lock_guard lock(mutex);
    if (opened.contains(folder))
        return opened.value(folder);
    std::shared_ptr<SherpaLibrary> library;
    const QString path = QDir(folder).filePath(QStringLiteral("libsherpa-onnx-c-api.so"));
    if (QFileInfo::exists(path)) {
        for (const auto& [name, sum] : { std::pair { "libsherpa-onnx-c-api.so", LinuxSpeechToolkit::sherpaSha256 },
                 std::pair { "libonnxruntime.so", LinuxSpeechToolkit::onnxRuntimeSha256 } }) {
            if (Status failed = ModelChecksums::verifyFile(QDir(folder).filePath(QString::fromLatin1(name)), sum)) {
                opened.insert(folder, SherpaOpening { nullptr, failed });
                return opened.value(folder);
            }
        }
        if (void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)) {
            const auto version = reinterpret_cast<SherpaOnnxGetVersionStrFn>(dlsym(handle, "SherpaOnnxGetVersionStr"));
            auto candidate = std::make_shared<SherpaLibrary>();
            candidate->create = reinterpret_cast<SherpaOnnxCreateVoiceActivityDetectorFn>(
                dlsym(handle, "SherpaOnnxCreateVoiceActivityDetector"));
            candidate->destroy = reinterpret_cast<SherpaOnnxDestroyVoiceActivityDetectorFn>(
                dlsym(handle, "SherpaOnnxDestroyVoiceActivityDetector"));
            candidate->accept = reinterpret_cast<SherpaOnnxVoiceActivityDetectorAcceptWaveformFn>(
                dlsym(handle, "SherpaOnnxVoiceActivityDetectorAcceptWaveform"));
            candidate->detected = reinterpret_cast<SherpaOnnxVoiceActivityDetectorDetectedFn>(
                dlsym(handle, "SherpaOnnxVoiceActivityDetectorDetected"));
            candidate->empty = reinterpret_cast<SherpaOnnxVoiceActivityDetectorEmptyFn>(
                dlsym(handle, "SherpaOnnxVoiceActivityDetectorEmpty"));
            candidate->pop = reinterpret_cast<SherpaOnnxVoiceActivityDetectorPopFn>(
                dlsym(handle, "SherpaOnnxVoiceActivityDetectorPop"));
            // The declared structs match one release only; any other stays unused.
            const bool usable = version && QByteArray(version()) == LinuxSpeechToolkit::sherpaVersion
                && candidate->create && candidate->destroy && candidate->accept && candidate->detected
                && candidate->empty && candidate->pop;
            if (usable)
                library = candidate;
            else
                dlclose(handle);
        }
    }
    opened.insert(folder, SherpaOpening { library, std::nullopt });
    return opened.value(folder);
}

class SileroDetector final : public ToolkitVoiceDetector {
public:
    SileroDetector(std::shared_ptr<SherpaLibrary> library, const SherpaOnnxVoiceActivityDetector* detector)
        : m_library(std::move(library))
        , m_detector(detector)
    {
    }
    ~SileroDetector() override { m_library->destroy(m_detector); }

    Outcome<bool> step(const std::vector<float>& chunk) override
    {
        m_library->accept(m_detector, chunk.data(), int32_t(chunk.size()));
        // Only the open flag is used; finished segments would otherwise pile up inside.
        while (!m_library->empty(m_detector))
            m_library->pop(m_detector);
        return m_library->detected(m_detector) != 0;
    }

private:
    std::shared_ptr<SherpaLibrary> m_library;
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
        const double rms = chunk.empty() ? 0 : std::sqrt(energy / double(chunk.size()));
        const double db = 20 * std::log10(std::max(rms, 1e-6));
        m_floor = std::min(db, m_floor + 0.5);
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

Outcome<std::unique_ptr<SphinxStream>> openStream(LinuxSpeechToolkit& toolkit, const QString& locale)
{
    auto model = toolkit.model(locale);
    if (!model.ok())
        return model.error();
    return SphinxStream::open(model.value());
}

// The streaming families: the segment's text so far goes to the partial callback at each change.
class SphinxStreamingRecognizer final : public ToolkitStreamingRecognizer {
public:
    SphinxStreamingRecognizer(LinuxSpeechToolkit& toolkit, StreamingFamily family)
        : m_toolkit(toolkit)
        , m_family(family)
    {
    }

    Status load(const QString& language, int) override
    {
        const QString locale = m_family == StreamingFamily::nemotronMultilingual && !language.isEmpty()
            ? language
            : QStringLiteral("en-US");
        auto stream = openStream(m_toolkit, locale);
        if (!stream.ok())
            return stream.error();
        const std::lock_guard lock(m_mutex);
        m_stream = std::move(stream.value());
        return {};
    }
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
        return m_stream->feed(samples, [this](const QString& text, bool) {
            if (m_partial && !text.isEmpty())
                m_partial(text);
        });
    }
    Outcome<QString> finish() override
    {
        const std::lock_guard lock(m_mutex);
        return m_stream ? m_stream->finish() : QString();
    }
    Status reset() override
    {
        const std::lock_guard lock(m_mutex);
        if (m_stream)
            m_stream->reset();
        return {};
    }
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
    LinuxSpeechToolkit& m_toolkit;
    const StreamingFamily m_family;
    std::mutex m_mutex;
    std::unique_ptr<SphinxStream> m_stream;
    Partial m_partial;
};

// The sliding window: fed all audio; what Sphinx closes at a pause or at 20 s is confirmed.
class SphinxSlidingWindow final : public ToolkitSlidingWindow {
public:
    explicit SphinxSlidingWindow(LinuxSpeechToolkit& toolkit)
        : m_toolkit(toolkit)
    {
    }

    Status start(ParakeetModel, const Config& config, const QString& locale, Updates updates) override
    {
        const QString modelLocale = !config.language.isEmpty() ? locale : QStringLiteral("en-US");
        auto stream = openStream(m_toolkit, modelLocale);
        if (!stream.ok())
            return stream.error();
        const std::lock_guard lock(m_mutex);
        m_stream = std::move(stream.value());
        m_stream->setAccumulating(false);
        m_updates = std::move(updates);
        return {};
    }
    Status stream(const std::vector<float>& samples) override
    {
        const std::lock_guard lock(m_mutex);
        if (!m_stream)
            return {};
        return m_stream->feed(samples, [this](const QString& text, bool ended) {
            if (m_updates && !text.isEmpty())
                m_updates(Update { text, ended });
        });
    }
    void cancel() override
    {
        const std::lock_guard lock(m_mutex);
        m_stream.reset();
        m_updates = nullptr;
    }

private:
    LinuxSpeechToolkit& m_toolkit;
    std::mutex m_mutex;
    std::unique_ptr<SphinxStream> m_stream;
    Updates m_updates;
};

// Batch decoding of a window that grows at its end: the segment's utterance goes on with only
// the samples it has not seen, found by where the previous call's last samples now lie.
class SphinxBatchRecognizer final : public ToolkitBatchRecognizer {
public:
    static constexpr std::size_t tailSamples = 256;

    explicit SphinxBatchRecognizer(LinuxSpeechToolkit& toolkit)
        : m_toolkit(toolkit)
    {
    }

    Status load(ParakeetModel, const QString& locale) override
    {
        auto stream = openStream(m_toolkit, locale);
        if (!stream.ok())
            return stream.error();
        m_stream = std::move(stream.value());
        return {};
    }

    Outcome<QString> transcribe(const std::vector<float>& samples, DecodeLanguage) override
    {
        if (!m_stream)
            return QString();
        const std::size_t from = newSamplesFrom(samples);
        if (from == 0)
            m_stream->reset();
        if (from < samples.size()) {
            if (Status failed = m_stream->feed(samples.data() + from, samples.size() - from, {}))
                return *failed;
        }
        const std::size_t keep = std::min(tailSamples, samples.size());
        m_tail.assign(samples.end() - std::ptrdiff_t(keep), samples.end());
        return m_stream->text();
    }

private:
    // Where the samples not seen before begin: just after the previous tail, or 0 for a new window.
    std::size_t newSamplesFrom(const std::vector<float>& samples) const
    {
        const std::size_t n = m_tail.size();
        if (n == 0 || samples.size() < n)
            return 0;
        for (std::size_t end = samples.size(); end >= n; --end) {
            const std::size_t start = end - n;
            if (samples[start] == m_tail.front()
                && std::equal(m_tail.begin(), m_tail.end(), samples.begin() + std::ptrdiff_t(start)))
                return end;
        }
        return 0;
    }

    LinuxSpeechToolkit& m_toolkit;
    std::unique_ptr<SphinxStream> m_stream;
    std::vector<float> m_tail;
};

Error cohereUnavailable()
{
    return toolkitError(QStringLiteral("Cohere Transcribe ist unter Linux nicht verfügbar."));
}

class UnavailableCohere final : public ToolkitCohere {
public:
    QString modelsFolder() const override { return QStringLiteral("/nonexistent"); }
    Status download(const QString&) override { return cohereUnavailable(); }
    Status load(const QString&) override { return cohereUnavailable(); }
    Outcome<QString> transcribe(const std::vector<float>&, DecodeLanguage) override { return cohereUnavailable(); }
};

} // namespace

LinuxSpeechToolkit::LinuxSpeechToolkit(QString folder, QStringList modelRoots)
    : m_folder(std::move(folder))
    , m_roots(std::move(modelRoots))
{
    // Sphinx would fill standard error with its configuration and search statistics.
    err_set_logfp(nullptr);
}

QString LinuxSpeechToolkit::defaultFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2)
        + QStringLiteral("/speech-toolkit");
}

Outcome<std::unique_ptr<ToolkitVoiceDetector>> LinuxSpeechToolkit::makeDetector()
{
    const SherpaOpening opening = sherpaLibrary(m_folder);
    if (opening.refused)
        return *opening.refused;
    const SherpaLibrary* library = opening.library.get();
    if (!library)
        return std::unique_ptr<ToolkitVoiceDetector>(std::make_unique<LevelDetector>());
    const QString modelPath = QDir(m_folder).filePath(QStringLiteral("silero_vad.onnx"));
    if (Status failed = ModelChecksums::verifyFile(modelPath, sileroSha256))
        return *failed;
    const QByteArray model = QFile::encodeName(modelPath);
    SherpaOnnxVadModelConfig config {};
    config.silero_vad.model = model.constData();
    config.silero_vad.threshold = 0.5f;
    config.silero_vad.min_silence_duration = 0.3f;
    config.silero_vad.min_speech_duration = 0.25f;
    config.silero_vad.window_size = 512;
    config.silero_vad.max_speech_duration = 20.0f;
    config.sample_rate = 16000;
    config.num_threads = 1;
    config.provider = "cpu";
    const SherpaOnnxVoiceActivityDetector* detector = library->create(&config, 30.0f);
    if (!detector)
        return toolkitError(
            QStringLiteral("Das Modell der Spracherkennung von Sprechpausen (%1) ließ sich nicht laden.")
                .arg(modelPath));
    return std::unique_ptr<ToolkitVoiceDetector>(std::make_unique<SileroDetector>(opening.library, detector));
}

std::unique_ptr<ToolkitStreamingRecognizer> LinuxSpeechToolkit::makeStreaming(
    StreamingFamily family, const ToolkitStreamingRecognizer::Options&)
{
    return std::make_unique<SphinxStreamingRecognizer>(*this, family);
}

std::unique_ptr<ToolkitSlidingWindow> LinuxSpeechToolkit::makeSlidingWindow()
{
    return std::make_unique<SphinxSlidingWindow>(*this);
}

std::unique_ptr<ToolkitBatchRecognizer> LinuxSpeechToolkit::makeBatch()
{
    return std::make_unique<SphinxBatchRecognizer>(*this);
}

std::unique_ptr<ToolkitCohere> LinuxSpeechToolkit::makeCohere()
{
    return std::make_unique<UnavailableCohere>();
}

bool LinuxSpeechToolkit::knowsLanguage(const QString& code) const
{
    return SphinxModel::find(m_roots, code).has_value();
}

Outcome<std::shared_ptr<const SphinxModel>> LinuxSpeechToolkit::model(const QString& locale)
{
    const std::lock_guard lock(m_mutex);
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
        if (Status failed = ModelChecksums::verifyFolder(*folder))
            return *failed;
    }
    std::optional<SphinxModel> loaded = SphinxModel::load(*folder, locale, backgroundWords);
    if (!loaded)
        return toolkitError(QStringLiteral("Das PocketSphinx-Modell in %1 ließ sich nicht lesen.").arg(*folder));
    auto shared = std::make_shared<const SphinxModel>(std::move(*loaded));
    m_models.insert(locale, shared);
    return shared;
}

} // namespace mirovane::platform
