#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace mirovane {

// What the application and its model ask of the microphone and recognition controller. Every call
// and every callback runs on the main thread.
class VoiceControl {
public:
    virtual ~VoiceControl() = default;

    // Applies the speech settings; a change of device, locale, backend, opt-in or chunk length
    // restarts the microphone while it is wanted, a new sensitivity alone only moves the gate.
    virtual void configure(const QString& deviceID, double sensitivity, const QString& locale, const QString& backend,
        bool cloudEnabled, int chunkMs)
        = 0;

    // The user's wish to keep the microphone open; it survives restarts. The microphone goes on by
    // setting it and calling activate() when it was not wanted, and off by calling stop() when it was.
    virtual bool wantedMonitor() const = 0;
    virtual void setWantedMonitor(bool wanted) = 0;
    // Starts, or restarts from scratch, the microphone and, when tracking is wanted, recognition.
    virtual void activate() = 0;
    // Clears both wishes and stops recognition and the microphone.
    virtual void stop() = 0;
    // Switches speech following on or off; the microphone stays as the user left it.
    virtual void setTracking(bool on) = 0;

    // Script terms the recognizers should expect; the same list again changes nothing.
    virtual void setVocabulary(const QStringList& terms) = 0;
    // The text the presenter is expected to say, from the current chapter on, heading titles left
    // out; an on-device recognizer may bias its language model to it. The same text again changes
    // nothing.
    virtual void setScriptContext(const QString& readingText) = 0;
    // The reading text from the presenter's place on, each time that place moves; an on-device
    // recognizer may expect its first words most.
    virtual void setUpcomingText(const QString& text) = 0;
    // What the text waits for before it follows the voice (the start of playback, the start
    // word), as the end of a listening status; empty: it follows at the next match.
    virtual void setFollowWait(const QString& wait) = 0;

    // Each transcript that passes the recognizer's rules, partial or final.
    virtual void setOnTranscript(std::function<void(const QString&)> callback) = 0;
    // A recognizer finished a segment.
    virtual void setOnSegmentEnd(std::function<void()> callback) = 0;
    // Capture or recognition failed, with the reason. Recognition is off afterwards; the
    // microphone stays on only when it was wanted for itself before following asked for it.
    virtual void setOnFailure(std::function<void(const QString& message)> callback) = 0;
};

} // namespace mirovane
