/*
 * Reads the system clock for reported times and the steady clock for measuring spans, and leaves
 * delayed calls to Qt's timers.
 */
#include "remote/control_clock.h"

#include <QTimer>
#include <chrono>

namespace mirovane {

double secondsSince1970()
{
    using namespace std::chrono;
    return double(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count()) / 1e9;
}

qint64 SteadyControlClock::nowMs() const
{
    using namespace std::chrono;
    // The steady clock's zero is arbitrary: only differences between readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyControlClock::after(qint64 delayMs, QObject* context, std::function<void()> callback)
{
    QTimer::singleShot(std::chrono::milliseconds(delayMs), context, std::move(callback));
}

} // namespace mirovane
