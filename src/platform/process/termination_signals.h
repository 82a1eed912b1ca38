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
    explicit TerminationSignals(std::function<void()> onTerminate, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void readSignal();

    std::function<void()> m_onTerminate;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace mirovane::platform
