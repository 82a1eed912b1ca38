/*
 * Assembles the main window from sibling widgets on one content widget and connects them to the
 * model, the UI state, the microphone and the recorders. A change arrives as a signal, syncStage()
 * and syncEditor() create or delete the view it concerns, and relayout() places everything from
 * one computed geometry. Animated switches photograph the old view first and then run over the
 * finished new layout. Showing the window runs appear(), which configures the services; capture
 * controllers should be set before the first show, because the control server takes the ones
 * present when it starts.
 */
#include "shell/main_window.h"

#include "app/app_model.h"
#include "app/glass_lifecycle.h"
#include "app/glass_ui_state.h"
#include "app/window_placement.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "capture/widgets/camera_preview.h"
#include "editor/editor_view.h"
#include "editor/inspector_view.h"
#include "editor/scripts_column_view.h"
#include "engines/speech_backend_catalog.h"
#include "model/inbox_importer.h"
#include "onboarding/guided_tour.h"
#include "onboarding/guided_tour_overlay.h"
#include "onboarding/onboarding.h"
#include "onboarding/onboarding_hooks.h"
#include "platform/accessibility/accessibility_settings.h"
#include "platform/bluetooth/bluez_bluetooth_devices.h"
#include "platform/defaults/defaults.h"
#include "platform/window/widget_window.h"
#include "prompter/notch_control.h"
#include "prompter/voice_activity.h"
#include "prompter/widgets/prompter_canvas.h"
#include "prompter/widgets/ring_light_editor.h"
#include "prompter/widgets/stage_background.h"
#include "prompter/widgets/stage_view.h"
#include "remote/idle_capture.h"
#include "remote/remote_reconnector.h"
#include "remote/widgets/control_server.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/glass_panel.h"
#include "shell/snapshot_transition.h"
#include "shell/studio_bar_host.h"
#include "shell/studio_bar_view.h"
#include "shell/tab_chain.h"
#include "shell/top_bar.h"
#include "shell/tour_anchors.h"
#include "speech/voice_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPropertyAnimation>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace mirovane {

namespace {

// The prompter's view of the microphone, for voice-paced scrolling.
class ControllerVoiceActivity final : public VoiceActivity {
public:
    // Holds the controller weakly: once it is gone, or when it was null, both questions answer
    // false.
    explicit ControllerVoiceActivity(const VoiceController* voice)
        : m_voice(voice)
    {
    }
    bool monitoring() const override { return m_voice && m_voice->monitoring(); }
    bool speaking() const override { return m_voice && m_voice->speaking(); }

private:
    QPointer<const VoiceController> m_voice;
};

// Darkens the stage along the edge that holds the bar, so that its controls read over any text.
class EdgeFade final : public QWidget {
public:
    explicit EdgeFade(QWidget* parent)
        : QWidget(parent)
    {
        // The fade covers the whole content area above the stage, so without this it would take
        // the clicks meant for the text.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setBands(const QRect& top, const QRect& bottom)
    {
        // relayout() calls this at each pass, and most of the time with the same bands; only a
        // real change costs a repaint.
        if (top == m_top && bottom == m_bottom)
            return;
        m_top = top;
        m_bottom = bottom;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (!m_top.isEmpty()) {
            // Half-opaque black at the window's edge runs out to clear: in a band 100 pixels high
            // it is about a quarter opaque after 50. The bottom band below is the mirror image.
            QLinearGradient shade(m_top.topLeft(), m_top.bottomLeft());
            shade.setColorAt(0, QColor(0, 0, 0, 128));
            shade.setColorAt(1, QColor(0, 0, 0, 0));
            painter.fillRect(m_top, shade);
        }
        if (!m_bottom.isEmpty()) {
            QLinearGradient shade(m_bottom.topLeft(), m_bottom.bottomLeft());
            shade.setColorAt(0, QColor(0, 0, 0, 0));
            shade.setColorAt(1, QColor(0, 0, 0, 128));
            painter.fillRect(m_bottom, shade);
        }
    }

private:
    QRect m_top;
    QRect m_bottom;
};

// Stands in for a panel whose view this build does not make.
QWidget* placeholderPanel(const QString& title, QWidget* parent)
{
    auto* panel = new GlassPanel(20, parent);
    auto* layout = new QVBoxLayout(panel);
    auto* label = new QLabel(title, panel);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7); font-weight: 600;"));
    layout->addWidget(label);
    return panel;
}

const QString kOnboardingShown = QStringLiteral("onboardingShownV1");
const QString kRecordingMode = QStringLiteral("recordingMode");
constexpr int kSpringMs = 280;
constexpr int kTextSpringMs = 200;

// A picture of the widget as it is now, its children laid out first.
QImage snapshot(QWidget* widget)
{
    // Layout requests are normally handled later in the event loop. Sent now, they give new or
    // changed children their places before the picture is taken; otherwise it could show them at
    // their old ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return SnapshotTransition::picture(widget);
}

} // namespace

