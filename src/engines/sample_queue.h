#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace mirovane {

// The hand-off between the capturing thread and the engine's worker: one producer, one
// consumer, at most the newest `capacity` arrays. Thread safe.
class SampleQueue {
public:
    static constexpr std::size_t defaultCapacity = 128;
    enum class Push { queued, overflowed, refused };

    explicit SampleQueue(std::size_t capacity = defaultCapacity)
        : m_capacity(capacity)
    {
    }

    // Never blocks; overflowed: the oldest array was dropped to make room; refused: finished.
    Push push(std::vector<float> samples);
    // Waits for the next array; none once the queue has been finished (what was left is dropped).
    std::optional<std::vector<float>> pop();
    void finish();
    bool isFinished() const;
    std::size_t size() const;

private:
    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::vector<float>> m_arrays;
    bool m_finished = false;
};

} // namespace mirovane
