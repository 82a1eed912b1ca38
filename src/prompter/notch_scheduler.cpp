/*
 * Keeps one single-shot QTimer per piece of deferred work in a map keyed by ticket, from
 * schedule() until the timer fires or cancel() drops it. The timers fire only while the event loop
 * of their thread runs.
 */
#include "prompter/notch_scheduler.h"

#include <QTimer>
#include <cmath>
#include <map>

namespace mirovane {

namespace {

class TimerScheduler final : public NotchScheduler {
public:
    ~TimerScheduler() override
    {
        for (auto& [ticket, timer] : pending_)
            delete timer;
    }

    Ticket schedule(double seconds, std::function<void()> work) override
    {
        const Ticket ticket = ++last_;
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // Negative delays count as zero; 0.25 seconds becomes 250 milliseconds.
        timer->setInterval(int(std::lround(std::max(0.0, seconds) * 1000.0)));
        QObject::connect(timer, &QTimer::timeout, timer, [this, ticket, work = std::move(work)] {
            // The entry goes first: the work may schedule or cancel again.
            if (auto found = pending_.find(ticket); found != pending_.end()) {
                // Deleted later rather than at once: this lambda belongs to the timer's connection
                // and still has to call work().
                found->second->deleteLater();
                pending_.erase(found);
            }
            work();
        });
        pending_[ticket] = timer;
        timer->start();
        return ticket;
    }

    void cancel(Ticket ticket) override
    {
        if (auto found = pending_.find(ticket); found != pending_.end()) {
            found->second->stop();
            found->second->deleteLater();
            pending_.erase(found);
        }
    }

private:
    Ticket last_ = 0;
    std::map<Ticket, QTimer*> pending_;
};

} // namespace

std::shared_ptr<NotchScheduler> NotchScheduler::timers()
{
    return std::make_shared<TimerScheduler>();
}

} // namespace mirovane
