#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

namespace mirovane {

// Runs the notch bar's deferred work (the hover and the shrink after a collapse) on the main
// thread, so tests can replace the clock with one they advance by hand.
class NotchScheduler {
public:
    using Ticket = quint64;

    virtual ~NotchScheduler() = default;

    // Runs `work` once, `seconds` from now; the ticket is never 0.
    virtual Ticket schedule(double seconds, std::function<void()> work) = 0;
    // Drops the pending work of a ticket; a ticket that already ran or 0 is ignored.
    virtual void cancel(Ticket ticket) = 0;

    // The scheduler on Qt's precise single-shot timers.
    static std::shared_ptr<NotchScheduler> timers();
};

} // namespace mirovane