MainWindow::MainWindow(
    AppModel& model, GlassUIState& ui, platform::Defaults& defaults, WindowPlacement& placement, QWidget* parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_ui(ui)
    , m_defaults(defaults)
    , m_placement(placement)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Mirovane"));
    setMinimumSize(1180, 740);
    resize(1536, 960);
    // The window, not the stage, is what full screen and screen-sharing privacy act on: it
    // outlives the stage, which goes while editing.
    m_platformWindow = std::make_shared<platform::WidgetWindow>(this);
    m_model.setMainWindow(m_platformWindow);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    // The content widget's own size is what relayout() works with, so its resize is watched rather
    // than the window's.
    m_content->installEventFilter(this);
    setCentralWidget(m_content);
    m_background = new StageBackground(m_model, m_content);
    m_fade = new EdgeFade(m_content);
    m_overlaySlot = new QWidget(m_content);
    m_overlaySlot->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlaySlot->setObjectName(QStringLiteral("tourSlot"));
    m_topBar = new TopBar(m_model, m_ui, m_content);
    connect(m_topBar, &TopBar::fullScreenRequested, this, [this] {
        if (const auto window = m_model.mainWindow())
            window->toggleFullScreen();
    });
    connect(m_topBar, &TopBar::settingsRequested, this, &MainWindow::settingsRequested);

    m_background->setDim(m_ui.prompterVisible());
    m_background->setStageImage(m_ui.stageImage());
    connect(&m_ui, &GlassUIState::stageImageChanged, this, [this] { m_background->setStageImage(m_ui.stageImage()); });
    // The model knows its voice object by a more general type; for one that is not a
    // VoiceController the stage gets no voice activity at all.
    if (const auto* voice = dynamic_cast<const VoiceController*>(m_model.voice()))
        m_voiceActivity = std::make_unique<ControllerVoiceActivity>(voice);

    // Comes after the fade and the voice activity are made, because syncStage() stacks the stage
    // under the one and hands it the other.
    syncStage();
    connect(&m_model, &AppModel::errorChanged, this, &MainWindow::showError);
    connect(&m_ui, &GlassUIState::prompterVisibleChanged, this, &MainWindow::switchTextVisible);
    connect(&m_ui, &GlassUIState::editingChanged, this, &MainWindow::switchEditing);
    connect(&m_ui, &GlassUIState::studioEdgeChanged, this, [this] { relayout(true); });
    // libraryChanged also fires for text edits, so the last visibility of the two columns is
    // remembered and an animated layout runs only when one of them changed. The shared pointer
    // keeps the pair alive as long as the connection.
    auto lastColumns = std::make_shared<std::pair<bool, bool>>(
        m_model.settings().leftPanelVisible, m_model.settings().rightPanelVisible);
    connect(&m_model, &AppModel::libraryChanged, this, [this, lastColumns] {
        const std::pair<bool, bool> columns { m_model.settings().leftPanelVisible,
            m_model.settings().rightPanelVisible };
        if (columns != *lastColumns) {
            *lastColumns = columns;
            relayout(true);
        }
        // Nothing to edit without a script.
        if (m_ui.editing() && !m_model.selectedIndex())
            m_ui.setEditing(false);
    });
    watchChanges();
    m_onboardingHooks = new OnboardingHooks(m_model, m_ui, GuidedTour::shared(), this);
}

MainWindow::~MainWindow() = default;

bool MainWindow::focusNextPrevChild(bool next)
{
    // Tab follows the layout on screen and rings the control it reaches.
    return TabChain::move(this, next) || QMainWindow::focusNextPrevChild(next);
}


StageView* MainWindow::stage() const
{
    return m_stage;
}

