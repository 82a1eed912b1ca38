#pragma once

#include "platform/defaults/defaults.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

namespace mirovane::platform {

// The per-key observer list that every Defaults implementation shares.
class DefaultsObservers {
public:
    Defaults::ObserverId add(const QString& key, std::function<void()> changed)
    {
        m_entries.push_back({ ++m_lastId, key, std::move(changed) });
        return m_lastId;
    }

    void remove(Defaults::ObserverId id)
    {
        std::erase_if(m_entries, [id](const Entry& entry) { return entry.id == id; });
    }

    void notify(const QString& key) const
    {
        // By id, because an observer may add or remove observers while it is told: a removed
        // one is not called any more, an added one first hears of the next change.
        std::vector<Defaults::ObserverId> ids;
        for (const Entry& entry : m_entries) {
            if (entry.key == key)
                ids.push_back(entry.id);
        }
        for (const Defaults::ObserverId id : ids) {
            const auto found
                = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& entry) { return entry.id == id; });
            if (found != m_entries.end()) {
                const std::function<void()> changed = found->changed;
                changed();
            }
        }
    }

private:
    struct Entry {
        Defaults::ObserverId id;
        QString key;
        std::function<void()> changed;
    };
    std::vector<Entry> m_entries;
    Defaults::ObserverId m_lastId = 0;
};

} // namespace mirovane::platform
