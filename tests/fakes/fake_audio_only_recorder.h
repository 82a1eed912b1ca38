/*
 * Walks through the states of a recording without any audio. start() only makes it busy,
 * beginRecording() marks it as recording, stop() moves it to finishing, and complete() clears
 * everything and reports the end.
 */
#pragma once

#include "capture/audio_only_recorder.h"

namespace mirovane::test {

// An audio recorder whose recordings a test starts and completes by hand; it remembers what it
// was asked.
class FakeAudioOnlyRecorder final : public AudioOnlyRecorder {
public:
    void start(const QString& microphoneID, int sampleRate, int channels) override
    {
        // Counted and remembered before the busy check, so two calls in a row give starts == 2
        // though the second changes no state.
        ++starts;
        lastMicrophoneID = microphoneID;
        lastSampleRate = sampleRate;
        lastChannels = channels;
        if (busy())
            return;
        updateBusy(true);
        updateMessage(QStringLiteral("Tonaufnahme wird vorbereitet …"));
    }

    void togglePause() override
    {
        ++pauseToggles;
        if (!recording() || finishing())
            return;
        updatePaused(!paused());
        updateMessage(paused() ? QStringLiteral("Tonaufnahme pausiert") : QStringLiteral("Tonaufnahme läuft"));
    }

    void stop() override
    {
        ++stops;
        if (!busy() || finishing())
            return;
        // Busy stays set until complete(), so a start() in between is ignored.
        updateFinishing(true);
        updateRecording(false);
        updateMessage(QStringLiteral("Tonaufnahme wird gespeichert …"));
    }

    void beginRecording()
    {
        updateBusy(true);
        updateRecording(true);
    }
    void setSeconds(double seconds) { updateSeconds(seconds); }
    void setMessage(const QString& message) { updateMessage(message); }
    void complete(const QString& message = QString(), const QString& recordedURL = QString())
    {
        updateBusy(false);
        updateRecording(false);
        updatePaused(false);
        updateFinishing(false);
        updateMessage(message);
        updateRecordedURL(recordedURL);
        // Comes last, so whoever is told finds the flags down and the message and URL already set.
        reportFinished();
    }

    int starts = 0;
    int pauseToggles = 0;
    int stops = 0;
    QString lastMicrophoneID;
    int lastSampleRate = 0;
    int lastChannels = 0;
};

} // namespace mirovane::test
