/*
 * Runs a VoiceController on fake capture, recognizer, permissions and engines. A test calls
 * configure(), then switchOn(), feeds sound with deliver() and answers through the fakes. Work
 * passes through the controller's audio queue, so settle() comes before results are read. What the
 * controller reports collects in the transcript, segment and failure members.
 */
#pragma once

#include "fakes/fake_audio_capture.h"
#include "fakes/fake_media_permissions.h"
#include "fakes/fake_platform_recognizer.h"
#include "fakes/fake_speech_engine.h"
#include "speech/voice_controller.h"
#include "support/qt_print.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace mirovane::test {

// The sensitivity that gives the initial gate of -55 dB.
constexpr double defaultSensitivity = 1.0 - 10.0 / 35.0;

// A sine whose RMS level is the given number of decibels below full scale.
inline std::vector<float> tone(double decibels, size_t count = 1600)
{
    // The RMS of a sine is its peak divided by the square root of 2, so -20 dB needs an amplitude
    // of 0.141 for an RMS of 0.1. The default 1600 samples hold exactly 44 periods of 440 Hz, so
    // no cut-off period shifts the level.
    const float amplitude = float(std::pow(10.0, decibels / 20.0) * std::sqrt(2.0));
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / 16000.0));
    return samples;
}

class VoiceControllerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        VoiceController::Services services;
        services.capture = capture;
        services.recognizer = recognizer;
        services.permissions = permissions;
        services.makeEngine = engines.factory();
        // Any other id gets an empty title, which makes the controller build a name from the id
        // itself.
        services.backendTitle = [](const QString& id) {
            return id == QLatin1String("whisperBatch") ? QStringLiteral("Whisper (Stapel)") : QString();
        };
        services.uptime = [this] { return clock.load(); };
        voice = std::make_unique<VoiceController>(services);
        voice->setOnTranscript([this](const QString& text) { transcripts.append(text); });
        voice->setOnSegmentEnd([this] { ++segmentEnds; });
        voice->setOnFailure([this](const QString& message) {
            ++failures;
            failureMessages.append(message);
        });
    }

    // The controller has to go first: its callbacks write to transcripts and failureMessages,
    // which are declared after it and would otherwise be destroyed before it.
    void TearDown() override { voice.reset(); }

    void settle() { test::settle(voice->audioQueue()); }

    void configure(const QString& backend = QStringLiteral("apple"), const QString& locale = QStringLiteral("en-US"),
        const QString& device = {}, double sensitivity = defaultSensitivity, bool cloud = false, int chunkMs = 0)
    {
        // The order differs from this helper's own: device and sensitivity come first, and locale
        // comes before backend.
        voice->configure(device, sensitivity, locale, backend, cloud, chunkMs);
    }

    // The switch-on idiom of the main window, then waiting for the activation to settle.
    void switchOn(bool tracking)
    {
        // The wanted flags are set first, as activate() acts on them; without tracking only the
        // microphone and its meter run.
        voice->setWantedTracking(tracking);
        voice->setWantedMonitor(true);
        voice->activate();
        settle();
    }

    void deliver(const std::vector<float>& samples)
    {
        capture->deliver(samples);
        settle();
    }

    std::shared_ptr<FakeAudioCapture> capture = std::make_shared<FakeAudioCapture>();
    std::shared_ptr<FakePlatformRecognizer> recognizer = std::make_shared<FakePlatformRecognizer>();
    std::shared_ptr<FakeMediaPermissions> permissions = std::make_shared<FakeMediaPermissions>();
    FakeSpeechEngines engines;
    // Time in seconds, which stands still until a test moves it, so holds and timeouts need no
    // real waiting.
    std::atomic<double> clock { 1000.0 };
    std::unique_ptr<VoiceController> voice;
    QStringList transcripts;
    int segmentEnds = 0;
    int failures = 0;
    QStringList failureMessages;
};

} // namespace mirovane::test

using namespace mirovane;
using namespace mirovane::test;
