#pragma once

#include "platform/speech_toolkit/toolkit_outcome.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace mirovane {

// The cloud side of the engine for the backend "deepgram": one connection per recognition run.
// connect and send block the engine's worker thread; close may come from any thread.
class CloudSpeechClient {
public:
    struct Callbacks {
        std::function<void(const QString& text, bool final)> result;
        std::function<void(const QString& message)> failure;
    };
    using Factory = std::function<std::shared_ptr<CloudSpeechClient>()>;

    virtual ~CloudSpeechClient() = default;
    // Reads the key, opens the connection and waits until the service answers; the callbacks run
    // on the connection's thread from then on.
    virtual platform::Status connect(const QString& locale, Callbacks callbacks) = 0;
    // Sends one array of samples as one message and waits until it is written.
    virtual platform::Status send(const std::vector<float>& samples) = 0;
    // Closes the connection for good; no failure is reported after it.
    virtual void close() = 0;
};

} // namespace mirovane
