/*
 * Declares the two recognizers that the engine runs on a growing history of speech instead of a
 * live stream. The engine reads historyLimit to cap that history, calls prepare once, then
 * transcribe repeatedly with the samples kept so far.
 */
#pragma once

#include "engines/streaming_speech_recognizer.h"
#include "platform/speech_toolkit/speech_toolkit.h"

#include <atomic>
#include <memory>

namespace mirovane {

// German for a locale that begins with "de" (case-sensitive), English otherwise.
platform::DecodeLanguage decodeLanguage(const QString& locale);

class ParakeetBatchRecognizer final : public BatchSpeechRecognizer {
public:
    // In samples: 128000 / 16000 per second = 8 seconds; older audio of a longer segment is
    // dropped by the engine.
    static constexpr int limit = 128000;
    explicit ParakeetBatchRecognizer(platform::SpeechToolkit& toolkit);
    int historyLimit() const override { return limit; }
    platform::Status prepare(const QString& locale) override;
    platform::Outcome<QString> transcribe(const std::vector<float>& samples, const QString& locale) override;
    void setFetchControl(platform::FetchControl control) override { m_fetch = std::move(control); }

private:
    // Not owned: the toolkit must outlive this object.
    platform::SpeechToolkit& m_toolkit;
    platform::FetchControl m_fetch;
    std::unique_ptr<platform::ToolkitBatchRecognizer> m_manager;
};

class CohereRecognizer final : public BatchSpeechRecognizer {
public:
    // 320000 samples are 20 seconds at 16 kHz.
    static constexpr int limit = 320000;
    // The files a usable model folder holds, checked in this order.
    static const QStringList& requiredFiles();
    CohereRecognizer(platform::SpeechToolkit& toolkit, const std::atomic<bool>* cancelled = nullptr);
    int historyLimit() const override { return limit; }
    platform::Status prepare(const QString& locale) override;
    platform::Outcome<QString> transcribe(const std::vector<float>& samples, const QString& locale) override;
    platform::DecodeLanguage language() const { return m_language; }

private:
    std::unique_ptr<platform::ToolkitCohere> m_pipeline;
    bool m_loaded = false;
    platform::DecodeLanguage m_language = platform::DecodeLanguage::german;
    // Not owned and may be null, which means prepare cannot be cancelled; otherwise the flag must
    // outlive this object.
    const std::atomic<bool>* m_cancelled;
};

} // namespace mirovane
