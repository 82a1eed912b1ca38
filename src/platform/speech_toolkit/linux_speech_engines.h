#pragma once

#include "engines/alternative_speech_engine.h"

namespace mirovane::platform {

// The alternative speech engines of this build: the local engine over the Linux speech toolkit,
// with the cloud client for "deepgram". One toolkit is shared by every engine it makes.
AlternativeSpeechEngineFactory linuxSpeechEngines();

} // namespace mirovane::platform
