#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

// The wall and CPU time of each iteration, for the median and the tail of single frames: the
// benchmark's mean hides the slow frames a viewer sees.
class FrameTimes {
public:
    void start()
    {
        m_wall = now(CLOCK_MONOTONIC);
        m_cpu = now(CLOCK_THREAD_CPUTIME_ID);
    }
    // The wall time since start(), in milliseconds.
    double stop()
    {
        m_walls.push_back(now(CLOCK_MONOTONIC) - m_wall);
        m_cpus.push_back(now(CLOCK_THREAD_CPUTIME_ID) - m_cpu);
        return m_walls.back();
    }
    // Milliseconds of wall time (median, p90, p99, max) and of this thread's CPU time.
    void report(benchmark::State& state) const
    {
        state.counters["median_ms"] = percentile(m_walls, 0.5);
        state.counters["p90_ms"] = percentile(m_walls, 0.9);
        state.counters["p99_ms"] = percentile(m_walls, 0.99);
        state.counters["max_ms"] = m_walls.empty() ? 0 : *std::max_element(m_walls.begin(), m_walls.end());
        state.counters["cpu_median_ms"] = percentile(m_cpus, 0.5);
        state.counters["cpu_p99_ms"] = percentile(m_cpus, 0.99);
    }

private:
    static double now(clockid_t clock)
    {
        timespec t {};
        clock_gettime(clock, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    static double percentile(std::vector<double> values, double share)
    {
        if (values.empty())
            return 0;
        const auto at = values.begin()
            + std::min<std::ptrdiff_t>(
                std::ptrdiff_t(values.size()) - 1, std::ptrdiff_t(double(values.size()) * share));
        std::nth_element(values.begin(), at, values.end());
        return *at;
    }

    double m_wall = 0;
    double m_cpu = 0;
    std::vector<double> m_walls;
    std::vector<double> m_cpus;
};
