#pragma once

#include "settings/remote_source.h"

namespace mirovane::test {

// A reconnector that lists devices only when the test answers a refresh, like the real one's
// asynchronous listing, and records what it is asked.
class FakeRemoteSource final : public RemoteSource {
public:
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override
    {
        if (m_enabled == enabled)
            return;
        m_enabled = enabled;
        Q_EMIT enabledChanged();
    }
    QSet<QString> watched() const override { return m_watched; }
    QList<Device> devices() const override { return m_devices; }
    QString status() const override { return m_status; }

    void refreshDevices() override { ++refreshes; }
    void attemptNow(bool force) override { attempts.append(force); }
    void setWatched(const Device& device, bool watched) override
    {
        QSet<QString> names = m_watched;
        if (watched)
            names.insert(device.name.toLower());
        else
            names.remove(device.name.toLower());
        setWatchedNames(names);
    }

    // What the bus answers, later.
    void answer(const QList<Device>& devices)
    {
        m_devices = devices;
        Q_EMIT devicesChanged();
    }
    void setWatchedNames(const QSet<QString>& names)
    {
        if (m_watched == names)
            return;
        m_watched = names;
        Q_EMIT watchedChanged();
    }
    void setStatus(const QString& status)
    {
        m_status = status;
        Q_EMIT statusChanged();
    }

    int refreshes = 0;
    QList<bool> attempts;

private:
    bool m_enabled = false;
    QSet<QString> m_watched;
    QList<Device> m_devices;
    QString m_status;
};

} // namespace mirovane::test
