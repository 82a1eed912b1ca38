#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

namespace mirovane {

class AppModel;
class EditorView;
class GlassUIState;
class StageBackground;
class StageView;
class VoiceActivity;
class WindowPlacement;

namespace platform {
class Defaults;
} // namespace platform

// The main window "main". It hosts the stage and, on its first appearance, starts the parts of
// the program that need a window: voice configuration, the notch bar, the action overrides, the
// inbox watcher and the window placement.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppModel& model, GlassUIState& ui, platform::Defaults& defaults, WindowPlacement& placement,
        QWidget* parent = nullptr);
    ~MainWindow() override;

    // Saves at once, switches capture off; the application is about to end.
    void applicationWillTerminate();

Q_SIGNALS:
    void openOnboardingRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void firstAppearance();
    void registerActionOverrides();
    void startInbox();
    void watchSpeechSettings();
    void setUpWindow();
    void showError();

    AppModel& m_model;
    GlassUIState& m_ui;
    platform::Defaults& m_defaults;
    WindowPlacement& m_placement;
    StageBackground* m_background = nullptr;
    StageView* m_stage = nullptr;
    QPointer<EditorView> m_editor;
    std::unique_ptr<VoiceActivity> m_voiceActivity;
    bool m_appeared = false;
    bool m_terminated = false;
};

} // namespace mirovane
