/*
 * Passes each request's callback and current grant flag to answerOrDefer(), which calls it on the
 * requesting thread or queues it for answerDeferred(). The mutex guards the queue and the speech
 * counter, and callbacks run with it released, so they may make further requests.
 */
#include "fakes/fake_media_permissions.h"

#include <thread>

namespace mirovane::test {

void FakeMediaPermissions::requestMicrophoneAccess(std::function<void(bool granted)> answer)
{
    answerOrDefer(std::move(answer), grantMicrophone);
}

void FakeMediaPermissions::requestSpeechRecognitionAccess(std::function<void(bool granted)> answer)
{
    {
        QMutexLocker lock(&m_mutex);
        ++m_speechRequests;
    }
    answerOrDefer(std::move(answer), grantSpeech);
}

void FakeMediaPermissions::requestCameraAccess(std::function<void(bool granted)> answer)
{
    answerOrDefer(std::move(answer), grantCamera);
}

void FakeMediaPermissions::answerOrDefer(std::function<void(bool granted)> answer, bool granted)
{
    QMutexLocker lock(&m_mutex);
    if (deferAnswers) {
        // The grant is captured by value, so changing the flag later does not alter a queued
        // answer.
        m_deferred.push_back([answer, granted] { answer(granted); });
        return;
    }
    lock.unlock();
    answer(granted);
}

int FakeMediaPermissions::speechRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_speechRequests;
}

int FakeMediaPermissions::deferredCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_deferred.size());
}

void FakeMediaPermissions::answerDeferredOnAnotherThread()
{
    std::thread worker([this] { answerDeferred(); });
    worker.join();
}

void FakeMediaPermissions::answerDeferred()
{
    std::vector<std::function<void()>> answers;
    {
        QMutexLocker lock(&m_mutex);
        // A request deferred by one of these answers goes into the emptied queue and waits for the
        // next call.
        answers.swap(m_deferred);
    }
    for (auto& answer : answers)
        answer();
}

} // namespace mirovane::test
