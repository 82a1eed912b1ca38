#pragma once

#include "engines/alternative_speech_engine.h"

namespace mirovane {

// Stands in for the alternative engines until this build has them: preparing always fails
// with a message that tells the user to choose another recognizer.
class UnavailableSpeechEngine final : public AlternativeSpeechEngine {
public:
    static QString message();
    static AlternativeSpeechEngineFactory factory();

    void prepare(const QString& backend, const QString& locale, int chunkMs, Prepared done) override;
    void append(std::vector<float> samples) override;
    std::shared_ptr<AsyncTask> stop() override;
    VocabularyBiasing* streamingRecognizer() override;
};

} // namespace mirovane
