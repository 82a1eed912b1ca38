#pragma once

#include "platform/bluetooth/bluetooth_devices.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mirovane {

class CompactJson;

namespace platform {
class Defaults;
}

// Keeps paired Bluetooth remotes connected: while enabled it tries every 6 s to connect each
// watched remote (by lower-cased name) that is paired but not connected, one attempt per remote
// at a time. The switch and the names live in the user defaults ("remoteReconnectEnabled",
// "remoteReconnectNames"). Main thread.
class RemoteReconnector : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QStringList watchedNames READ watchedNames NOTIFY watchedChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    struct Device {
        QString id; // the address, lower case
        QString name; // the device's name, or its address as given when it has none
        bool connected = false;

        bool operator==(const Device&) const = default;
    };

    struct Options {
        std::chrono::milliseconds interval { 6000 };
        std::function<double()> now; // seconds since 1970; the system clock when empty
    };

    // The one reconnector of the application, made by configureShared() on first use; none before.
    static RemoteReconnector* shared();
    // What the shared reconnector is made with; the first call wins.
    static void configureShared(platform::Defaults& defaults, std::shared_ptr<platform::BluetoothDevices> bluetooth);

    // Reads the two keys and, when enabled, starts the timer with one pass at once.
    RemoteReconnector(
        platform::Defaults& defaults, std::shared_ptr<platform::BluetoothDevices> bluetooth, QObject* parent = nullptr);
    RemoteReconnector(platform::Defaults& defaults, std::shared_ptr<platform::BluetoothDevices> bluetooth,
        Options options, QObject* parent = nullptr);
    ~RemoteReconnector() override;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const QSet<QString>& watched() const { return m_watched; }
    QStringList watchedNames() const; // sorted
    void setWatched(const QSet<QString>& names);
    void setWatched(const Device& device, bool watched);
    const QList<Device>& devices() const { return m_devices; }
    QString status() const { return m_status; }
    std::optional<double> lastAttempt() const { return m_lastAttempt; }
    const QSet<QString>& pending() const { return m_pending; }
    bool timerRunning() const { return m_timer.isActive(); }

    // Asks for the paired devices and returns at once; the list changes when the answer comes.
    void refreshDevices();
    // One pass on a fresh list, made when the list arrives; `force` for a user's or client's
    // request, false for the timer.
    void attemptNow(bool force);
    void connectionComplete(const std::optional<platform::BluetoothDevice>& device, int status);

    // The "remote" member of the control state.
    void snapshot(CompactJson& json) const;

Q_SIGNALS:
    void enabledChanged();
    void watchedChanged();
    void devicesChanged();
    void statusChanged();
    void lastAttemptChanged();

private:
    void syncTimer();
    // Lists the devices without waiting; `then` runs after the list is taken in. An answer
    // older than one already taken in is dropped.
    void listDevices(std::function<void()> then);
    void takeDevices(const QList<platform::BluetoothDevice>& paired);
    void pass(bool force);
    void setStatus(const QString& status);

    platform::Defaults& m_defaults;
    std::shared_ptr<platform::BluetoothDevices> m_bluetooth;
    Options m_options;
    bool m_enabled = false;
    QSet<QString> m_watched;
    QList<Device> m_devices;
    QString m_status;
    std::optional<double> m_lastAttempt;
    QTimer m_timer;
    QSet<QString> m_pending;
    quint64 m_listingsAsked = 0;
    quint64 m_listingTaken = 0;
};

} // namespace mirovane
