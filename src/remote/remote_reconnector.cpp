/*
 * Tries to reconnect paired Bluetooth devices whose names are being watched. A timer tick or a
 * forced attempt asks for the paired devices, takeDevices stores the answer, and pass then starts
 * a connection for each watched device that is neither connected nor pending. connectionComplete
 * reports the outcome and asks for a new list. Names are matched in lower case and devices by
 * their lower-case address, and the switch and the watched names are kept in the defaults store.
 */
#include "remote/remote_reconnector.h"

#include "platform/defaults/defaults.h"
#include "remote/compact_json.h"
#include "remote/control_clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace mirovane {

namespace {

const QString kEnabledKey = QStringLiteral("remoteReconnectEnabled");
const QString kNamesKey = QStringLiteral("remoteReconnectNames");

// A set defaults pointer also serves as the sign that configureShared has run.
struct SharedSetup {
    platform::Defaults* defaults = nullptr;
    std::shared_ptr<platform::BluetoothDevices> bluetooth;
    QPointer<RemoteReconnector> instance;
};

SharedSetup& sharedSetup()
{
    static SharedSetup setup;
    return setup;
}

} // namespace

RemoteReconnector* RemoteReconnector::shared()
{
    SharedSetup& setup = sharedSetup();
    // The QPointer becomes null when the instance is destroyed, for example along with the
    // application that owns it. Before configureShared has run the result is null.
    if (!setup.instance && setup.defaults)
        setup.instance = new RemoteReconnector(*setup.defaults, setup.bluetooth, QCoreApplication::instance());
    return setup.instance;
}

void RemoteReconnector::configureShared(
    platform::Defaults& defaults, std::shared_ptr<platform::BluetoothDevices> bluetooth)
{
    SharedSetup& setup = sharedSetup();
    // The first configuration stays; later calls are ignored. The store is kept by address, so it
    // has to outlive the reconnector.
    if (setup.defaults)
        return;
    setup.defaults = &defaults;
    setup.bluetooth = std::move(bluetooth);
}

RemoteReconnector::RemoteReconnector(
    platform::Defaults& defaults, std::shared_ptr<platform::BluetoothDevices> bluetooth, QObject* parent)
    : RemoteReconnector(defaults, std::move(bluetooth), Options {}, parent)
{
}

