#include "platform/speech_toolkit/linux_speech_engines.h"

#include "engines/local_speech_engine.h"
#include "platform/speech_toolkit/linux_speech_toolkit.h"

namespace mirovane::platform {

AlternativeSpeechEngineFactory linuxSpeechEngines()
{
    LocalSpeechEngine::Dependencies dependencies;
    dependencies.toolkit = std::make_shared<LinuxSpeechToolkit>(LinuxSpeechToolkit::defaultFolder());
    return LocalSpeechEngine::factory(std::move(dependencies));
}

} // namespace mirovane::platform
