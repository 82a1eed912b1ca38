/*
 * Forwards to the model and keeps no state; marking a word sets the read start before the range.
 */
#include "prompter/model_speech_link.h"

#include "app/app_model.h"

namespace mirovane::ModelSpeechLink {

void alignSpeech(AppModel& model, qsizetype character)
{
    model.alignSpeech(character);
}

void markSpoken(AppModel& model, qsizetype readStart, TextRange range)
{
    model.setSpeechReadStart(readStart);
    model.setSpeechRange(range);
}

} // namespace mirovane::ModelSpeechLink
