#pragma once

#include "capture/audio_only_recorder.h"

namespace mirovane::test {

// An audio recorder whose recordings a test starts and completes by hand.
class FakeAudioOnlyRecorder final : public AudioOnlyRecorder {
public:
    void stop() override
    {
        ++stops;
        if (!busy() || finishing)
            return;
        finishing = true;
        updateRecording(false);
    }

    void beginRecording()
    {
        updateBusy(true);
        updateRecording(true);
    }
    void complete()
    {
        updateBusy(false);
        updateRecording(false);
        updatePaused(false);
        finishing = false;
        reportFinished();
    }

    bool finishing = false;
    int stops = 0;
};

} // namespace mirovane::test
