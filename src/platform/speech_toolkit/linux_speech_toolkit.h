#pragma once

#include "platform/recognizer/sphinx_model.h"
#include "platform/speech_toolkit/model_store.h"
#include "platform/speech_toolkit/speech_toolkit.h"

#include <QHash>
#include <memory>
#include <mutex>

namespace mirovane::platform {

// The speech toolkit of this build. Voice activity: the Silero model run by the sherpa-onnx
// library found in `folder` (both fetched by scripts/bootstrap; the libraries and the model are
// checked by SHA-256 before loading), else, when the folder has no library, a level gate of our
// own. Recognition: the Nemotron streaming models and the Parakeet TDT models (in windows and
// whole) on the same library, fetched into the model store on their first load; the device's
// recognizer is PocketSphinx where the locale has a
// model, else the multilingual Nemotron when it lies on disk. Members without a model here fail
// to load with their reason. Nothing is fetched but a model on its load.
class LinuxSpeechToolkit final : public SpeechToolkit {
public:
    // SHA-256 of the one Silero model file this build loads.
    static constexpr const char* sileroSha256 = "1a153a22f4509e292a94e67d6f9b85e8deb25b4988682b7e174c65279d8788e3";
    // SHA-256 of the two libraries of sherpa-onnx-linux-x64 2.0.3, checked before either is loaded.
    static constexpr const char* sherpaSha256 = "0d8f09758e9b04a571a6915eae7f29dcd3489f795b1648563ba4c87f35674f39";
    static constexpr const char* onnxRuntimeSha256 = "4b3607aebd1784b26b6f9b20e4bd974c7ab8287043e4d095cb7d2cb40b5e566e";

    // folder: where the detector's library and model lie (beside the binary); modelRoots: where
    // PocketSphinx models are looked for, the user's first; store: where the neural models go.
    // catalog: which files each model has.
    explicit LinuxSpeechToolkit(QString folder, QStringList modelRoots = SphinxModel::defaultRoots(),
        ModelStore store = ModelStore(), ModelCatalog catalog = {});
    // The folder beside the running binary.
    static QString defaultFolder();

    Outcome<std::unique_ptr<ToolkitVoiceDetector>> makeDetector() override;
    std::unique_ptr<ToolkitStreamingRecognizer> makeStreaming(
        StreamingFamily family, const ToolkitStreamingRecognizer::Options& options) override;
    std::unique_ptr<ToolkitSlidingWindow> makeSlidingWindow() override;
    std::unique_ptr<ToolkitBatchRecognizer> makeBatch() override;
    std::unique_ptr<ToolkitCohere> makeCohere() override;
    bool knowsLanguage(const QString& code) const override;

    QString folder() const { return m_folder; }
    const ModelStore& store() const { return m_store; }
    const ModelCatalog& catalog() const { return m_catalog; }
    bool hasSphinxModel(const QString& locale) const;
    // The refusal of a member that sherpa-onnx has no export of.
    static QString noSherpaExport(const QString& title);

    // The model of a locale, read once and shared; checked against its SHA256SUMS when it lies
    // in the user's folder.
    Outcome<std::shared_ptr<const SphinxModel>> model(const QString& locale);

private:
    QString m_folder;
    QStringList m_roots;
    ModelStore m_store;
    ModelCatalog m_catalog;
    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<const SphinxModel>> m_models;
};

} // namespace mirovane::platform