// May be called with null controllers. The bar and the tour overlay are created once and kept; the
// bar is given the controllers of each call.
void MainWindow::setCaptureControllers(CameraController* camera, AudioOnlyRecorder* audio, TourAnchors* anchors)
{
    m_camera = camera;
    m_audio = audio;
    m_background->setCamera(camera);
    m_background->setAudioRecorder(audio);
    if (camera)
        new CameraPreview(camera->frames(), *m_background);
    if (!m_studioBar) {
        m_studioBar = new StudioBarHost(m_content, m_model, m_ui, m_defaults);
        // Newly built bar widgets can end up on top of their siblings, so the tour slot and then
        // the top bar are raised over them again.
        connect(m_studioBar, &StudioBarHost::rebuilt, this, [this] {
            m_overlaySlot->raise();
            m_topBar->raise();
        });
    }
    m_anchors = anchors;
    if (anchors && !m_tourOverlay)
        m_tourOverlay = new GuidedTourOverlay(GuidedTour::shared(), *anchors, m_overlaySlot);
    m_studioBar->setTourAnchors(anchors);
    m_studioBar->setControllers(camera, voice(), audio);
    // The constructor may have made the stage before the anchors were known; a stage made later
    // registers itself in syncStage().
    if (m_anchors && m_stage)
        m_anchors->registerAnchor(QStringLiteral("stage"), m_stage);
    watchRecorders();
    relayout(false);
}

// Replaces the two side columns and fills each empty factory with the built-in view, so after this
// call the factories are all set. An editor already open stays: syncEditor() does not replace it,
// and a new editor factory takes effect the next time editing starts.
void MainWindow::setPanels(Panels panels)
{
    m_panels = std::move(panels);
    delete m_scripts.data();
    delete m_inspector.data();
    if (!m_panels.scripts)
        m_panels.scripts = [this](QWidget* parent) { return new ScriptsColumnView(m_model, m_ui, parent); };
    if (!m_panels.inspector)
        m_panels.inspector
            = [this](QWidget* parent) { return new InspectorView(m_model, m_model.voice(), m_ui, parent); };
    if (!m_panels.editor)
        m_panels.editor = [this](QWidget* parent) { return new EditorView(m_model, m_ui, parent); };
    if (!m_panels.editorReferenceWidth) {
        // The default width setter casts first, so an editor of another type from a custom factory
        // is left alone.
        m_panels.editorReferenceWidth = [](QWidget* editor, int width) {
            if (auto* pane = qobject_cast<EditorView*>(editor))
                pane->setReferenceWidth(width);
        };
    }
    // Both factories must return a widget: the result is used at once without a test.
    m_scripts = m_panels.scripts(m_content);
    m_inspector = m_panels.inspector(m_content);
    m_scripts->setObjectName(QStringLiteral("scripts"));
    m_inspector->setObjectName(QStringLiteral("inspector"));
    if (m_anchors) {
        m_anchors->registerAnchor(QStringLiteral("scripts"), m_scripts);
        m_anchors->registerAnchor(QStringLiteral("inspector"), m_inspector);
    }
    syncEditor();
    relayout(false);
}

VoiceController* MainWindow::voice() const
{
    return dynamic_cast<VoiceController*>(m_model.voice());
}

bool MainWindow::reduceMotion() const
{
    return GlassEnvironment::reduceMotion(this);
}

SnapshotTransition* MainWindow::layerTransition() const
{
    return m_layerTransition;
}

bool MainWindow::animating() const
{
    // A hidden window skips animation because there is nothing to see and its widgets may not have
    // been laid out yet.
    return isVisible() && !reduceMotion();
}

// A transition still running jumps to its end first, so that the next one starts from the real
// widgets in their final state.
void MainWindow::endLayerTransition()
{
    if (m_layerTransition)
        m_layerTransition->finish();
}

// Creates the transition but does not start it: the caller adds the layers and then calls start().
// The previous one must have been ended with endLayerTransition() before.
SnapshotTransition* MainWindow::beginLayerTransition(QWidget* incoming, int durationMs)
{
    auto* transition = new SnapshotTransition(m_content, durationMs);
    // Under the fade, and so also under the bar, the columns and the top bar, which keep their
    // place and stay unchanged while the middle is exchanged.
    transition->stackUnder(m_fade);
    m_layerTransition = transition;
    connect(transition, &SnapshotTransition::finished, this, [this, transition] {
        // An older transition that reports its end late must not clear the pointer to a newer one.
        if (m_layerTransition == transition)
            m_layerTransition = nullptr;
    });
    transition->holdBack(incoming);
    return transition;
}

