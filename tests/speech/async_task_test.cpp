/*
 * Checks when an AsyncTask runs its continuations and when a task combined from several others
 * finishes.
 */
#include "speech/async_task.h"

#include <gtest/gtest.h>
#include <thread>

using mirovane::AsyncTask;

TEST(AsyncTask, RunsContinuationsOnceItFinishes)
{
    auto task = AsyncTask::make();
    int runs = 0;
    task->then([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    task->cancel();
    EXPECT_TRUE(task->isCancelled());
    EXPECT_FALSE(task->isFinished()) << "cancelling asks; the work still finishes by itself";
    task->finish();
    task->finish();
    EXPECT_EQ(runs, 1);
    task->then([&] { ++runs; });
    EXPECT_EQ(runs, 2) << "a finished task runs a late continuation at once";
}

TEST(AsyncTask, AfterAllWaitsForEveryTask)
{
    auto a = AsyncTask::make();
    auto b = AsyncTask::make();
    // The null entry counts as already finished and must not hold up the rest.
    auto all = AsyncTask::afterAll({ a, nullptr, b });
    a->finish();
    EXPECT_FALSE(all->isFinished());
    // The last task finishes on another thread; joining it first makes the check below certain.
    std::thread other([&] { b->finish(); });
    other.join();
    EXPECT_TRUE(all->isFinished());
    EXPECT_TRUE(AsyncTask::afterAll({})->isFinished());
}
