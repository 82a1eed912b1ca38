#pragma once

#include "platform/recognizer/platform_recognizer.h"

#include <memory>

namespace mirovane::platform {

// Passes on only the settled part of each partial hypothesis: the words at its start that the
// previous partial hypothesis of the same task agrees on. A recognizer revises the last words of
// its hypothesis often while the speaker talks ("then an ill", "then only", "then leisure"), and
// each passing guess would send the follower to wherever those words stand in the script. Final
// results pass whole. Results reach the handler on the wrapped recognizer's thread, as before.
class StableHypothesisRecognizer final : public PlatformRecognizer {
public:
    explicit StableHypothesisRecognizer(std::shared_ptr<PlatformRecognizer> inner);

    bool supportsOnDevice(const QString& locale) override;
    Started start(const QString& locale, const QStringList& contextualStrings, Handler handler) override;
    void setScriptContext(const QString& readingText) override;

    // The words of current that previous agrees on, from the start.
    static QString settledPart(const QString& previous, const QString& current);

private:
    std::shared_ptr<PlatformRecognizer> m_inner;
};

} // namespace mirovane::platform