// The stage and the editor take each other's place, growing from 0.98 and fading in, and the reverse.
void MainWindow::switchEditing()
{
    endLayerTransition();
    const bool animated = animating();
    // editing() already has its new value here, so the outgoing view is the opposite one: the
    // stage when editing has just begun, the editor when it has just ended.
    QWidget* outgoing = m_ui.editing() ? static_cast<QWidget*>(m_stage) : m_editor.data();
    QImage before;
    QRect beforeFrame;
    if (animated && outgoing && outgoing->isVisible()) {
        // Has to happen before syncStage() and syncEditor(), which delete the outgoing widget.
        before = snapshot(outgoing);
        beforeFrame = outgoing->geometry();
    }
    syncStage();
    syncEditor();
    // Gives the incoming view its final geometry, which the transition below uses as its frame.
    relayout(true);
    QWidget* incoming = m_ui.editing() ? m_editor.data() : static_cast<QWidget*>(m_stage);
    if (!animated || !incoming)
        return;
    SnapshotTransition* transition = beginLayerTransition(incoming, kSpringMs);
    if (!before.isNull())
        transition->addLayer(before, beforeFrame, transition::shown(), transition::hiddenScaled());
    // Its picture comes with the first frame: it starts unseen, and the switch stays short.
    transition->addLayer(incoming, incoming->geometry(), transition::hiddenScaled(), transition::shown());
    transition->start();
}

// The text and its labels fade out or in while the background's dim follows on its own.
void MainWindow::switchTextVisible()
{
    m_background->setDim(m_ui.prompterVisible());
    if (!m_stage)
        return;
    endLayerTransition();
    const bool animated = animating() && m_stage->isVisible();
    // Taken before setTextVisible(), since old and new look come from the same widget: the picture
    // fades out while the stage in its new state fades in.
    const QImage before = animated ? snapshot(m_stage) : QImage();
    m_stage->setTextVisible(m_ui.prompterVisible());
    if (!animated)
        return;
    const QRect frame = m_stage->geometry();
    SnapshotTransition* transition = beginLayerTransition(m_stage, kTextSpringMs);
    // Full scale and no shift, only opacity 0: text that also grew or moved would seem to jump
    // against the rest of the stage.
    const TransitionLook faded { 1, 0, {} };
    transition->addLayer(before, frame, transition::shown(), faded);
    transition->addLayer(m_stage, frame, faded, transition::shown());
    transition->start();
}

// The stage exists only while not editing; leaving the editor makes a new one.
void MainWindow::syncStage()
{
    // Deleting through the guarded pointer also sets it to null, so the later tests of m_stage see
    // that there is no stage.
    if (m_ui.editing()) {
        delete m_stage.data();
        return;
    }
    if (m_stage)
        return;
    m_stage = new StageView(m_model, m_ui, m_content);
    m_stage->setObjectName(QStringLiteral("stage"));
    m_stage->setTextVisible(m_ui.prompterVisible());
    if (m_voiceActivity)
        m_stage->canvas().setVoiceActivity(m_voiceActivity.get());
    m_stage->stackUnder(m_fade);
    m_stage->setGeometry(m_content->rect());
    // The insets of the last layout; a relayout() after this brings them up to date.
    m_stage->setInsets(m_geometry.stageTopInset, m_geometry.stageBottomInset);
    if (m_anchors)
        m_anchors->registerAnchor(QStringLiteral("stage"), m_stage);
    // Qt does not show a child added to a parent that is already visible. Before the first show
    // the window takes the stage along by itself.
    if (isVisible())
        m_stage->show();
}

void MainWindow::syncEditor()
{
    if (!m_ui.editing()) {
        delete m_editor.data();
        return;
    }
    if (m_editor)
        return;
    m_editor = m_panels.editor ? m_panels.editor(m_content) : placeholderPanel(tr("Editor"), m_content);
    m_editor->setObjectName(QStringLiteral("editor"));
    // Below the columns, or below the tour slot while there are none yet, so that a column sliding
    // in passes over the editor.
    m_editor->stackUnder(m_scripts ? m_scripts.data() : m_overlaySlot);
    m_editor->show();
}

