#pragma once

#include <QString>
#include <functional>

namespace mirovane::platform {

// The item ShowItems expects: a percent-encoded file URI, so that a folder "My Data" reaches the
// file manager as "My%20Data".
QString fileManagerItem(const QString& path);

// Shows a file selected in the desktop's file manager (the FileManager1 interface on the session
// bus); without one, or when it answers with an error, opens the folder holding it. When that
// fails too, `failed` runs, so that the caller can tell the user. Returns at once: the bus
// answers later. Never runs a shell.
void showInFileManager(const QString& path, std::function<void()> failed);

} // namespace mirovane::platform
