#pragma once

#include <QString>

namespace mirovane::platform {

// The program's own update check: whether it can look for a newer version, the user-defaults
// key it reads for automatic checks (absent counts as on), and a check started at once. Main
// thread.
class Updater {
public:
    virtual ~Updater() = default;

    virtual bool canCheckForUpdates() const = 0;
    virtual QString automaticChecksKey() const = 0;
    virtual void checkForUpdates() = 0;
};

} // namespace mirovane::platform
