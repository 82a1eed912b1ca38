/*
 * Gives a test engines that finish nothing by themselves: preparation waits for
 * completePreparation(), and stopping waits on a task the test holds. The factory registers each
 * engine here, and the test reaches it by creation index to read its counters or call its
 * callbacks.
 */
#pragma once

#include "engines/alternative_speech_engine.h"

#include <QMutex>
#include <vector>

namespace mirovane::test {

// Alternative engines whose preparation and stopping the test completes by hand.
class FakeSpeechEngines {
public:
    struct Engine final : AlternativeSpeechEngine, VocabularyBiasing {
        FakeSpeechEngines* owner = nullptr;
        ResultCallback result;
        FailureCallback failure;
        QString backend;
        bool prepareCalled = false;
        Prepared prepared;
        // Made with the engine and returned by every stop(), so a test can get hold of it before
        // the stop.
        std::shared_ptr<AsyncTask> stopTask = AsyncTask::make();
        int stops = 0;
        qsizetype samples = 0;
        std::vector<QStringList> vocabularies;
        std::function<void(const QString&)> progress;

        void prepare(const QString& backend, const QString& locale, int chunkMs, Prepared done) override;
        void append(std::vector<float> samples) override;
        std::shared_ptr<AsyncTask> stop() override;
        VocabularyBiasing* streamingRecognizer() override { return this; }
        void setVocabulary(const QStringList& terms) override;
        void setProgressCallback(std::function<void(const QString&)> callback) override
        {
            progress = std::move(callback);
        }
    };

    AlternativeSpeechEngineFactory factory();

    int count() const;
    std::shared_ptr<Engine> engine(int index) const;
    // Completes a pending preparation, successfully without a message.
    void completePreparation(int index, std::optional<QString> error = {});

    // Guards the engine list and the fields written by prepare(), append(), stop() and
    // setVocabulary().
    mutable QMutex mutex;

private:
    // Shared ownership keeps an engine readable after the code that asked for it lets go.
    std::vector<std::shared_ptr<Engine>> m_engines;
};

} // namespace mirovane::test
