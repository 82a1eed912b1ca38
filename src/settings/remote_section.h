#pragma once

#include "remote/remote_reconnector.h"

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
// Main thread.
class RemoteSection : public QWidget {
    Q_OBJECT
public:
    explicit RemoteSection(
        RemoteReconnector* remote, platform::Defaults* defaults = nullptr, QWidget* parent = nullptr);

    // The device switches in list order; each is named after the device's id.
    QList<QCheckBox*> deviceSwitches() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showEnabled();
    void showDevices();
    void showWatched();
    void showStatus();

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
};

} // namespace mirovane
