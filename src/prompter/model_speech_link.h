#pragma once

#include "model/text_range.h"

#include <QtGlobal>

namespace mirovane {

class AppModel;

// The prompter's calls into the model's speech following, in one place: re-anchoring the
// follower at a character, and marking a clicked word as spoken.
namespace ModelSpeechLink {

void alignSpeech(AppModel& model, qsizetype character);
void markSpoken(AppModel& model, qsizetype readStart, TextRange range);

} // namespace ModelSpeechLink

} // namespace mirovane
