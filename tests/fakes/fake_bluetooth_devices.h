#pragma once

#include "platform/bluetooth/bluetooth_devices.h"

#include <QStringList>

namespace mirovane::test {

// Paired devices a test lists; connections complete when the test says so, and so do listings
// while `holdListings` is set.
class FakeBluetoothDevices final : public platform::BluetoothDevices {
public:
    QList<platform::BluetoothDevice> pairedDevices() override
    {
        ++listings;
        return paired;
    }
    void listPairedDevices(Listing done) override
    {
        if (!holdListings) {
            done(pairedDevices());
            return;
        }
        ++listings;
        heldListings.append(std::move(done));
    }
    // Answers the oldest held listing with the devices paired now.
    void answerListing()
    {
        Listing done = heldListings.takeFirst();
        done(paired);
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
    bool holdListings = false;
    QList<Listing> heldListings;
};

} // namespace mirovane::test
