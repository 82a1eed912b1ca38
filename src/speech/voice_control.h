#pragma once

#include <QString>
#include <functional>

namespace mirovane {

// What the application model asks of the microphone and recognition controller. Every call and
// every callback runs on the main thread.
class VoiceControl {
public:
    virtual ~VoiceControl() = default;

    virtual void configure(const QString& deviceID, double sensitivity, const QString& locale, const QString& backend,
        bool cloudEnabled, int chunkMs)
        = 0;

    // Each transcript, partial or final.
    virtual void setOnTranscript(std::function<void(const QString&)> callback) = 0;
    // A recognizer finished a segment.
    virtual void setOnSegmentEnd(std::function<void()> callback) = 0;
    // Capture or recognition failed and everything was stopped.
    virtual void setOnFailure(std::function<void()> callback) = 0;
};

} // namespace mirovane
