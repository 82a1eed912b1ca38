/*
 * Drives RemoteReconnector with fake Bluetooth devices, fake defaults and a clock set by hand, so
 * that no test waits for a real timer or device. A pass asks for the paired devices, starts
 * connections to watched ones that are neither connected nor pending, and a later completion
 * clears the pending id and sets the status. The watched names and the switch are kept in the
 * defaults. With holdListings set, the list arrives only at answerListing(), which opens the gap
 * between asking and acting.
 */
#include "fakes/fake_bluetooth_devices.h"
#include "fakes/fake_defaults.h"
#include "remote/compact_json.h"
#include "remote/remote_reconnector.h"
#include "support/qt_print.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace mirovane::test;

namespace {

class RemoteReconnectorTest : public ::testing::Test {
public:
    // Whatever the constructor should find in defaults or bluetooth must be set before this call.
    // The clock reads the fixture's now through this at each call, so the reconnector must not
    // outlive the fixture.
    std::unique_ptr<RemoteReconnector> make()
    {
        RemoteReconnector::Options options;
        options.now = [this] { return now; };
        return std::make_unique<RemoteReconnector>(defaults, bluetooth, options);
    }
    static QJsonObject snapshot(const RemoteReconnector& reconnector)
    {
        CompactJson json;
        reconnector.snapshot(json);
        return QJsonDocument::fromJson(json.take()).object();
    }

    FakeDefaults defaults;
    std::shared_ptr<FakeBluetoothDevices> bluetooth = std::make_shared<FakeBluetoothDevices>();
    // The half second is exact in binary, so lastAttempt() can be compared without a tolerance,
    // and a cut to whole seconds would be noticed.
    double now = 1'800'000'000.5;
};

// Tests pass addresses in upper case and expect ids in lower case, which shows that the
// reconnector folds them.
platform::BluetoothDevice device(const char* address, const char* name, bool connected = false)
{
    return { QLatin1String(address), QLatin1String(name), connected };
}

} // namespace

TEST_F(RemoteReconnectorTest, StartsFromTheStoredChoices)
{
    defaults.set(QStringLiteral("remoteReconnectEnabled"), true);
    defaults.set(QStringLiteral("remoteReconnectNames"), QStringList { QStringLiteral("clicker") });
    bluetooth->paired = { device("AA:BB", "Clicker") };
    const auto reconnector = make();
    EXPECT_TRUE(reconnector->enabled());
    EXPECT_TRUE(reconnector->timerRunning());
    // One pass at once.
    EXPECT_EQ(bluetooth->connects, QStringList { QStringLiteral("aa:bb") });
}

TEST_F(RemoteReconnectorTest, SnapshotBeforeAnyAttempt)
{
    const auto reconnector = make();
    // The missing time of the last attempt is written as 0 in the JSON, while lastAttempt() itself
    // stays empty.
    EXPECT_EQ(snapshot(*reconnector),
        QJsonDocument::fromJson(R"({"devices":[],"enabled":false,"lastAttempt":0,"status":"","watched":[]})").object());
    EXPECT_FALSE(reconnector->timerRunning());
}

