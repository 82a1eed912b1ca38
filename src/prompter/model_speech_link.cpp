#include "prompter/model_speech_link.h"

#include "app/app_model.h"

namespace mirovane::ModelSpeechLink {

void alignSpeech(AppModel& model, qsizetype character)
{
    Q_UNUSED(character);
    // The highlight of the last match goes at once; following resumes with the next match.
    model.setSpeechRange(std::nullopt);
}

void markSpoken(AppModel& model, qsizetype readStart, TextRange range)
{
    Q_UNUSED(readStart);
    model.setSpeechRange(range);
}

}  // namespace mirovane::ModelSpeechLink
