/*
 * Records calls to the engines under the mutex of their shared owner and holds each preparation
 * until completePreparation() is called. The factory wires the callbacks into a new engine and
 * appends it, so index 0 is the first one made.
 */
#include "fakes/fake_speech_engine.h"

namespace mirovane::test {

void FakeSpeechEngines::Engine::prepare(const QString& backendId, const QString&, int, Prepared done)
{
    QMutexLocker lock(&owner->mutex);
    backend = backendId;
    prepareCalled = true;
    prepared = std::move(done);
}

void FakeSpeechEngines::Engine::append(std::vector<float> list)
{
    QMutexLocker lock(&owner->mutex);
    samples += qsizetype(list.size());
}

std::shared_ptr<AsyncTask> FakeSpeechEngines::Engine::stop()
{
    QMutexLocker lock(&owner->mutex);
    ++stops;
    return stopTask;
}

void FakeSpeechEngines::Engine::setVocabulary(const QStringList& terms)
{
    QMutexLocker lock(&owner->mutex);
    vocabularies.push_back(terms);
}

AlternativeSpeechEngineFactory FakeSpeechEngines::factory()
{
    // The closure captures a plain pointer, so this object must outlive the factory and the
    // engines it makes.
    return [this](AlternativeSpeechEngine::ResultCallback result, AlternativeSpeechEngine::FailureCallback failure) {
        auto engine = std::make_shared<Engine>();
        // Needed before the first recorded call, since those calls lock through the owner.
        engine->owner = this;
        engine->result = std::move(result);
        engine->failure = std::move(failure);
        QMutexLocker lock(&mutex);
        m_engines.push_back(engine);
        return engine;
    };
}

int FakeSpeechEngines::count() const
{
    QMutexLocker lock(&mutex);
    return int(m_engines.size());
}

std::shared_ptr<FakeSpeechEngines::Engine> FakeSpeechEngines::engine(int index) const
{
    QMutexLocker lock(&mutex);
    return m_engines.at(size_t(index));
}

void FakeSpeechEngines::completePreparation(int index, std::optional<QString> error)
{
    AlternativeSpeechEngine::Prepared done;
    {
        QMutexLocker lock(&mutex);
        // The callback is taken under the lock but called without it, so it may call back into the
        // engine.
        done = std::move(m_engines.at(size_t(index))->prepared);
    }
    // Empty if prepare() has not been called; then nothing happens.
    if (done)
        done(std::move(error));
}

} // namespace mirovane::test
