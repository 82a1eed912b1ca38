#pragma once

#include "platform/defaults/defaults_value.h"

#include <QString>
#include <functional>

namespace mirovane::platform {

// The user defaults: small per-machine choices kept outside the library file (window frames,
// ring light, capture choices, switches). Values keep their types. Main thread only.
class Defaults {
public:
    using ObserverId = int;

    virtual ~Defaults() = default;

    // The stored value, or an absent one.
    virtual DefaultsValue value(const QString& key) const = 0;
    // Stores the value at once; an absent value removes the key.
    virtual void set(const QString& key, const DefaultsValue& value) = 0;
    virtual void remove(const QString& key) = 0;

    // Calls `changed` after each change of `key` (set to another value, or removed); setting the
    // value a key already holds tells nobody.
    virtual ObserverId observe(const QString& key, std::function<void()> changed) = 0;
    virtual void unobserve(ObserverId id) = 0;
};

} // namespace mirovane::platform
