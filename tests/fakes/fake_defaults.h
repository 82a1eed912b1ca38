/*
 * Keeps settings in a map and tells a key's observers only when its stored content changes.
 * Storing an absent value and removing a key share one path, so the map never holds absent values.
 * The write counter goes up before either outcome is known.
 */
#pragma once

#include "platform/defaults/defaults.h"
#include "platform/defaults/defaults_observers.h"

#include <QMap>

namespace mirovane::test {

// User defaults in memory, with the real layer's notification rules.
class FakeDefaults final : public platform::Defaults {
public:
    platform::DefaultsValue value(const QString& key) const override { return m_values.value(key); }

    void set(const QString& key, const platform::DefaultsValue& value) override
    {
        ++writes;
        if (value.isAbsent()) {
            removeQuietly(key);
            return;
        }
        const auto found = m_values.constFind(key);
        // An equal value is neither stored again nor announced.
        if (found != m_values.constEnd() && *found == value)
            return;
        m_values.insert(key, value);
        // The map is updated first, so an observer that reads the key sees the new value.
        m_observers.notify(key);
    }

    void remove(const QString& key) override
    {
        ++writes;
        removeQuietly(key);
    }

    ObserverId observe(const QString& key, std::function<void()> changed) override
    {
        return m_observers.add(key, std::move(changed));
    }
    void unobserve(ObserverId id) override { m_observers.remove(id); }

    QStringList keys() const { return m_values.keys(); }

    // Every call of set() and remove(), also those that changed nothing.
    int writes = 0;

private:
    void removeQuietly(const QString& key)
    {
        // QMap::remove() returns the number of entries removed, so a missing key notifies nobody.
        if (m_values.remove(key) > 0)
            m_observers.notify(key);
    }

    QMap<QString, platform::DefaultsValue> m_values;
    platform::DefaultsObservers m_observers;
};

} // namespace mirovane::test
