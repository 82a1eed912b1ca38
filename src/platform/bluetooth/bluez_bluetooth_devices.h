#pragma once

#include "platform/bluetooth/bluetooth_devices.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

namespace mirovane::platform {

// Paired devices through BlueZ on the system bus: org.bluez's object manager lists them, and
// org.bluez.Device1.Connect opens a connection. Without a bus or without the service the list is
// empty. pairedDevices() waits at most `timeoutMs`, so that a hung service cannot freeze the
// caller; listPairedDevices() does not wait at all and gives a hung service `listingTimeoutMs`.
class BluezBluetoothDevices final : public QObject, public BluetoothDevices {
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMs = 500;
    static constexpr int listingTimeoutMs = 10'000;

    explicit BluezBluetoothDevices(QObject* parent = nullptr);
    // Another bus (tests bring a private one).
    explicit BluezBluetoothDevices(
        const QDBusConnection& bus, int timeoutMs = defaultTimeoutMs, QObject* parent = nullptr);

    QList<BluetoothDevice> pairedDevices() override;
    void listPairedDevices(Listing done) override;
    std::optional<BluetoothDevice> device(const QString& address) override;
    void connectDevice(const QString& address, Completion done) override;

private:
    struct Known {
        QString path;
        BluetoothDevice device;
    };

    QDBusMessage listingCall() const;
    QList<BluetoothDevice> remember(const QDBusMessage& reply);

    QDBusConnection m_bus;
    int m_timeoutMs;
    QHash<QString, Known> m_known; // by lower-case address, from the last listing
};

} // namespace mirovane::platform
