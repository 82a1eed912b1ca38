#pragma once

#include <QMenu>
#include <QPointer>
#include <functional>

namespace mirovane {

class AppModel;
class AudioOnlyRecorder;
class CameraController;
class GlassUIState;

// The title of the chapters menu, here and in the script list.
QString chaptersMenuTitle();

// The tray menu: the selected script, transport, chapters, switches and the two recorders, for
// a presenter whose window is hidden. Titles, checks and enabled states follow the objects'
// signals; the chapters are built when their submenu opens. Main thread.
class GlassMenu : public QMenu {
    Q_OBJECT

public:
    struct Commands {
        std::function<void()> openMainWindow;
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    GlassMenu(AppModel& model, CameraController* camera, AudioOnlyRecorder* audio, GlassUIState& ui, Commands commands,
        QWidget* parent = nullptr);

    // The items by name: "script", "open", "play", "stop", "chapters", "start", "speech", "notch",
    // "prompter", "ringLight", "video", "sound", "settings", "quit".
    QAction* item(const QString& name) const;

private:
    void refreshScript();
    void refreshTransport();
    void refreshSwitches();
    void refreshRecorders();
    void fillChapters();

    AppModel& m_model;
    QPointer<CameraController> m_camera;
    QPointer<AudioOnlyRecorder> m_audio;
    GlassUIState& m_ui;
    Commands m_commands;
    QMenu* m_chapters = nullptr;
    QAction* m_script = nullptr;
    QAction* m_open = nullptr;
    QAction* m_play = nullptr;
    QAction* m_stop = nullptr;
    QAction* m_chaptersItem = nullptr;
    QAction* m_toStart = nullptr;
    QAction* m_speech = nullptr;
    QAction* m_notch = nullptr;
    QAction* m_prompter = nullptr;
    QAction* m_ringLight = nullptr;
    QAction* m_video = nullptr;
    QAction* m_sound = nullptr;
    QAction* m_settings = nullptr;
    QAction* m_quit = nullptr;
};

} // namespace mirovane
