#pragma once

#include "speech/voice_control.h"

#include <optional>

namespace mirovane::test {

// A voice controller that keeps its configuration and lets a test fire its callbacks.
class FakeVoiceControl final : public VoiceControl {
public:
    struct Configuration {
        QString deviceID;
        double sensitivity = 0.0;
        QString locale;
        QString backend;
        bool cloudEnabled = false;
        int chunkMs = 0;
    };
    std::optional<Configuration> configured;
    std::function<void(const QString&)> onTranscript;
    std::function<void()> onSegmentEnd;
    std::function<void()> onFailure;

    void configure(const QString& deviceID, double sensitivity, const QString& locale, const QString& backend,
        bool cloudEnabled, int chunkMs) override
    {
        configured = Configuration { deviceID, sensitivity, locale, backend, cloudEnabled, chunkMs };
    }
    void setOnTranscript(std::function<void(const QString&)> callback) override { onTranscript = std::move(callback); }
    void setOnSegmentEnd(std::function<void()> callback) override { onSegmentEnd = std::move(callback); }
    void setOnFailure(std::function<void()> callback) override { onFailure = std::move(callback); }
};

} // namespace mirovane::test
