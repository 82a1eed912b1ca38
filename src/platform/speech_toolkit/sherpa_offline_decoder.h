#pragma once

#include "platform/speech_toolkit/model_store.h"
#include "platform/speech_toolkit/sherpa_library.h"
#include "platform/speech_toolkit/sliding_window_transcriber.h"

#include <memory>
#include <mutex>

namespace mirovane::platform {

// A Parakeet TDT model on sherpa-onnx's whole-utterance recognizer ("nemo_transducer"). load()
// fetches the model into the store (or, without download, takes it only from disk), checks every
// file's size and SHA-256 and only then creates the recognizer: sherpa-onnx ends the process on
// a configuration it cannot load.
class SherpaOfflineDecoder final : public WindowDecoder {
public:
    struct Setup {
        QString libraryFolder; // where libsherpa-onnx-c-api.so lies
        ModelStore store;
        ModelCatalog catalog = {};
        bool download = true;
        FetchControl fetch = {};
    };

    ~SherpaOfflineDecoder() override;

    // title: the menu's name, which failures begin with.
    static Outcome<std::unique_ptr<SherpaOfflineDecoder>> load(
        const Setup& setup, ParakeetModel model, const QString& title);
    // The menu's name of a model.
    static QString title(ParakeetModel model);

    // The words with the start of their first token; the language hint is not used: the TDT
    // models find the language themselves.
    Outcome<std::vector<DecodedWord>> decode(const std::vector<float>& samples, const QString& language) override;

private:
    SherpaOfflineDecoder(std::shared_ptr<const SherpaLibrary> library, const SherpaOnnxOfflineRecognizer* recognizer);

    std::shared_ptr<const SherpaLibrary> m_library;
    const SherpaOnnxOfflineRecognizer* m_recognizer;
    std::mutex m_mutex;
};

// Groups the tokens of a result into words: a token that begins with the word mark "▁" or a
// blank opens a word. Without token times the words are spread evenly over the audio.
std::vector<DecodedWord> wordsOfTokens(const std::vector<QString>& tokens, const std::vector<float>& starts,
    const std::vector<float>& logProbabilities, double duration);

} // namespace mirovane::platform
