/*
 * Carries a signal from its handler to the event loop through a socket pair: the handler writes a
 * byte into one end, the notifier on the other end wakes readSignal(), and that runs the callback
 * as ordinary code. holdBack() comes first, and the constructor lets the signals in once the
 * handler is installed. The descriptors belong to the whole process, so only one instance may
 * exist at a time.
 */
#include "platform/process/termination_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mirovane::platform {

namespace {
// Global because a signal handler is given no object; -1 marks an end that is not open.
int g_fds[2] = { -1, -1 };

void handleSignal(int)
{
    // Only async-signal-safe work here: the main loop reads the byte.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_fds[0], &byte, 1);
}
sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : { SIGTERM, SIGINT, SIGHUP })
        sigaddset(&set, sig);
    return set;
}
} // namespace

void TerminationSignals::holdBack()
{
    const sigset_t set = terminationSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals(std::function<void()> onTerminate, QObject* parent)
    : QObject(parent)
    , m_onTerminate(std::move(onTerminate))
{
    const sigset_t set = terminationSet();
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0) {
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr); // the default action, rather than none
        return;
    }
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are restarted where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(sig, &action, nullptr);
    // Only this thread takes them, so the handler's byte always reaches the main loop.
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // The default actions come back before the descriptors close, so that a later signal does not
    // run a handler that writes to a closed one.
    for (int sig : { SIGTERM, SIGINT, SIGHUP })
        ::signal(sig, SIG_DFL);
    for (int& fd : g_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::readSignal()
{
    char byte = 0;
    // Takes one byte per activation; a second signal leaves a second byte, so the callback can run
    // more than once.
    [[maybe_unused]] const auto got = ::read(g_fds[1], &byte, 1);
    if (m_onTerminate)
        m_onTerminate();
}

} // namespace mirovane::platform