TEST_F(RemoteReconnectorTest, WatchedNamesMatchInAnyCaseAndSameNamesAreAllTried)
{
    // Four devices share the watched name, but aa:03 is already connected and one has no address,
    // which leaves two to try. Names decide what is watched, ids what is connected.
    bluetooth->paired = { device("00:01", "Zeiger"), device("AA:01", "Clicker"), device("AA:02", "Clicker"),
        device("AA:03", "Clicker", true), device("", "Clicker") };
    const auto reconnector = make();
    reconnector->setWatched({ QStringLiteral("clicker") });
    EXPECT_EQ(defaults.value(QStringLiteral("remoteReconnectNames")).toStringList(),
        QStringList { QStringLiteral("clicker") });
    // True marks a pass asked for by hand: it runs although the switch is off here.
    reconnector->attemptNow(true);
    EXPECT_EQ(bluetooth->connects, (QStringList { QStringLiteral("aa:01"), QStringLiteral("aa:02") }));
    EXPECT_EQ(reconnector->status(), QStringLiteral("Verbinde Clicker, Clicker …"));
    EXPECT_EQ(reconnector->lastAttempt(), now);
    // Connected first, then by lower-cased name; the nameless address is skipped.
    QStringList order;
    for (const auto& each : reconnector->devices())
        order.append(each.id);
    EXPECT_EQ(order,
        (QStringList {
            QStringLiteral("aa:03"), QStringLiteral("aa:01"), QStringLiteral("aa:02"), QStringLiteral("00:01") }));
    const QJsonObject state = snapshot(*reconnector);
    EXPECT_EQ(state.value(QStringLiteral("devices")).toArray().first().toObject(),
        (QJsonObject { { QStringLiteral("address"), QStringLiteral("aa:03") }, { QStringLiteral("connected"), true },
            { QStringLiteral("name"), QStringLiteral("Clicker") } }));
    EXPECT_DOUBLE_EQ(state.value(QStringLiteral("lastAttempt")).toDouble(), now);
}

TEST_F(RemoteReconnectorTest, PendingAttemptsAreNotRepeated)
{
    bluetooth->paired = { device("AA:01", "Clicker") };
    const auto reconnector = make();
    reconnector->setWatched({ QStringLiteral("clicker") });
    reconnector->attemptNow(true);
    // The second pass finds aa:01 still pending, so it starts nothing and only changes the status.
    reconnector->attemptNow(true);
    EXPECT_EQ(bluetooth->connects.size(), 1);
    EXPECT_EQ(reconnector->status(), QStringLiteral("Verbindungsversuch läuft …"));
    // A result other than 0 counts as a failure. It also takes the id out of pending, which is why
    // the next pass may try again.
    bluetooth->complete(4);
    EXPECT_TRUE(reconnector->pending().isEmpty());
    EXPECT_EQ(reconnector->status(), QStringLiteral("Clicker: nicht erreichbar (Gerät aus oder außer Reichweite)."));
    reconnector->attemptNow(true);
    EXPECT_EQ(bluetooth->connects.size(), 2);
    // From here on the list shows the device as connected, so the last pass below has nothing left
    // to try.
    bluetooth->paired[0].connected = true;
    bluetooth->complete(0);
    EXPECT_EQ(reconnector->status(), QStringLiteral("Clicker verbunden."));
    reconnector->attemptNow(true);
    EXPECT_EQ(reconnector->status(), QStringLiteral("Alle beobachteten Geräte sind verbunden oder nicht gekoppelt."));
}

TEST_F(RemoteReconnectorTest, TimerPassesRespectTheSwitch)
{
    bluetooth->paired = { device("AA:01", "Clicker", true) };
    const auto reconnector = make();
    reconnector->setWatched({ QStringLiteral("clicker") });
    // False stands for a timer pass, which ends before it asks for a list while the switch is off.
    reconnector->attemptNow(false);
    EXPECT_EQ(bluetooth->listings, 0);
    reconnector->setEnabled(true);
    EXPECT_TRUE(defaults.value(QStringLiteral("remoteReconnectEnabled")).toBool().value_or(false));
    // Switching on runs a pass at once instead of waiting for the first tick. The only device is
    // already connected, so that pass lists but starts nothing.
    EXPECT_EQ(bluetooth->listings, 1);
    // A timer pass that starts nothing leaves status and time alone.
    EXPECT_EQ(reconnector->status(), QString());
    EXPECT_FALSE(reconnector->lastAttempt());
    reconnector->setEnabled(false);
    EXPECT_FALSE(reconnector->timerRunning());
}

TEST_F(RemoteReconnectorTest, NothingWatchedListsNothing)
{
    bluetooth->paired = { device("AA:01", "Clicker") };
    const auto reconnector = make();
    // With no watched name even a pass by hand ends before the listing, though a device is paired.
    reconnector->attemptNow(true);
    EXPECT_EQ(bluetooth->listings, 0);
    EXPECT_EQ(reconnector->status(), QString());
}

