/*
 * Stands in for a voice controller in tests: it keeps the arguments it is given in public fields,
 * counts activations and stops, and holds on to the callbacks it receives. Nothing fires by
 * itself. A test lets the code under test install its callbacks first and then calls onTranscript,
 * onSegmentEnd or onFailure directly; calling one that was not installed throws
 * std::bad_function_call. The fields are plain and unguarded, so calls and reads belong on one
 * thread.
 */
#pragma once

#include "speech/voice_control.h"

#include <QList>
#include <optional>

namespace mirovane::test {

// A voice controller that keeps what it is told and lets a test fire its callbacks.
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
    // Empty until the first configure(), which tells a test whether it happened at all; a later
    // call overwrites the earlier arguments.
    std::optional<Configuration> configured;
    bool monitorWanted = false;
    int activations = 0;
    int stops = 0;
    // These lists gain one entry per call, repeats included, so a test can check how often and in
    // which order something was set.
    QList<bool> trackingCalls;
    QList<QStringList> vocabularies;
    QStringList scriptContexts;
    QStringList upcomingTexts;
    QStringList followWaits;
    std::function<void(const QString&)> onTranscript;
    std::function<void()> onSegmentEnd;
    std::function<void(const QString&)> onFailure;

    void configure(const QString& deviceID, double sensitivity, const QString& locale, const QString& backend,
        bool cloudEnabled, int chunkMs) override
    {
        configured = Configuration { deviceID, sensitivity, locale, backend, cloudEnabled, chunkMs };
    }
    bool wantedMonitor() const override { return monitorWanted; }
    void setWantedMonitor(bool wanted) override { monitorWanted = wanted; }
    void activate() override { ++activations; }
    void stop() override
    {
        // Stopping also withdraws the wish for the monitor, so wantedMonitor() answers false until
        // it is set again; activate() leaves the wish alone.
        ++stops;
        monitorWanted = false;
    }
    void setTracking(bool on) override { trackingCalls.append(on); }
    void setVocabulary(const QStringList& terms) override { vocabularies.append(terms); }
    void setScriptContext(const QString& readingText) override { scriptContexts.append(readingText); }
    void setUpcomingText(const QString& text) override { upcomingTexts.append(text); }
    void setFollowWait(const QString& wait) override { followWaits.append(wait); }
    void setOnTranscript(std::function<void(const QString&)> callback) override { onTranscript = std::move(callback); }
    void setOnSegmentEnd(std::function<void()> callback) override { onSegmentEnd = std::move(callback); }
    void setOnFailure(std::function<void(const QString&)> callback) override { onFailure = std::move(callback); }
};

} // namespace mirovane::test
