/*
 * Gives the local engine's factory its two dependencies, a toolkit over the default folder and the
 * Deepgram client, and moves them in, so the factory holds them afterwards.
 */
#include "platform/speech_toolkit/linux_speech_engines.h"

#include "engines/local_speech_engine.h"
#include "platform/cloud_speech/deepgram_client.h"
#include "platform/speech_toolkit/linux_speech_toolkit.h"

namespace mirovane::platform {

AlternativeSpeechEngineFactory linuxSpeechEngines()
{
    LocalSpeechEngine::Dependencies dependencies;
    dependencies.toolkit = std::make_shared<LinuxSpeechToolkit>(LinuxSpeechToolkit::defaultFolder());
    dependencies.cloud = DeepgramClient::factory();
    return LocalSpeechEngine::factory(std::move(dependencies));
}

} // namespace mirovane::platform
