/*
 * Passes sample arrays between threads through a bounded deque guarded by one mutex. A push into a
 * full queue drops the oldest array instead of waiting, while pop sleeps until an array or the
 * finish arrives. Finishing is permanent and discards what is queued.
 */
#include "engines/sample_queue.h"

namespace mirovane {

SampleQueue::Push SampleQueue::push(std::vector<float> samples)
{
    Push outcome = Push::queued;
    {
        const std::lock_guard lock(m_mutex);
        if (m_finished)
            return Push::refused;
        if (m_arrays.size() >= m_capacity) {
            m_arrays.pop_front();
            outcome = Push::overflowed;
        }
        m_arrays.push_back(std::move(samples));
    }
    m_ready.notify_one();
    return outcome;
}

std::optional<std::vector<float>> SampleQueue::pop()
{
    std::unique_lock lock(m_mutex);
    m_ready.wait(lock, [this] { return m_finished || !m_arrays.empty(); });
    // Tested before the array is taken, because finish empties the deque and front() would have
    // nothing to return.
    if (m_finished)
        return std::nullopt;
    std::vector<float> front = std::move(m_arrays.front());
    m_arrays.pop_front();
    return front;
}

void SampleQueue::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_arrays.clear();
    }
    m_ready.notify_all();
}

bool SampleQueue::isFinished() const
{
    const std::lock_guard lock(m_mutex);
    return m_finished;
}

std::size_t SampleQueue::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_arrays.size();
}

} // namespace mirovane