// An empty target means hidden. hiddenDirection is the side the panel leaves by, −1 for left and 1
// for right.
void MainWindow::placePanel(QWidget* panel, const QRect& target, bool animated, int hiddenDirection)
{
    if (!panel)
        return;
    // At most one slide runs per panel. Deleting a running one leaves the panel where it is, so
    // the next starts from there, and its hide at the end no longer comes; otherwise a column
    // closed and quickly reopened would vanish after all.
    auto* previous = panel->findChild<QPropertyAnimation*>(QStringLiteral("slide"), Qt::FindDirectChildrenOnly);
    delete previous;
    const bool shown = !target.isEmpty();
    if (!animated || reduceMotion() || !isVisible()) {
        panel->setVisible(shown);
        if (shown)
            panel->setGeometry(target);
        return;
    }
    // Columns slide in from and out to their own edge; sizes stay, so contents keep their layout.
    QRect from = panel->geometry();
    QRect to = target;
    if (shown && panel->isHidden()) {
        // Starts just outside: a column 280 wide with its left edge at 20 begins at 20 − 308 =
        // −288, so its right edge lies 8 pixels beyond the window's.
        from = target.translated(hiddenDirection * (target.width() + 28), 0);
        panel->setGeometry(from);
        panel->show();
    } else if (!shown) {
        if (panel->isHidden())
            return;
        // The target is empty, so the way out is reckoned from the present position and size.
        to = from.translated(hiddenDirection * (from.width() + 28), 0);
    } else if (from.size() != target.size()) {
        // Only the position is animated. A new size is set in one step, because the contents would
        // otherwise be laid out again for each frame.
        panel->setGeometry(target);
        return;
    }
    auto* slide = new QPropertyAnimation(panel, "pos", panel);
    slide->setObjectName(QStringLiteral("slide"));
    slide->setDuration(kSpringMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(from.topLeft());
    slide->setEndValue(to.topLeft());
    // The panel must stay visible until it has left, so it is hidden only when the slide has run
    // its course.
    if (!shown)
        connect(slide, &QPropertyAnimation::finished, panel, &QWidget::hide);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// The one place that turns settings and window size into positions. Only the side columns move
// gradually; stage, editor, bar and top bar are set at once even when animated is true.
void MainWindow::relayout(bool animated)
{
    const PrompterSettings& settings = m_model.settings();
    m_geometry = MainWindowGeometry::compute({ m_ui.studioEdge(), settings.leftPanelVisible, settings.rightPanelVisible,
        m_ui.editing(), m_content->size() });
    const QRect all = m_content->rect();
    m_background->setGeometry(all);
    if (m_stage) {
        m_stage->setGeometry(all);
        m_stage->setInsets(m_geometry.stageTopInset, m_geometry.stageBottomInset);
    }
    m_fade->setGeometry(all);
    // The cast relies on the constructor, which makes m_fade an EdgeFade.
    static_cast<EdgeFade*>(m_fade)->setBands(m_geometry.topFade, m_geometry.bottomFade);
    placePanel(m_scripts, m_geometry.scripts, animated, -1);
    placePanel(m_inspector, m_geometry.inspector, animated, 1);
    if (m_editor) {
        m_editor->setGeometry(m_geometry.editor);
        if (m_panels.editorReferenceWidth)
            m_panels.editorReferenceWidth(m_editor, m_geometry.editorReferenceWidth);
    }
    if (m_studioBar)
        m_studioBar->setFrames(m_geometry.bar, m_geometry.rail);
    m_overlaySlot->setGeometry(all);
    m_topBar->setGeometry(m_geometry.topBar);
    // Comes last, since showing or creating siblings above can change the stacking: the tour slot
    // lies over the columns and the bar, and the top bar over the slot.
    m_overlaySlot->raise();
    m_topBar->raise();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize) {
        // Its pictures were taken at the old size.
        endLayerTransition();
        // Not animated: a slide begun at each step of a resize would trail behind the window's
        // edge.
        relayout(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window
    // returns; the services need no new setup then.
    if (!event->spontaneous())
        appear();
}

// Runs on every show; what must start once per process guards itself.
void MainWindow::appear()
{
    // No panels were set before the first show, so setPanels() fills in the built-in ones. It
    // takes its argument by value, so passing the member it then overwrites does no harm.
    if (!m_scripts)
        setPanels(m_panels);
    // 1, 2: a backend the catalog does not list becomes "apple"; the cloud opt-in is always off.
    m_model.updateSettings([](PrompterSettings& s) {
        if (!SpeechBackendCatalog::entry(s.speechBackend))
            s.speechBackend = QStringLiteral("apple");
        s.speechCloudEnabled = false;
    });
    m_model.scheduleSave();
    if (m_camera)
        m_camera->refresh();
    if (VoiceController* controller = voice())
        controller->refresh();
    // Follows the correction of the settings above, so that the voice controller never receives a
    // backend the catalog does not know.
    configureVoice();
    m_model.configureSpeechListening();
    GlassLifecycle::setCamera(m_camera);
    GlassLifecycle::setAudio(m_audio);
    if (m_model.notch())
        m_model.notch()->setEnabled(m_model.settings().notchEnabled, m_model);
    registerActionOverrides();
    startInbox();
    startControlServer();
    // Put off to the next turn of the event loop, when this show event has been dealt with; the
    // same holds for the alert below.
    QTimer::singleShot(0, this, &MainWindow::setUpWindow);
    // Set while the model was made, before this window listened: a library that failed to load.
    if (m_model.error())
        QTimer::singleShot(0, this, &MainWindow::showError);

    const bool onboardingEnabled = Onboarding::isEnabled(m_defaults);
    // A missing value, or one that is not a boolean, counts as not shown yet.
    const bool onboardingShown = m_defaults.value(kOnboardingShown).toBool().value_or(false);
    if (onboardingEnabled && !onboardingShown) {
        if (!m_onboardingTimer) {
            m_onboardingTimer = new QTimer(this);
            m_onboardingTimer->setSingleShot(true);
            m_onboardingTimer->setInterval(800);
            connect(m_onboardingTimer, &QTimer::timeout, this, [] { Onboarding::postOpen(); });
        }
        // One timer serves all shows: showing the window again within the 800 ms restarts the wait
        // and does not open the introduction twice.
        m_onboardingTimer->start();
    }
}

// The cloud opt-in never reaches the voice controller from here.
void MainWindow::configureVoice()
{
    VoiceController* controller = voice();
    if (!controller)
        return;
    const PrompterSettings& s = m_model.settings();
    controller->configure(s.microphoneID, s.speechSensitivity, s.speechLocale, s.speechBackend, false, s.speechChunkMs);
}

// Replaces what the model does for certain actions with handlers that reach the window's objects.
// The model keeps these handlers, so they hold weak pointers and do nothing once an object is
// gone. The controllers are those known at this call, and each show registers afresh.
void MainWindow::registerActionOverrides()
{
    QPointer<GlassUIState> ui(&m_ui);
    QPointer<MainWindow> self(this);
    QPointer<CameraController> camera(m_camera);
    QPointer<AudioOnlyRecorder> audio(m_audio);
    platform::Defaults* defaults = &m_defaults;
    AppModel::ActionOverrides overrides;
    overrides[ControlAction::togglePrompter] = [ui] {
        if (ui)
            ui->setPrompterVisible(!ui->prompterVisible());
    };
    overrides[ControlAction::toggleSpeech] = [self] {
        if (!self)
            return;
        // Playback stops before following is switched, in either direction, so the text never
        // changes from one way of scrolling to the other while it runs.
        self->m_model.setPlaying(false);
        self->m_model.updateSettings([](PrompterSettings& s) { s.speechTracking = !s.speechTracking; });
        self->m_model.scheduleSave();
    };
    overrides[ControlAction::toggleRingLight] = [ui] {
        if (ui)
            ui->setRingLight(!ui->ringLight());
    };
    overrides[ControlAction::toggleRecording] = [self, camera, audio, defaults] {
        if (!self || !camera || !audio)
            return;
        // A busy camera always takes the video path, so this action can end what it began.
        // Otherwise sound is chosen when the camera is off, when a sound recording is already
        // busy, or when the stored mode is "audio". With the camera on and idle and the mode
        // "audio", for instance, the press starts a sound recording.
        const bool audioPath = !camera->recordingBusy()
            && (!camera->enabled() || audio->busy()
                || defaults->value(kRecordingMode).toString() == QStringLiteral("audio"));
        if (audioPath) {
            if (audio->busy())
                audio->stop();
            else
                audio->start(self->m_model.settings().microphoneID, camera->audioSampleRate(), camera->audioChannels());
            return;
        }
        // The order matters: a running recording is stopped, one still being prepared is
        // cancelled, and only an idle camera that is ready starts. Busy is also asked after
        // recording, because a recording may count as busy too.
        if (camera->recording())
            camera->stopRecording();
        else if (camera->recordingBusy())
            camera->cancelRecordingPreparation();
        else if (camera->ready())
            camera->record(self->m_model.settings().microphoneID, false);
    };
    overrides[ControlAction::toggleRecordingPause] = [camera, audio] {
        // The camera goes first: when both record, only the video is paused.
        if (camera && camera->recording())
            camera->pauseRecording();
        else if (audio && audio->recording())
            audio->togglePause();
    };
    m_model.setActionOverrides(std::move(overrides));
}

// Each handler runs only when its own value changed, in this order.
void MainWindow::watchChanges()
{
    // Copies of the watched settings. libraryChanged does not say what changed, so each signal is
    // compared with the values of the one before.
    struct Last {
        bool speechTracking;
        QString startWord, microphoneID, speechBackend, speechLocale;
        int speechChunkMs;
        bool speechCloudEnabled;
        double speechSensitivity;
    };
    const auto read = [](const PrompterSettings& s) {
        return Last { s.speechTracking, s.voiceCommands.startWord, s.microphoneID, s.speechBackend, s.speechLocale,
            s.speechChunkMs, s.speechCloudEnabled, s.speechSensitivity };
    };
    auto last = std::make_shared<Last>(read(m_model.settings()));
    connect(&m_model, &AppModel::libraryChanged, this, [this, read, last] {
        const Last now = read(m_model.settings());
        // Stored before any handler runs: a handler that changes settings and so sets off the
        // signal again then compares with the new values and does not repeat its work.
        const Last before = std::exchange(*last, now);
        if (now.speechTracking != before.speechTracking)
            m_model.configureSpeechListening();
        if (now.startWord != before.startWord)
            m_model.configureSpeechListening();
        // Collected first, so that a change of several voice settings at once, such as language
        // and backend, configures the controller a single time.
        bool voiceChanged = now.microphoneID != before.microphoneID;
        voiceChanged |= now.speechBackend != before.speechBackend;
        voiceChanged |= now.speechChunkMs != before.speechChunkMs;
        voiceChanged |= now.speechCloudEnabled != before.speechCloudEnabled;
        voiceChanged |= now.speechLocale != before.speechLocale;
        voiceChanged |= now.speechSensitivity != before.speechSensitivity;
        if (voiceChanged)
            configureVoice();
        // Following that the last language or recognizer could not run starts with a new choice.
        const bool newChoice = now.speechLocale != before.speechLocale || now.speechBackend != before.speechBackend;
        // Someone whose language could not be followed and who picks another gets following
        // switched on without asking again. If following was never refused, a new language leaves
        // it off.
        if (newChoice && !now.speechTracking && m_model.followingRefused()) {
            m_model.updateSettings([](PrompterSettings& s) { s.speechTracking = true; });
            m_model.scheduleSave();
        }
    });

    // The voice-paced monitor: playback with pacing and without following wants the microphone.
    connect(&m_model, &AppModel::playingChanged, this, [this] {
        VoiceController* controller = voice();
        const PrompterSettings& s = m_model.settings();
        // With following on, the microphone is left to configureSpeechListening(); a monitor that
        // is already wanted is not activated a second time.
        if (controller && m_model.playing() && s.voicePacedScrolling && !s.speechTracking
            && !controller->wantedMonitor()) {
            controller->setWantedMonitor(true);
            controller->activate();
        }
    });
}

// The microphone is shared: a recording keeps the monitor on, and its end switches it off again
// only when it was off before and nothing else still needs it.
void MainWindow::watchRecorders()
{
    const auto startMonitor = [this] {
        VoiceController* controller = voice();
        if (controller && !controller->wantedMonitor()) {
            controller->setWantedMonitor(true);
            controller->activate();
        }
    };
    // Clears both wishes before stopping, so that the controller is left with no standing request
    // for the microphone.
    const auto stopMonitor = [this] {
        VoiceController* controller = voice();
        if (!controller || !controller->wantedMonitor())
            return;
        controller->setWantedMonitor(false);
        controller->setWantedTracking(false);
        controller->stop();
    };
    if (m_audio) {
        connect(m_audio, &AudioOnlyRecorder::recordingChanged, this, [this, startMonitor, stopMonitor] {
            VoiceController* controller = voice();
            if (m_audio->recording()) {
                // Read before startMonitor(), after which the monitor would be on in any case and
                // the earlier state lost.
                m_audioWasMonitoring = controller && controller->monitoring();
                // If the monitor was off before, the end of a sound recording stops it, unless the
                // camera is still recording or following is on.
                startMonitor();
            } else if (!m_audioWasMonitoring && !(m_camera && m_camera->recording())
                && !m_model.settings().speechTracking) {
                stopMonitor();
            }
        });
    }
    if (m_camera) {
        connect(m_camera, &CameraController::recordingChanged, this, [this, startMonitor, stopMonitor] {
            VoiceController* controller = voice();
            if (m_camera->recording()) {
                m_microphoneWasMonitoring = controller && controller->monitoring();
                // When a video ends, running playback is one more reason to keep the monitor,
                // since voice-paced scrolling may be listening.
                startMonitor();
            } else if (!m_microphoneWasMonitoring && !m_model.playing() && !m_model.settings().speechTracking) {
                stopMonitor();
            }
        });
    }
}

void MainWindow::startInbox()
{
    // The importer is shared by the whole process, so a second show of the window must not start
    // it again.
    if (!InboxImporter::shared().isWatching())
        InboxImporter::shared().start(m_model.file().path, m_model.inboxTarget());
}

void MainWindow::startControlServer()
{
    ControlServer& server = ControlServer::shared();
    // Later shows leave a listening server as it is, with the objects it was given at the start.
    if (server.isListening())
        return;
    RemoteReconnector::configureShared(m_defaults, std::make_shared<platform::BluezBluetoothDevices>());
    // Idle stand-ins where a capture controller does not exist, so that the control state is complete.
    ControlServer::Objects objects;
    objects.model = &m_model;
    objects.camera = m_camera ? m_camera.data() : new IdleCameraController(this);
    objects.audio = m_audio ? m_audio.data() : new IdleAudioOnlyRecorder(this);
    objects.voice = voice();
    objects.ui = &m_ui;
    objects.defaults = &m_defaults;
    objects.placement = &m_placement;
    objects.tour = &GuidedTour::shared();
    // Objects and discovery path are set before listen(), so that the first request already finds
    // them. The discovery file lies in the same folder as the library file.
    server.setObjects(objects);
    server.setDiscoveryPath(QFileInfo(m_model.file().path).absolutePath() + QStringLiteral("/control.json"));
    server.listen(0);
}

void MainWindow::setUpWindow()
{
    // The native handle is missing until the window has been created for the platform; without it
    // there is nothing to attach.
    if (QWindow* handle = windowHandle())
        m_placement.attach(handle);
}

// One alert: a new error replaces its text; dismissing it in any way clears the error.
void MainWindow::showError()
{
    const auto error = m_model.error();
    if (!error) {
        // The error was cleared elsewhere, or by the alert's own dismissal, whose handler sets it
        // to none and leads back here; an alert still open is closed.
        if (m_alert)
            m_alert->close();
        return;
    }
    if (m_alert) {
        m_alert->setText(*error);
        return;
    }
    m_alert = new QMessageBox(QMessageBox::Information, tr("Hinweis"), *error, QMessageBox::Ok, this);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MainWindow> self(this);
    connect(m_alert, &QMessageBox::finished, this, [self] {
        if (self)
            self->m_model.setError(std::nullopt);
    });
    // open() returns at once, where exec() would wait here. Later errors can therefore come in and
    // replace the text above.
    m_alert->open();
}

void MainWindow::applicationWillTerminate()
{
    // Further calls do nothing, so more than one path of quitting may lead here.
    if (m_terminated)
        return;
    m_terminated = true;
    // Saved before the devices are switched off, so that a slow camera or microphone does not hold
    // up the text.
    m_model.save();
    if (m_camera)
        m_camera->setEnabled(false);
    if (m_model.voice())
        m_model.voice()->stop();
}

} // namespace mirovane
