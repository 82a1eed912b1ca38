#pragma once

#include "engines/alternative_speech_engine.h"
#include "engines/streaming_speech_recognizer.h"
#include "platform/speech_toolkit/speech_toolkit.h"

#include <atomic>
#include <memory>

namespace mirovane {

// The streaming adapters: each owns one recognizer of the toolkit and puts it behind
// StreamingSpeechRecognizer.

// What the adapters of one toolkit recognizer share: every chunk goes to it, a segment end asks
// it for the text, a reset resets it. They differ in how they make and prepare it.
class ToolkitStreamingAdapter : public StreamingSpeechRecognizer {
public:
    platform::Status feed(const std::vector<float>& samples) override;
    platform::Outcome<QString> finishSegment() override;
    void resetSegment() override;
    void setFetchControl(platform::FetchControl control) override;

protected:
    ToolkitStreamingAdapter(std::unique_ptr<platform::ToolkitStreamingRecognizer> manager, Partial partial);
    // Loads the recognizer's one model and passes its partial texts on as not final.
    platform::Status loadSingleModel();

    std::unique_ptr<platform::ToolkitStreamingRecognizer> m_manager;
    Partial m_partial;
};

class NemotronMultilingualRecognizer final : public ToolkitStreamingAdapter, public VocabularyBiasing {
public:
    NemotronMultilingualRecognizer(platform::SpeechToolkit& toolkit, Partial partial);
    platform::Status prepare(const QString& locale, int chunkMs) override;
    void setVocabulary(const QStringList& terms) override;
};

class NemotronEnglishRecognizer final : public ToolkitStreamingAdapter {
public:
    NemotronEnglishRecognizer(platform::SpeechToolkit& toolkit, int chunkMs, Partial partial);
    // The model's chunk size for a chosen one: 560 and 2240 stay, anything else is 1120.
    static int modelChunkMs(int chunkMs);
    platform::Status prepare(const QString& locale, int chunkMs) override;
};

class ParakeetEouRecognizer final : public ToolkitStreamingAdapter {
public:
    static constexpr int endOfUtteranceDebounceMs = 1280;
    ParakeetEouRecognizer(platform::SpeechToolkit& toolkit, int chunkMs, Partial partial);
    // 160 and 1280 stay, anything else is 320.
    static int modelChunkMs(int chunkMs);
    platform::Status prepare(const QString& locale, int chunkMs) override;
};

// The device's own recognizer ("apple", "appleClassic") where the platform recognizer has no
// model for the locale or the engine runs without one (the self-test): the toolkit picks it by
// the locale.
class DeviceRecognizer final : public ToolkitStreamingAdapter {
public:
    DeviceRecognizer(platform::SpeechToolkit& toolkit, Partial partial);
    platform::Status prepare(const QString& locale, int chunkMs) override;
};

class ParakeetUnifiedRecognizer final : public ToolkitStreamingAdapter {
public:
    ParakeetUnifiedRecognizer(platform::SpeechToolkit& toolkit, Partial partial);
    platform::Status prepare(const QString& locale, int chunkMs) override;
};

// Fed every chunk; the transcriber confirms text on its own, so a segment end asks it nothing.
class SlidingWindowRecognizer final : public StreamingSpeechRecognizer {
public:
    SlidingWindowRecognizer(platform::SpeechToolkit& toolkit, platform::ParakeetModel version, Partial partial);
    ~SlidingWindowRecognizer() override;
    // The transcriber's settings for a locale; its first two letters become the language hint
    // when the toolkit knows that language.
    static platform::ToolkitSlidingWindow::Config config(const platform::SpeechToolkit& toolkit, const QString& locale);

    bool feedsSilence() const override { return true; }
    platform::Status prepare(const QString& locale, int chunkMs) override;
    platform::Status feed(const std::vector<float>& samples) override;
    platform::Outcome<QString> finishSegment() override;
    void resetSegment() override;
    void shutdown() override;
    void setFetchControl(platform::FetchControl control) override { m_fetch = std::move(control); }

private:
    platform::SpeechToolkit& m_toolkit;
    platform::ParakeetModel m_version;
    platform::FetchControl m_fetch;
    std::unique_ptr<platform::ToolkitSlidingWindow> m_manager;
    // Cleared by shutdown, so updates still on their way reach nobody.
    std::shared_ptr<std::atomic<bool>> m_updates;
    Partial m_partial;
};

} // namespace mirovane
