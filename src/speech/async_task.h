#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace mirovane {

// A piece of asynchronous work seen from outside: it finishes once, may be asked to cancel (the
// work decides what that means and still finishes), and runs continuations when it finishes.
// Thread safe; continuations run on the thread that finishes the task.
class AsyncTask {
public:
    static std::shared_ptr<AsyncTask> make();
    // A task that finishes when every one of these has finished (missing ones count as finished).
    static std::shared_ptr<AsyncTask> afterAll(const std::vector<std::shared_ptr<AsyncTask>>& tasks);

    void cancel();
    bool isCancelled() const;

    void finish();
    bool isFinished() const;

    // Runs continuation once the task has finished; at once when it already has.
    void then(std::function<void()> continuation);

private:
    AsyncTask() = default;

    mutable std::mutex m_mutex;
    bool m_finished = false;
    bool m_cancelled = false;
    std::vector<std::function<void()>> m_continuations;
};

} // namespace mirovane
