#pragma once

#include "platform/bluetooth/bluetooth_devices.h"

#include <QStringList>

namespace mirovane::test {

// Paired devices a test lists; connections complete when the test says so.
class FakeBluetoothDevices final : public platform::BluetoothDevices {
public:
    QList<platform::BluetoothDevice> pairedDevices() override
    {
        ++listings;
        return paired;
    }
    std::optional<platform::BluetoothDevice> device(const QString& address) override
    {
        if (unknown.contains(address.toLower()))
            return std::nullopt;
        for (const platform::BluetoothDevice& each : paired) {
            if (each.address.compare(address, Qt::CaseInsensitive) == 0)
                return each;
        }
        return std::nullopt;
    }
    void connectDevice(const QString& address, Completion done) override
    {
        connects.append(address);
        pending.append({ address, std::move(done) });
    }

    // Completes the oldest open connection.
    void complete(int status)
    {
        auto [address, done] = pending.takeFirst();
        done(device(address), status);
    }

    QList<platform::BluetoothDevice> paired;
    QStringList unknown; // listed, but not found by address
    int listings = 0;
    QStringList connects;
    QList<std::pair<QString, Completion>> pending;
};

} // namespace mirovane::test
