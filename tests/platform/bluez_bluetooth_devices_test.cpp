/*
 * Tests the Bluetooth layer against a fake org.bluez service on a private dbus-daemon started for
 * each fixture test. Requests go from the layer's connection "client" through the daemon to the
 * fake on the connection "bluez", which answers on a worker thread. Fields of the fake make it
 * hang, answer late, fail or leave the bus. Blocking listings are checked on return, while
 * connection results and non-blocking listings are awaited by turning the event loop.
 */
#include "platform/bluetooth/bluez_bluetooth_devices.h"
#include "support/event_loop.h"
#include "support/qt_print.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace mirovane::platform;

using BluezInterfaces = QMap<QString, QVariantMap>;
using BluezObjects = QMap<QDBusObjectPath, BluezInterfaces>;
// The macro cannot take a type name with a comma in it, hence the aliases for the nested maps.
Q_DECLARE_METATYPE(BluezInterfaces)
Q_DECLARE_METATYPE(BluezObjects)

namespace {

// org.bluez on a private bus, answering from its own thread: the layer under test waits for its
// listing without turning the event loop.
class FakeBluez final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }

    // Runs on the worker thread, while the test's thread may read the same fields, hence the lock.
    // Returning true without sending a reply leaves the caller waiting until its own time-out;
    // returning false makes the library answer with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&mutex);
        if (message.member() == QLatin1String("GetManagedObjects")) {
            if (hang)
                return true;
            // Sleeps with the lock held, so other requests and any test code that locks the mutex
            // wait for it too.
            if (delayMs > 0)
                QThread::msleep(delayMs);
            QDBusMessage reply = message.createReply();
            reply << QVariant::fromValue(objects);
            connection.send(reply);
            return true;
        }
        if (message.member() == QLatin1String("Connect")) {
            connects.append(message.path());
            if (vanish) {
                // The call stays unanswered. The service's connection is closed from the
                // application's thread once its event loop turns, and the name org.bluez leaves
                // the bus with it.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [] { QDBusConnection::disconnectFromBus(QStringLiteral("bluez")); },
                    Qt::QueuedConnection);
                return true;
            }
            // Failure is chosen by object path, not by address, since the path is what the request
            // carries.
            if (failing.contains(message.path()))
                connection.send(
                    message.createErrorReply(QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("down")));
            else
                connection.send(message.createReply());
            return true;
        }
        return false;
    }

    QMutex mutex;
    BluezObjects objects;
    QStringList failing;
    QStringList connects;
    bool hang = false;
    bool vanish = false;
    int delayMs = 0;
};

class BluezTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without this registration QtDBus could not put the nested maps into a reply.
        qDBusRegisterMetaType<BluezInterfaces>();
        qDBusRegisterMetaType<BluezObjects>();
        daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        ASSERT_TRUE(daemon.waitForStarted(5000));
        // The daemon prints its address on its output; until that line has come there is nothing
        // to connect to. If nothing arrives within five seconds, the address stays empty and the
        // next check fails.
        while (address.isEmpty() && daemon.waitForReadyRead(5000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        worker.start();
        // Messages for the fake are then handled in the worker thread. On the test's own thread it
        // could not answer while pairedDevices() blocks there.
        bluez.moveToThread(&worker);
        QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("bluez"));
        // With SubPath this one object receives the calls for all paths below "/", so the devices
        // need no objects of their own.
        ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/"), &bluez, QDBusConnection::SubPath));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.bluez")));
        add(QStringLiteral("/org/bluez/hci0/dev_AA"), QStringLiteral("AA:BB:CC:00:00:01"), QStringLiteral("Clicker"),
            true, false);
        add(QStringLiteral("/org/bluez/hci0/dev_BB"), QStringLiteral("AA:BB:CC:00:00:02"), QString(), true, true);
        add(QStringLiteral("/org/bluez/hci0/dev_CC"), QStringLiteral("AA:BB:CC:00:00:03"), QStringLiteral("Fremd"),
            false, false);
        // The adapter is listed as well but has no Device1 interface; a listing must pass over it.
        bluez.objects.insert(QDBusObjectPath(QStringLiteral("/org/bluez/hci0")),
            { { QStringLiteral("org.bluez.Adapter1"), { { QStringLiteral("Address"), QStringLiteral("00:00") } } } });
    }
    // The connections go first, so that no new request reaches the fake, then its thread, then the
    // daemon. The wait is needed because destroying a QThread that still runs ends the program.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("bluez"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        worker.quit();
        worker.wait();
        daemon.kill();
        daemon.waitForFinished(5000);
    }

    void add(const QString& path, const QString& address, const QString& name, bool paired, bool connected)
    {
        QVariantMap properties { { QStringLiteral("Address"), address }, { QStringLiteral("Paired"), paired },
            { QStringLiteral("Connected"), connected } };
        // A device without a name lacks the property altogether, so the layer has to cope with its
        // absence and not just with an empty text.
        if (!name.isEmpty())
            properties.insert(QStringLiteral("Name"), name);
        bluez.objects.insert(QDBusObjectPath(path), { { QStringLiteral("org.bluez.Device1"), properties } });
    }

    QProcess daemon;
    QString address;
    QThread worker;
    FakeBluez bluez;
};

} // namespace

TEST_F(BluezTest, ListsPairedDevicesOnly)
{
    BluezBluetoothDevices devices(QDBusConnection::connectToBus(address, QStringLiteral("client")));
    const QList<BluetoothDevice> paired = devices.pairedDevices();
    ASSERT_EQ(paired.size(), 2);
    EXPECT_EQ(paired[0], (BluetoothDevice { QStringLiteral("AA:BB:CC:00:00:01"), QStringLiteral("Clicker"), false }));
    EXPECT_EQ(paired[1], (BluetoothDevice { QStringLiteral("AA:BB:CC:00:00:02"), QString(), true }));
    // Addresses are found whatever their case; the third device is known to the service but not
    // paired, so it is not found.
    EXPECT_TRUE(devices.device(QStringLiteral("aa:bb:cc:00:00:01")));
    EXPECT_FALSE(devices.device(QStringLiteral("aa:bb:cc:00:00:03")));
}

