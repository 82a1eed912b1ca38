/*
 * Satisfies the engine interface without recognizing anything: prepare hands the failure message
 * to its callback before it returns, and appended samples are discarded. The factory ignores both
 * callbacks, since no result or later failure will ever be reported.
 */
#include "engines/unavailable_speech_engine.h"

namespace mirovane {

QString UnavailableSpeechEngine::message()
{
    return QStringLiteral(
        "Diese Spracherkennung ist auf diesem Gerät nicht verfügbar. Bitte eine andere Erkennung auswählen.");
}

AlternativeSpeechEngineFactory UnavailableSpeechEngine::factory()
{
    return [](AlternativeSpeechEngine::ResultCallback, AlternativeSpeechEngine::FailureCallback) {
        return std::make_shared<UnavailableSpeechEngine>();
    };
}

void UnavailableSpeechEngine::prepare(const QString&, const QString&, int, Prepared done)
{
    done(message());
}

void UnavailableSpeechEngine::append(std::vector<float>) { }

std::shared_ptr<AsyncTask> UnavailableSpeechEngine::stop()
{
    auto task = AsyncTask::make();
    // Finished before it is handed out, as no work is running that could finish it later.
    task->finish();
    return task;
}

VocabularyBiasing* UnavailableSpeechEngine::streamingRecognizer()
{
    return nullptr;
}

} // namespace mirovane
