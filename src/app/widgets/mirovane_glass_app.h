#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QSystemTrayIcon;

namespace mirovane {

class AppModel;
class AudioOnlyRecorder;
class CameraController;
class GlassLifecycle;
class GlassUIState;
class InputMonitor;
class MainWindow;
class OnboardingWindow;
class SettingsWindow;
class TourAnchors;
class WindowPlacement;

namespace platform {
class Defaults;
class FileChooser;
class MediaPermissions;
class Updater;
} // namespace platform

// The application description: owns the long-lived objects, runs the start-up steps in order,
// makes the windows, the tray menu and the menu-bar commands. Main thread.
class MirovaneGlassApp : public QObject {
    Q_OBJECT
public:
    // Runs start-up; the model exists (and has loaded the library) when this returns.
    explicit MirovaneGlassApp(QObject* parent = nullptr);
    ~MirovaneGlassApp() override;

    // The symbol of the tray icon.
    static QIcon trayIcon();

    // Copies a library of the program's earlier name once, when Mirovane has none yet; true when
    // it did.
    static bool bootstrapLibrary(const QString& storageFolder, const QString& legacyFolder);

    AppModel& model() { return *m_model; }
    AudioOnlyRecorder& audioRecorder() { return *m_audio; }
    GlassUIState& ui();
    // The widgets the guided tour points at.
    TourAnchors& tourAnchors();
    platform::Defaults& defaults() { return *m_defaults; }

    // Opens (or brings forward) the single instance of each window.
    void openMainWindow();
    void openOnboarding();
    void openSettings();

    // Asks to quit; running recordings finish their files first.
    void requestQuit();

    // Whether the desktop shows tray icons; read when the main window is first made.
    static std::function<bool()>& trayAvailability();
    QSystemTrayIcon* tray() const { return m_tray; }

Q_SIGNALS:
    // Sent once, right before the process leaves its event loop.
    void willTerminate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(QMenuBar* bar);
    void buildTray();
    void toggleFullscreen();
    void openManual();
    void offerInterruptedTakes();

    std::unique_ptr<GlassLifecycle> m_lifecycle;
    std::unique_ptr<platform::Defaults> m_defaults;
    std::unique_ptr<WindowPlacement> m_placement;
    std::shared_ptr<platform::MediaPermissions> m_permissions;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<AudioOnlyRecorder> m_audio;
    std::unique_ptr<platform::FileChooser> m_movieChooser;
    std::shared_ptr<CameraController> m_camera;
    std::unique_ptr<InputMonitor> m_input;
    std::unique_ptr<GlassUIState> m_ui;
    std::unique_ptr<TourAnchors> m_anchors;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<OnboardingWindow> m_onboarding;
    std::unique_ptr<SettingsWindow> m_settings;
    std::unique_ptr<platform::Updater> m_updater;
    std::unique_ptr<QMenu> m_trayMenu;
    QSystemTrayIcon* m_tray = nullptr;
};

} // namespace mirovane
