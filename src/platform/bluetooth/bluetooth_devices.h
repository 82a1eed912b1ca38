#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace mirovane::platform {

// One paired Bluetooth device as the system lists it.
struct BluetoothDevice {
    QString address; // as the system gives it, e.g. "AA:BB:CC:DD:EE:FF"
    QString name; // empty when the device has none
    bool connected = false;

    bool operator==(const BluetoothDevice&) const = default;
};

// The paired Bluetooth devices and opening a connection to one. Main thread.
class BluetoothDevices {
public:
    using Completion = std::function<void(const std::optional<BluetoothDevice>& device, int status)>;
    using Listing = std::function<void(const QList<BluetoothDevice>& devices)>;

    virtual ~BluetoothDevices() = default;

    // The paired devices in the system's order; empty without a Bluetooth service. Never blocks
    // for long: a service that does not answer counts as none.
    virtual QList<BluetoothDevice> pairedDevices() = 0;
    // The same list without waiting: returns at once, and `done` runs exactly once on the main
    // thread with the list, later or (here, where the list is at hand) at once. Nothing runs
    // when this object is destroyed before the answer.
    virtual void listPairedDevices(Listing done) { done(pairedDevices()); }
    // The paired device with this address (compared case-insensitively), as last listed.
    virtual std::optional<BluetoothDevice> device(const QString& address) = 0;
    // Opens a connection; returns at once. `done` runs later on the main thread, exactly once,
    // with status 0 on success and a non-zero status otherwise (also when the request could not
    // be sent).
    virtual void connectDevice(const QString& address, Completion done) = 0;
};

} // namespace mirovane::platform
