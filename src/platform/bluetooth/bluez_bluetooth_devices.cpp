/*
 * Lists the paired Bluetooth devices by asking BlueZ's object manager over D-Bus, and opens
 * connections by address. The blocking and the asynchronous listing send the same call and both
 * end in remember(), which parses the reply and replaces the table of known devices. device() and
 * connectDevice() look only in that table and send no listing of their own, so one must have been
 * answered before they can find anything. Asynchronous answers come through the event loop and are
 * tied to this object's lifetime.
 */
#include "platform/bluetooth/bluez_bluetooth_devices.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>

namespace mirovane::platform {

namespace {

const QString kService = QStringLiteral("org.bluez");
const QString kDevice = QStringLiteral("org.bluez.Device1");

// GetManagedObjects: a{oa{sa{sv}}}. Read by hand, so that nothing needs registering and a reply
// of another shape reads as empty.
QHash<QString, QVariantMap> devicesOf(const QDBusMessage& reply)
{
    QHash<QString, QVariantMap> devices;
    // Errors such as a time-out or an absent service end here, as does the default-constructed
    // message that the callers pass when there is no bus.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return devices;
    const QVariant first = reply.arguments().constFirst();
    if (!first.canConvert<QDBusArgument>())
        return devices;
    const QDBusArgument objects = first.value<QDBusArgument>();
    if (objects.currentType() != QDBusArgument::MapType)
        return devices;
    // The outer map goes from object path to interfaces, the inner one from interface name to
    // properties. The argument is read as a stream, so the entries of other interfaces have to be
    // read too before the next one can be reached.
    objects.beginMap();
    while (!objects.atEnd()) {
        objects.beginMapEntry();
        QDBusObjectPath path;
        objects >> path;
        objects.beginMap();
        while (!objects.atEnd()) {
            objects.beginMapEntry();
            QString interface;
            QVariantMap properties;
            objects >> interface >> properties;
            objects.endMapEntry();
            if (interface == kDevice)
                devices.insert(path.path(), properties);
        }
        objects.endMap();
        objects.endMapEntry();
    }
    objects.endMap();
    return devices;
}

} // namespace

BluezBluetoothDevices::BluezBluetoothDevices(QObject* parent)
    : BluezBluetoothDevices(QDBusConnection::systemBus(), defaultTimeoutMs, parent)
{
}

BluezBluetoothDevices::BluezBluetoothDevices(const QDBusConnection& bus, int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_timeoutMs(timeoutMs)
{
}

QDBusMessage BluezBluetoothDevices::listingCall() const
{
    return QDBusMessage::createMethodCall(kService, QStringLiteral("/"),
        QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
}

QList<BluetoothDevice> BluezBluetoothDevices::pairedDevices()
{
    if (!m_bus.isConnected())
        return remember(QDBusMessage());
    // QDBus::Block waits without running the event loop, so no other event of this thread is
    // handled in the middle of the call.
    return remember(m_bus.call(listingCall(), QDBus::Block, m_timeoutMs));
}

void BluezBluetoothDevices::listPairedDevices(Listing done)
{
    if (!m_bus.isConnected()) {
        // Later, as the answer of a bus would come.
        QMetaObject::invokeMethod(
            this, [this, done] { done(remember(QDBusMessage())); }, Qt::QueuedConnection);
        return;
    }
    // As a child of this object the watcher is destroyed with it, and then `done` does not run. An
    // error or a time-out still arrives as a reply, which remember() reads as an empty list.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(listingCall(), listingTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, done](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        done(remember(finished->reply()));
    });
}

QList<BluetoothDevice> BluezBluetoothDevices::remember(const QDBusMessage& reply)
{
    // Cleared before the reply is read: after a failed listing no device is known, and
    // connectDevice() refuses every address until a listing succeeds.
    m_known.clear();
    QList<BluetoothDevice> list;
    const QHash<QString, QVariantMap> devices = devicesOf(reply);
    // The object manager's order is a hash order; the paths give a stable one.
    QStringList paths = devices.keys();
    paths.sort();
    for (const QString& path : std::as_const(paths)) {
        const QVariantMap& properties = devices[path];
        if (!properties.value(QStringLiteral("Paired")).toBool())
            continue;
        BluetoothDevice device;
        device.address = properties.value(QStringLiteral("Address")).toString();
        device.name = properties.value(QStringLiteral("Name")).toString();
        device.connected = properties.value(QStringLiteral("Connected")).toBool();
        list.append(device);
        // A device without an address is still listed but cannot be looked up. Lower case here and
        // in the look-ups makes "AA:BB" and "aa:bb" the same key.
        if (!device.address.isEmpty())
            m_known.insert(device.address.toLower(), { path, device });
    }
    return list;
}

std::optional<BluetoothDevice> BluezBluetoothDevices::device(const QString& address)
{
    const auto found = m_known.constFind(address.toLower());
    if (found == m_known.constEnd())
        return std::nullopt;
    return found->device;
}

void BluezBluetoothDevices::connectDevice(const QString& address, Completion done)
{
    // The device is copied, since another listing may replace m_known before the answer comes.
    // `done` therefore gets the state of the last listing, and its `connected` does not reflect
    // the new connection.
    const auto found = m_known.constFind(address.toLower());
    const std::optional<BluetoothDevice> device = found == m_known.constEnd()
        ? std::optional<BluetoothDevice>()
        : std::optional<BluetoothDevice>(found->device);
    // A refusal is reported like a failed connection, later and on the main thread.
    const auto refuse = [this, done, device] {
        QMetaObject::invokeMethod(
            this, [done, device] { done(device, 1); }, Qt::QueuedConnection);
    };
    if (!device || !m_bus.isConnected()) {
        refuse();
        return;
    }
    // `found` may be dereferenced here because an unknown address has already been refused above.
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, found->path, kDevice, QStringLiteral("Connect"));
    // BlueZ may take many seconds to reach a device; the service's own time-out ends the call.
    const QDBusPendingCall pending = m_bus.asyncCall(call, 60'000);
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done, device](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // Whatever D-Bus error comes back, the caller sees status 1, the same as for a refusal.
        done(device, finished->isError() ? 1 : 0);
    });
}

} // namespace mirovane::platform
