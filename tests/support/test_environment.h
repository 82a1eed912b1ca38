#pragma once

#include <QString>

namespace mirovane::test {

// Points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR at a fresh
// temporary folder (removed at exit) and selects the offscreen platform unless one is set.
void isolateEnvironment();

// The temporary root made by isolateEnvironment().
QString isolatedRoot();

// A new empty folder below the isolated root.
QString makeTempDir(const QString& prefix = QStringLiteral("t"));

} // namespace mirovane::test
