#pragma once

#include "remote/remote_reconnector.h"
#include "remote/widgets/control_server.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mirovane {

namespace platform {
class Defaults;
}

// The rows of the keys tab's Bluetooth section: the reconnect switch, one switch per paired
// device, refreshing and connecting now, the status line and the hint. It asks for a fresh
// device list each time it is shown. Without a reconnector it shows the empty list, disabled.
// When the local control server gave up starting, a line says why: programs and scripts that
// drive the app through it reach nothing in this session. Main thread.
class RemoteSection : public QWidget {
    Q_OBJECT
public:
    explicit RemoteSection(RemoteReconnector* remote, platform::Defaults* defaults = nullptr,
        ControlServer* server = nullptr, QWidget* parent = nullptr);

    // The line for a control server that does not serve; empty while it serves or still tries.
    static QString controlServerProblem(ControlServer::Failure failure, quint16 port);

    // The device switches in list order; each is named after the device's id.
    QList<QCheckBox*> deviceSwitches() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showEnabled();
    void showDevices();
    void showWatched();
    void showStatus();
    void showControlServer();

    QPointer<RemoteReconnector> m_reconnector;
    QCheckBox* m_enabled;
    QLabel* m_empty;
    QWidget* m_deviceRows;
    QVBoxLayout* m_deviceLayout;
    QList<QCheckBox*> m_switches;
    QList<RemoteReconnector::Device> m_shownDevices;
    QPushButton* m_refresh;
    QPushButton* m_connect;
    QLabel* m_status;
    QPointer<ControlServer> m_server;
    QLabel* m_serverProblem;
};

} // namespace mirovane
