#pragma once

#include "platform/recognizer/platform_recognizer.h"
#include "platform/recognizer/sphinx_decoder.h"

#include <QStringList>
#include <memory>
#include <thread>

namespace mirovane::platform {

// The on-device recognizer on Linux, over PocketSphinx. Decoding runs on a thread of its own, so
// appending audio never waits for it; a second thread rebuilds the script's language model and
// decoder when the script changes, and the new decoder takes over at the next utterance.
class PocketSphinxRecognizer final : public PlatformRecognizer {
public:
    struct Options {
        QStringList modelRoots;
        // Everyday words heard besides the script, and their share of the single-word probabilities.
        int backgroundWords = 2000;
        double backgroundWeight = 0.1;
        SphinxDecoder::Limits limits;
        // Audio that arrives after a final result waits this long for the next task.
        double carrySeconds = 1.0;
        // The words after the speaker's place counted this many times more in the language
        // model, over this many words; 0 times: no emphasis.
        int upcomingEmphasis = 2;
        int upcomingWords = 30;
    };

    static Options defaultOptions();

    PocketSphinxRecognizer();
    explicit PocketSphinxRecognizer(Options options);
    ~PocketSphinxRecognizer() override;

    bool supportsOnDevice(const QString& locale) override;
    Started start(const QString& locale, const QStringList& contextualStrings, Handler handler) override;
    void setScriptContext(const QString& readingText) override;
    void setUpcomingText(const QString& text) override;

    // Blocks until every sample appended so far is decoded and no script is being built; for
    // tests and benchmarks that feed audio faster than real time.
    void waitUntilIdle();

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    std::thread m_builder;
};

} // namespace mirovane::platform
