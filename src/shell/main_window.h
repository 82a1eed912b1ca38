#pragma once

#include "shell/main_window_geometry.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <memory>

class QTimer;

namespace mirovane {

class AppModel;
class AudioOnlyRecorder;
class CameraController;
class GlassUIState;
class StageBackground;
class SnapshotTransition;
class StageView;
class StudioBarHost;
class TopBar;
class TourAnchors;
class OnboardingHooks;
class GuidedTourOverlay;
class VoiceActivity;
class VoiceController;
class WindowPlacement;

namespace platform {
class Defaults;
class WidgetWindow;
} // namespace platform

// The main window "main": the stage over the whole window, the script column, the editor and
// the inspector, the studio bar on one of four edges and the top bar. Each time it is shown it
// starts what needs a window (speech settings, devices, voice, notch, overrides, inbox, control
// server, placement, onboarding); it ties recordings, playback and speech together while it lives.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    using PanelFactory = std::function<QWidget*(QWidget* parent)>;
    struct Panels {
        PanelFactory scripts;
        PanelFactory inspector;
        PanelFactory editor;
        // Tells the editor the width its text measures against.
        std::function<void(QWidget* editor, int referenceWidth)> editorReferenceWidth;
    };

    MainWindow(AppModel& model, GlassUIState& ui, platform::Defaults& defaults, WindowPlacement& placement,
        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The recorders the bar, the overrides and the hand-over drive; the stage shows the camera.
    void setCaptureControllers(CameraController* camera, AudioOnlyRecorder* audio, TourAnchors* anchors = nullptr);
    void setPanels(Panels panels);

    // Saves at once, switches capture off; the application is about to end.
    void applicationWillTerminate();

    const MainWindowGeometry& layoutGeometry() const { return m_geometry; }
    StudioBarHost* studioBar() const { return m_studioBar; }
    TopBar* topBar() const { return m_topBar; }
    StageView* stage() const;
    QWidget* scriptsColumn() const { return m_scripts; }
    QWidget* inspector() const { return m_inspector; }
    QWidget* editor() const { return m_editor; }
    // The widget the guided tour lays its overlay into, above the columns and below the top bar.
    QWidget* overlaySlot() const { return m_overlaySlot; }
    GuidedTourOverlay* tourOverlay() const { return m_tourOverlay; }
    // The stage or editor layer's transition while one runs (entering or leaving editing, the
    // text shown or hidden); null otherwise.
    SnapshotTransition* layerTransition() const;
    QMessageBox* alert() const { return m_alert; }
    // Opens the onboarding and starts the tour on request; follows the tour's layout changes.
    OnboardingHooks& onboardingHooks() const { return *m_onboardingHooks; }
    bool microphoneWasMonitoring() const { return m_microphoneWasMonitoring; }
    bool audioWasMonitoring() const { return m_audioWasMonitoring; }

Q_SIGNALS:
    void settingsRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void appear();
    void configureVoice();
    void registerActionOverrides();
    void watchChanges();
    void watchRecorders();
    void startInbox();
    void startControlServer();
    void setUpWindow();
    void showError();
    void relayout(bool animated);
    void syncStage();
    void syncEditor();
    void placePanel(QWidget* panel, const QRect& target, bool animated, int hiddenDirection);
    VoiceController* voice() const;
    bool reduceMotion() const;
    bool animating() const;
    void switchEditing();
    void switchTextVisible();
    void endLayerTransition();
    SnapshotTransition* beginLayerTransition(QWidget* incoming, int durationMs);

    AppModel& m_model;
    GlassUIState& m_ui;
    platform::Defaults& m_defaults;
    WindowPlacement& m_placement;
    Panels m_panels;
    QPointer<CameraController> m_camera;
    QPointer<AudioOnlyRecorder> m_audio;
    QPointer<TourAnchors> m_anchors;
    std::shared_ptr<platform::WidgetWindow> m_platformWindow;

    QWidget* m_content = nullptr;
    StageBackground* m_background = nullptr;
    QPointer<StageView> m_stage;
    QWidget* m_fade = nullptr;
    QPointer<QWidget> m_scripts;
    QPointer<QWidget> m_inspector;
    QPointer<QWidget> m_editor;
    StudioBarHost* m_studioBar = nullptr;
    QWidget* m_overlaySlot = nullptr;
    TopBar* m_topBar = nullptr;
    QPointer<QMessageBox> m_alert;
    QTimer* m_onboardingTimer = nullptr;
    OnboardingHooks* m_onboardingHooks = nullptr;
    GuidedTourOverlay* m_tourOverlay = nullptr;
    QPointer<SnapshotTransition> m_layerTransition;
    std::unique_ptr<VoiceActivity> m_voiceActivity;
    MainWindowGeometry m_geometry;

    bool m_microphoneWasMonitoring = false;
    bool m_audioWasMonitoring = false;
    bool m_terminated = false;
};

} // namespace mirovane
