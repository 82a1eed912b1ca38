/*
 * Lets a test wait while Qt events are still delivered, with spinUntil() repeating short runs of
 * spin().
 */
#include "support/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace mirovane::test {

void spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool spinUntil(const std::function<bool()>& done, int timeoutMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // Checked before the first spin, so a condition that already holds returns without running any
    // events.
    while (!done()) {
        if (clock.elapsed() > timeoutMilliseconds)
            return false;
        spin(2);
    }
    return true;
}

} // namespace mirovane::test
