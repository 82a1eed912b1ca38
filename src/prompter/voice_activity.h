#pragma once

namespace mirovane {

// What voice-paced scrolling reads from the voice controller: whether the microphone is being
// monitored and whether the presenter is speaking right now. Main thread.
class VoiceActivity {
public:
    virtual ~VoiceActivity() = default;

    virtual bool monitoring() const = 0;
    virtual bool speaking() const = 0;
};

} // namespace mirovane