RemoteReconnector::RemoteReconnector(platform::Defaults& defaults,
    std::shared_ptr<platform::BluetoothDevices> bluetooth, Options options, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_bluetooth(std::move(bluetooth))
    , m_options(std::move(options))
{
    if (!m_options.now)
        m_options.now = &secondsSince1970;
    m_enabled = m_defaults.value(kEnabledKey).toBool().value_or(false);
    const QStringList names = m_defaults.value(kNamesKey).toStringList().value_or(QStringList());
    m_watched = QSet<QString>(names.begin(), names.end());
    m_timer.setInterval(m_options.interval);
    connect(&m_timer, &QTimer::timeout, this, [this] { attemptNow(false); });
    // Comes last because an enabled reconnector makes its first attempt from in here and needs the
    // members set above.
    syncTimer();
}

RemoteReconnector::~RemoteReconnector() = default;

void RemoteReconnector::setEnabled(bool enabled)
{
    const bool changed = m_enabled != enabled;
    m_enabled = enabled;
    m_defaults.set(kEnabledKey, enabled);
    if (changed)
        Q_EMIT enabledChanged();
    // Runs even when nothing changed, so enabling twice restarts the interval and makes another
    // attempt at once.
    syncTimer();
}

QStringList RemoteReconnector::watchedNames() const
{
    // A QSet has no fixed order; sorting gives the stored list and the snapshot a stable one.
    QStringList names(m_watched.begin(), m_watched.end());
    std::sort(names.begin(), names.end());
    return names;
}

// Takes the names as given, so they must already be in lower case: pass looks up the lower-cased
// device name, and "Clicker" in this set would never match.
void RemoteReconnector::setWatched(const QSet<QString>& names)
{
    const bool changed = m_watched != names;
    m_watched = names;
    m_defaults.set(kNamesKey, watchedNames());
    if (changed)
        Q_EMIT watchedChanged();
}

// Watching goes by name, so two devices with the same name are switched together.
void RemoteReconnector::setWatched(const Device& device, bool watched)
{
    QSet<QString> names = m_watched;
    if (watched)
        names.insert(device.name.toLower());
    else
        names.remove(device.name.toLower());
    setWatched(names);
}

void RemoteReconnector::syncTimer()
{
    m_timer.stop();
    if (!m_enabled)
        return;
    m_timer.start();
    // The timer first fires after a whole interval, so the first attempt is made here.
    attemptNow(false);
}

void RemoteReconnector::refreshDevices()
{
    // The empty function means that the list is renewed but no connection is tried.
    listDevices({});
}

void RemoteReconnector::listDevices(std::function<void()> then)
{
    // Without Bluetooth the list becomes empty and the follow-up still runs, before this call
    // returns.
    if (!m_bluetooth) {
        takeDevices({});
        if (then)
            then();
        return;
    }
    // Answers may arrive out of order. If listing 2 is answered before listing 1, the late answer
    // 1 is below m_listingTaken and is dropped together with its follow-up.
    const quint64 listing = ++m_listingsAsked;
    QPointer<RemoteReconnector> self(this);
    m_bluetooth->listPairedDevices([self, listing, then](const QList<platform::BluetoothDevice>& paired) {
        if (!self || listing < self->m_listingTaken)
            return;
        self->m_listingTaken = listing;
        self->takeDevices(paired);
        if (then)
            then();
    });
}

void RemoteReconnector::takeDevices(const QList<platform::BluetoothDevice>& paired)
{
    QList<Device> devices;
    for (const platform::BluetoothDevice& each : paired) {
        if (each.address.isEmpty())
            continue;
        // The address is the device's id, which is why entries without one were skipped. A
        // nameless device shows its address instead.
        devices.append({ each.address.toLower(), each.name.isEmpty() ? each.address : each.name, each.connected });
    }
    // Connected devices come first, then names regardless of case. Sorting before the comparison
    // below means that differently named devices merely listed in another order cause no signal.
    std::stable_sort(devices.begin(), devices.end(), [](const Device& a, const Device& b) {
        if (a.connected != b.connected)
            return a.connected;
        return a.name.toLower() < b.name.toLower();
    });
    if (devices == m_devices)
        return;
    m_devices = std::move(devices);
    Q_EMIT devicesChanged();
}

void RemoteReconnector::attemptNow(bool force)
{
    // Force overrides the switch, but not an empty set of names.
    if (!force && !m_enabled)
        return;
    if (m_watched.isEmpty())
        return;
    listDevices([this, force] { pass(force); });
}

void RemoteReconnector::pass(bool force)
{
    // The switch or the names may have changed while the list was on its way.
    if ((!force && !m_enabled) || m_watched.isEmpty())
        return;
    QSet<QString> known;
    for (const Device& device : std::as_const(m_devices))
        known.insert(device.id);
    // Devices that have left the paired list lose their pending mark, so they can be tried afresh
    // when they return.
    m_pending.intersect(known);

    QStringList started;
    for (const Device& device : std::as_const(m_devices)) {
        if (!m_watched.contains(device.name.toLower()) || device.connected || m_pending.contains(device.id))
            continue;
        if (!m_bluetooth || !m_bluetooth->device(device.id))
            continue;
        // The mark keeps later passes from starting a second attempt for this device while one is
        // running.
        m_pending.insert(device.id);
        QPointer<RemoteReconnector> self(this);
        m_bluetooth->connectDevice(
            device.id, [self](const std::optional<platform::BluetoothDevice>& result, int status) {
                if (self)
                    self->connectionComplete(result, status);
            });
        started.append(device.name);
    }
    // The time of the last attempt moves only when a connection was really started. A timer pass
    // with nothing to do leaves the status alone; a forced one explains why nothing happened.
    if (!started.isEmpty()) {
        m_lastAttempt = m_options.now();
        Q_EMIT lastAttemptChanged();
        setStatus(QStringLiteral("Verbinde ") + started.join(QStringLiteral(", ")) + QStringLiteral(" …"));
    } else if (force) {
        setStatus(m_pending.isEmpty() ? tr("Alle beobachteten Geräte sind verbunden oder nicht gekoppelt.")
                                      : tr("Verbindungsversuch läuft …"));
    }
}

void RemoteReconnector::connectionComplete(const std::optional<platform::BluetoothDevice>& device, int status)
{
    // Lower-cased to match the ids in m_pending.
    const QString address = device ? device->address.toLower() : QString();
    m_pending.remove(address);
    const QString name = device && !device->name.isEmpty() ? device->name : address;
    setStatus(
        status == 0 ? name + tr(" verbunden.") : name + tr(": nicht erreichbar (Gerät aus oder außer Reichweite)."));
    // Only renews the list, so a failed device waits for the next tick or forced attempt instead
    // of being retried at once.
    refreshDevices();
}

void RemoteReconnector::setStatus(const QString& status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void RemoteReconnector::snapshot(CompactJson& json) const
{
    json.beginObject();
    json.key("devices");
    json.beginArray();
    for (const Device& device : m_devices) {
        json.beginObject();
        json.key("address");
        json.string(QStringView(device.id));
        json.key("connected");
        json.boolean(device.connected);
        json.key("name");
        json.string(QStringView(device.name));
        json.endObject();
    }
    json.endArray();
    json.key("enabled");
    json.boolean(m_enabled);
    json.key("lastAttempt");
    // Stays 0 until a first connection has been started.
    if (m_lastAttempt)
        json.number(*m_lastAttempt);
    else
        json.integer(0);
    json.key("status");
    json.string(QStringView(m_status));
    json.key("watched");
    json.beginArray();
    for (const QString& name : watchedNames())
        json.string(QStringView(name));
    json.endArray();
    json.endObject();
}

} // namespace mirovane
