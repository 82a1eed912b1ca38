#pragma once

#include "platform/defaults/defaults.h"
#include "platform/defaults/defaults_observers.h"

#include <QMap>
#include <QString>
#include <QTimer>
#include <chrono>

namespace mirovane::platform {

// The user defaults in one JSON file, each value tagged with its type. Changes are visible at
// once; the file is rewritten atomically shortly after a burst of changes (a window drag sets a
// frame many times a second), and at the latest when the object goes or the application quits.
class JsonFileDefaults final : public Defaults {
public:
    // $XDG_CONFIG_HOME/Mirovane/defaults.json
    static QString standardPath();

    // Reads the file at once. A missing or unreadable file starts empty; an entry that does not
    // decode is left out.
    explicit JsonFileDefaults(
        const QString& path, std::chrono::milliseconds writeDelay = std::chrono::milliseconds(250));
    ~JsonFileDefaults() override;

    JsonFileDefaults(const JsonFileDefaults&) = delete;
    JsonFileDefaults& operator=(const JsonFileDefaults&) = delete;

    DefaultsValue value(const QString& key) const override;
    void set(const QString& key, const DefaultsValue& value) override;
    void remove(const QString& key) override;
    ObserverId observe(const QString& key, std::function<void()> changed) override;
    void unobserve(ObserverId id) override;

    // Writes pending changes now. False when the file could not be written; the values stay in
    // memory and the next change tries again.
    bool flush();

    QString path() const { return m_path; }

private:
    void load();
    void scheduleWrite();

    QString m_path;
    QMap<QString, DefaultsValue> m_values;
    DefaultsObservers m_observers;
    QTimer m_writeTimer;
    bool m_dirty = false;
};

} // namespace mirovane::platform