TEST_F(RemoteReconnectorTest, UnknownAddressesAndGoneDevices)
{
    bluetooth->paired = { device("AA:01", "Clicker"), device("AA:02", "Clicker") };
    // The fake refuses this address, so only aa:01 is recorded as a connection attempt.
    bluetooth->unknown = { QStringLiteral("aa:02") };
    const auto reconnector = make();
    reconnector->setWatched({ QStringLiteral("clicker") });
    reconnector->attemptNow(true);
    EXPECT_EQ(bluetooth->connects, QStringList { QStringLiteral("aa:01") });
    // Unpaired meanwhile: the id leaves pending at the next pass.
    bluetooth->paired.clear();
    reconnector->attemptNow(true);
    EXPECT_TRUE(reconnector->pending().isEmpty());
    // A completion without a device shows the empty address.
    reconnector->connectionComplete(std::nullopt, 0);
    // The leading blank is what remains of "name verbunden." when the name is empty.
    EXPECT_EQ(reconnector->status(), QStringLiteral(" verbunden."));
    // Unwatching goes by the name in any case: "Clicker" removes the stored "clicker", although no
    // device with the id "x" was ever listed.
    reconnector->setWatched(RemoteReconnector::Device { QStringLiteral("x"), QStringLiteral("Clicker"), false }, false);
    EXPECT_TRUE(reconnector->watched().isEmpty());
}

TEST_F(RemoteReconnectorTest, APassWaitsForTheListWithoutHoldingTheCaller)
{
    bluetooth->holdListings = true;
    bluetooth->paired = { device("AA:01", "Clicker") };
    const auto reconnector = make();
    reconnector->setWatched({ QStringLiteral("clicker") });
    reconnector->attemptNow(true);
    // attemptNow() has returned with the list only requested; devices and connections follow when
    // the answer comes.
    EXPECT_EQ(bluetooth->listings, 1);
    EXPECT_TRUE(bluetooth->connects.isEmpty());
    EXPECT_TRUE(reconnector->devices().isEmpty());
    bluetooth->answerListing();
    ASSERT_EQ(reconnector->devices().size(), 1);
    EXPECT_EQ(bluetooth->connects, QStringList { QStringLiteral("aa:01") });
    EXPECT_EQ(reconnector->status(), QStringLiteral("Verbinde Clicker …"));
}

TEST_F(RemoteReconnectorTest, LateListingsAreTakenInOrderOrDropped)
{
    bluetooth->holdListings = true;
    auto reconnector = make();
    // Two requests are now open at once. The fake fills an answer from paired at the time of
    // answerListing(), so each answer can be given different devices.
    reconnector->refreshDevices();
    reconnector->refreshDevices();
    bluetooth->paired = { device("AA:02", "Neu") };
    // The newer answer first: the older one, arriving after it, is stale.
    std::swap(bluetooth->heldListings[0], bluetooth->heldListings[1]);
    bluetooth->answerListing();
    bluetooth->paired = { device("AA:01", "Alt") };
    bluetooth->answerListing();
    // Guards the index below as well as checking that the stale answer added nothing.
    ASSERT_EQ(reconnector->devices().size(), 1);
    EXPECT_EQ(reconnector->devices()[0].name, QStringLiteral("Neu"));

    // Watching stopped while a timer pass waited for its list: nothing is tried.
    reconnector->setWatched({ QStringLiteral("neu") });
    reconnector->setEnabled(true);
    // The pass has already asked for its list, so the watched names must be looked at again when
    // the answer arrives.
    reconnector->setWatched(QSet<QString> {});
    bluetooth->answerListing();
    EXPECT_TRUE(bluetooth->connects.isEmpty());

    // An answer for a reconnector that is gone is dropped.
    reconnector->refreshDevices();
    // Destroyed while its request is open: the answer that follows must not touch the dead object.
    reconnector.reset();
    bluetooth->answerListing();
    // An empty queue shows that the last answer really was delivered and not just left waiting.
    EXPECT_TRUE(bluetooth->heldListings.isEmpty());
}
