#pragma once

#include <QString>

namespace mirovane::platform {

// Where Mirovane keeps its files on Linux.
namespace AppPaths {

// $XDG_DATA_HOME/Mirovane: library.json, control.json and Inbox/ live here.
QString storageFolder();
// $XDG_DATA_HOME/Vantriel, the folder of the program's earlier name.
QString legacyFolder();
// The user's movies folder (usually ~/Videos).
QString moviesFolder();
// $XDG_CONFIG_HOME/Mirovane, home of the user defaults.
QString configFolder();
// A new folder below the temporary location, readable by the user only; empty on failure.
QString makePrivateTempFolder(const QString& prefix);

} // namespace AppPaths

} // namespace mirovane::platform
