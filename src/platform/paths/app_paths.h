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
// $XDG_DATA_HOME/Mirovane/Recordings-in-progress: the working folders of sound-only takes, kept
// beside the library so that a take cut off by a crash or a reboot is still there to be saved.
QString recordingsInProgressFolder();
// A new folder, readable by the user only, in the folder above (made, also readable by the user
// only, when missing); empty on failure.
QString makePrivateRecordingFolder(const QString& prefix);
// The same below any parent folder.
QString makePrivateFolderIn(const QString& parent, const QString& prefix);

} // namespace AppPaths

} // namespace mirovane::platform
