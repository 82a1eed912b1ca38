/*
 * One mutex guards both flags and the list of waiting continuations, and the continuations
 * themselves run with it released. Joining several tasks is built from the same then() and
 * finish().
 */
#include "speech/async_task.h"

#include <atomic>

namespace mirovane {

std::shared_ptr<AsyncTask> AsyncTask::make()
{
    return std::shared_ptr<AsyncTask>(new AsyncTask);
}

std::shared_ptr<AsyncTask> AsyncTask::afterAll(const std::vector<std::shared_ptr<AsyncTask>>& tasks)
{
    auto all = make();
    // The inputs hold the result, never the other way round, so finished chains are released.
    auto remaining = std::make_shared<std::atomic<int>>(1);
    const auto done = [all, remaining] {
        if (remaining->fetch_sub(1) == 1)
            all->finish();
    };
    for (const auto& task : tasks) {
        if (task) {
            remaining->fetch_add(1);
            task->then(done);
        }
    }
    // Gives up the count of one the counter started with, which keeps inputs that are already
    // finished from ending the result early: two of them take it 1, 2, 1, 2, 1, and it reaches 0
    // here.
    done();
    return all;
}

void AsyncTask::cancel()
{
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
}

bool AsyncTask::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void AsyncTask::finish()
{
    std::vector<std::function<void()>> continuations;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
        // Taken out under the lock but called after it, so a continuation can use this task again
        // without a deadlock.
        continuations.swap(m_continuations);
    }
    for (auto& continuation : continuations)
        continuation();
}

bool AsyncTask::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void AsyncTask::then(std::function<void()> continuation)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_finished) {
            m_continuations.push_back(std::move(continuation));
            return;
        }
    }
    continuation();
}

} // namespace mirovane
