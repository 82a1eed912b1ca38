#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace mirovane {

class AppModel;
class GlassUIState;
class InputMonitor;
class RemoteReconnector;
class WindowPlacement;

namespace platform {
class Defaults;
class Updater;
} // namespace platform

// The owners every control of the settings window binds to. The window keeps no state of its
// own: each tab reads and writes these. The first four are required; the rest may be missing,
// which disables what depends on them. All must outlive the window.
struct SettingsOwners {
    AppModel* model = nullptr;
    GlassUIState* ui = nullptr;
    platform::Defaults* defaults = nullptr;
    WindowPlacement* placement = nullptr;
    InputMonitor* input = nullptr;
    RemoteReconnector* remote = nullptr;
    platform::Updater* updater = nullptr;

    // Workspace: shows the library file in the file manager (running `failed` when nothing could
    // show it), opens a file in its default program (false when no program took it).
    std::function<void(const QString& path, std::function<void()> failed)> showFile;
    std::function<bool(const QUrl& url)> openUrl;
    // Where the licence texts are installed; empty when they are not.
    std::function<QString()> licenceFile;
    // Puts the main window back on the preferred screen; by default through the placement.
    std::function<void()> restoreMainWindow;
};

} // namespace mirovane
