#pragma once

#include <functional>

class QMenuBar;

namespace mirovane {

class AppModel;
class GlassUIState;

// The main window's menu-bar commands, hung the way Linux programs hang them: "Datei" ends with
// "Beenden", "Bearbeiten" with "Einstellungen …", "Hilfe" holds the handbook and "Über
// Mirovane", and there is no application menu. Main thread.
class AppMenus {
public:
    // What the menus ask of the application description.
    struct Hooks {
        std::function<void()> about;
        std::function<void()> openSettings;
        std::function<void()> quit;
        std::function<void()> toggleFullscreen;
        std::function<bool()> fullScreen;
        std::function<void()> openOnboarding;
        std::function<void()> startTour;
        std::function<void()> openManual;
    };

    static void build(QMenuBar& bar, AppModel& model, GlassUIState& ui, Hooks hooks);
};

} // namespace mirovane
