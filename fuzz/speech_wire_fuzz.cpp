// Feeds random bytes to the two readers of outside data in the speech engines: the cloud
// service's messages and WAV files for the self-test, and checks what must hold for any input.

#include "engines/deepgram_protocol.h"
#include "engines/wav_audio.h"

#include <QByteArray>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace mirovane;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const DeepgramProtocol::Message message = DeepgramProtocol::parse(bytes);
    if (message.kind == DeepgramProtocol::Message::Kind::failure)
        require(message.failure.startsWith(QStringLiteral("Deepgram-Verbindung unterbrochen: ")));
    if (message.kind == DeepgramProtocol::Message::Kind::result)
        require(!message.text.isEmpty() || message.final);

    auto audio = WavAudio::decode(bytes);
    if (audio.ok() && audio.value().frames() < 200000) {
        for (const auto& plane : audio.value().planes)
            require(plane.size() == audio.value().frames());
        const std::vector<float> speech = audio.value().speechSamples();
        require(speech.size() <= WavAudio::outputCapacity(audio.value().frames(), audio.value().sampleRate));
        for (float s : speech)
            require(std::isfinite(s));
        require(DeepgramProtocol::encode(speech).size() == qsizetype(speech.size() * 2));
    }
    return 0;
}
