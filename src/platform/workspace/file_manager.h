#pragma once

#include <QString>

namespace mirovane::platform {

// Shows a file selected in the desktop's file manager (the FileManager1 interface on the session
// bus); without one, or when it answers with an error, opens the folder holding it. Returns at
// once: the bus answers later. Never runs a shell.
void showInFileManager(const QString& path);

} // namespace mirovane::platform
