#pragma once

#include "platform/speech_toolkit/model_store.h"
#include "platform/speech_toolkit/sherpa_library.h"
#include "platform/speech_toolkit/speech_toolkit.h"

#include <mutex>

namespace mirovane::platform {

// A streaming Nemotron transducer on sherpa-onnx. load() fetches the model into the store (or,
// without download, takes it only when it lies there already), checks every file and only then
// creates the recognizer: sherpa-onnx ends the process on a configuration it cannot load.
class SherpaStreamingRecognizer final : public ToolkitStreamingRecognizer {
public:
    enum class Model { multilingual, english };
    struct Setup {
        Model model = Model::multilingual;
        QString libraryFolder; // where libsherpa-onnx-c-api.so lies
        ModelStore store;
        int chunkMs = 0; // the English model's, fixed at construction
        bool download = true;
        ModelCatalog catalog = {};
        QString title; // the menu's name, which failures begin with
    };

    explicit SherpaStreamingRecognizer(Setup setup);
    ~SherpaStreamingRecognizer() override;

    // The manifest load() uses for a chunk size.
    ModelManifest manifest(int chunkMs) const;
    // The two-letter code the model is told, "" for automatic.
    static QString languageOption(const QString& locale);

    Status load(const QString& language, int chunkMs) override;
    void setLanguage(const QString& language) override;
    void setPartialCallback(Partial partial) override;
    Status process(const std::vector<float>& samples) override;
    Outcome<QString> finish() override;
    Status reset() override;
    // Hotwords need modified beam search and a BPE vocabulary; whether these exports take them
    // without ending the process has not been tried, so terms are accepted and not used.
    void setVocabulary(const QStringList& terms) override { static_cast<void>(terms); }
    void setFetchControl(FetchControl control) override;

private:
    void openStream();
    void closeStream();
    QString decodeReady();

    Setup m_setup;
    std::mutex m_mutex;
    FetchControl m_fetch;
    std::shared_ptr<const SherpaLibrary> m_library;
    const SherpaOnnxOnlineRecognizer* m_recognizer = nullptr;
    const SherpaOnnxOnlineStream* m_stream = nullptr;
    QByteArray m_language;
    QString m_text;
    Partial m_partial;
};

} // namespace mirovane::platform
