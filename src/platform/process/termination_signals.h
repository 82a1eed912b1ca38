#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace mirovane::platform {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread, so that a terminated
// Mirovane quits through its normal path and saves the library first.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Holds the three signals back from every thread started after it, so that one arriving
    // during start-up waits for the handler instead of ending the program unsaved. Call first
    // thing in main().
    static void holdBack();

    // Installs the handler and lets held-back signals in, on the calling (main) thread.
    explicit TerminationSignals(std::function<void()> onTerminate, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void readSignal();

    std::function<void()> m_onTerminate;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace mirovane::platform