TEST_F(BluezTest, ConnectReportsSuccessAndFailure)
{
    BluezBluetoothDevices devices(QDBusConnection::connectToBus(address, QStringLiteral("client")));
    // Connecting looks an address up among the listed devices, so a listing has to come first.
    devices.pairedDevices();
    bluez.failing = { QStringLiteral("/org/bluez/hci0/dev_BB") };
    QList<int> statuses;
    devices.connectDevice(QStringLiteral("aa:bb:cc:00:00:01"), [&](const auto& device, int status) {
        EXPECT_EQ(device->name, QStringLiteral("Clicker"));
        statuses.append(status);
    });
    devices.connectDevice(
        QStringLiteral("AA:BB:CC:00:00:02"), [&](const auto&, int status) { statuses.append(status); });
    // Never listed: refused, but still reported later.
    devices.connectDevice(QStringLiteral("11:22"), [&](const auto& device, int status) {
        EXPECT_FALSE(device);
        statuses.append(status);
    });
    // No callback may run inside connectDevice(), not even for the address that is refused at
    // once.
    EXPECT_TRUE(statuses.isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return statuses.size() == 3; }));
    // The answers may come in any order, so they are sorted first: 0 for the clicker, 1 for the
    // failing device and 1 for the unknown address.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (QList<int> { 0, 1, 1 }));
    QMutexLocker lock(&bluez.mutex);
    // Two and not three: the request for the unknown address never reached the service.
    EXPECT_EQ(bluez.connects.size(), 2);
}

TEST_F(BluezTest, AServiceVanishingMidCallFailsTheConnection)
{
    BluezBluetoothDevices devices(QDBusConnection::connectToBus(address, QStringLiteral("client")));
    devices.pairedDevices();
    bluez.vanish = true;
    std::optional<int> status;
    devices.connectDevice(QStringLiteral("AA:BB:CC:00:00:01"), [&](const auto&, int result) { status = result; });
    ASSERT_TRUE(test::spinUntil([&] { return status.has_value(); }));
    EXPECT_NE(*status, 0);
    // The devices listed earlier must not be handed out once the service has gone.
    EXPECT_TRUE(devices.pairedDevices().isEmpty());
}

TEST_F(BluezTest, AHungServiceCostsAtMostTheTimeOut)
{
    bluez.hang = true;
    // The second argument limits the wait to 200 ms. The bound of 2000 ms leaves room for a slow
    // machine, yet lies far below the 25 seconds a D-Bus call waits by default.
    BluezBluetoothDevices devices(QDBusConnection::connectToBus(address, QStringLiteral("client")), 200);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(devices.pairedDevices().isEmpty());
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(BluezTest, ListingWithoutWaitingTakesALateAnswer)
{
    // Later than the waiting listing would ever wait.
    bluez.delayMs = 800;
    BluezBluetoothDevices devices(QDBusConnection::connectToBus(address, QStringLiteral("client")), 200);
    std::optional<QList<BluetoothDevice>> answer;
    QElapsedTimer timer;
    timer.start();
    devices.listPairedDevices([&](const QList<BluetoothDevice>& paired) { answer = paired; });
    // The service takes 800 ms, so returning within 400 ms proves that the call did not wait for
    // it.
    EXPECT_LT(timer.elapsed(), 400);
    EXPECT_FALSE(answer);
    ASSERT_TRUE(test::spinUntil([&] { return answer.has_value(); }, 5000));
    ASSERT_EQ(answer->size(), 2);
    EXPECT_EQ(answer->at(0).name, QStringLiteral("Clicker"));
    // The late answer also fills the list in which device() looks.
    EXPECT_TRUE(devices.device(QStringLiteral("AA:BB:CC:00:00:02")));
}

TEST_F(BluezTest, AListingAnsweredAfterItsAskerIsGoneRunsNothing)
{
    bluez.delayMs = 300;
    bool called = false;
    {
        BluezBluetoothDevices devices(QDBusConnection::connectToBus(address, QStringLiteral("client")));
        devices.listPairedDevices([&](const QList<BluetoothDevice>&) { called = true; });
    }
    // The layer was destroyed while the answer was still some 300 ms away. Turning the loop for
    // 800 ms lets the answer arrive, so a callback that had outlived its asker would show.
    test::spin(800);
    EXPECT_FALSE(called);
}

TEST(Bluez, NoBusMeansNoDevices)
{
    BluezBluetoothDevices devices(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
    EXPECT_TRUE(devices.pairedDevices().isEmpty());
    std::optional<QList<BluetoothDevice>> listed;
    devices.listPairedDevices([&](const QList<BluetoothDevice>& paired) { listed = paired; });
    EXPECT_FALSE(listed) << "answered later, as a bus would";
    EXPECT_TRUE(test::spinUntil([&] { return listed.has_value(); }));
    EXPECT_TRUE(listed->isEmpty());
    bool called = false;
    // Without a bus the callback still has to run, with a status other than 0, or the caller would
    // wait forever.
    devices.connectDevice(QStringLiteral("AA"), [&](const auto&, int status) {
        called = true;
        EXPECT_NE(status, 0);
    });
    EXPECT_TRUE(test::spinUntil([&] { return called; }));
    // There is no fixture here to close the connection, so the test drops the name it registered
    // itself.
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}
