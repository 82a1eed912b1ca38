#pragma once

#include "platform/updater/updater.h"

namespace mirovane::test {

// An updater that may or may not be able to check, and counts the checks asked for.
class FakeUpdater final : public platform::Updater {
public:
    bool canCheck = false;
    int checks = 0;

    bool canCheckForUpdates() const override { return canCheck; }
    QString automaticChecksKey() const override { return QStringLiteral("automaticUpdateChecks"); }
    void checkForUpdates() override { ++checks; }
};

} // namespace mirovane::test
