#pragma once

#include "platform/updater/updater.h"

namespace mirovane::platform {

// On Linux the distribution's package manager updates the program: there is nothing to check,
// so the switch and the button that would start a check stay disabled.
class DistributionUpdater final : public Updater {
public:
    bool canCheckForUpdates() const override { return false; }
    QString automaticChecksKey() const override { return QStringLiteral("automaticUpdateChecks"); }
    void checkForUpdates() override { }
};

} // namespace mirovane::platform
