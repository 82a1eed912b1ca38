#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace mirovane {

// What the keys settings show of the Bluetooth remote reconnector: its switch, the watched
// names (lower-cased), the paired devices as last listed and its status line. The reconnector
// behind it lists devices asynchronously and signals each change. Main thread.
class RemoteSource : public QObject {
    Q_OBJECT

public:
    struct Device {
        QString id; // the lower-cased Bluetooth address
        QString name;
        bool connected = false;
        bool operator==(const Device&) const = default;
    };

    using QObject::QObject;

    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual QSet<QString> watched() const = 0;
    virtual QList<Device> devices() const = 0;
    virtual QString status() const = 0;

    // Starts listing the paired devices again; devicesChanged follows when they are known.
    virtual void refreshDevices() = 0;
    virtual void attemptNow(bool force) = 0;
    // Watches (or stops watching) the device's name, lower-cased.
    virtual void setWatched(const Device& device, bool watched) = 0;

Q_SIGNALS:
    void enabledChanged();
    void watchedChanged();
    void devicesChanged();
    void statusChanged();
};

} // namespace mirovane
