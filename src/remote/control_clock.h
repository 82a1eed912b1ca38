#pragma once

#include <QObject>
#include <QtGlobal>
#include <functional>

namespace mirovane {

// The control server's sense of time: a monotonic reading and one-shot timers on the main
// thread. Tests replace it to run retries and idle limits without waiting.
class ControlClock {
public:
    virtual ~ControlClock() = default;

    virtual qint64 nowMs() const = 0;
    // Calls `callback` once after `delayMs`, unless `context` is gone by then.
    virtual void after(qint64 delayMs, QObject* context, std::function<void()> callback) = 0;
};

// Seconds since 1970 by the system clock: the times the control state reports.
double secondsSince1970();

// Wall time through QTimer.
class SteadyControlClock final : public ControlClock {
public:
    qint64 nowMs() const override;
    void after(qint64 delayMs, QObject* context, std::function<void()> callback) override;
};

} // namespace mirovane
