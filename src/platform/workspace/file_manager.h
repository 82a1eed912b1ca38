#pragma once

#include <QString>

namespace mirovane::platform {

// Shows a file selected in the desktop's file manager (the FileManager1 interface on the session
// bus); without one, opens the folder holding it. Never runs a shell.
void showInFileManager(const QString& path);

} // namespace mirovane::platform
