/*
 * Owns the studio bar on the stage and decides when it is placed, moved or built anew. Changes of
 * edge, frames or controllers end in place(), which hands over to changeEdge() when the UI state's
 * edge differs from m_edge. m_placed records the geometry the bar has or is heading for, so
 * repeated calls do not disturb an animation under way. A change within one form slides the same
 * widget; a change between bar and rail rebuilds it and plays a SnapshotTransition from a picture
 * of the old one.
 */
#include "shell/studio_bar_host.h"

#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "settings/option_panels.h"
#include "shell/glass/glass_environment.h"
#include "shell/main_window_geometry.h"
#include "shell/snapshot_transition.h"
#include "shell/studio_bar_view.h"
#include "shell/tour_anchors.h"
#include "speech/voice_controller.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QWidget>

namespace mirovane {

namespace {
bool railEdge(StudioEdge edge)
{
    return edge == StudioEdge::left || edge == StudioEdge::right;
}

// Where a form comes from or goes to: just past its own edge.
QPointF away(StudioEdge edge)
{
    const double rail = MainWindowGeometry::railWidth + 28;
    const double bar = MainWindowGeometry::barHeight + 28;
    switch (edge) {
    case StudioEdge::left:
        return { -rail, 0 };
    case StudioEdge::right:
        return { rail, 0 };
    case StudioEdge::top:
        return { 0, -bar };
    case StudioEdge::bottom:
        break;
    }
    return { 0, bar };
}
} // namespace

StudioBarHost::StudioBarHost(QWidget* stage, AppModel& model, GlassUIState& ui, platform::Defaults& defaults)
    : QObject(stage)
    , m_stage(stage)
    , m_model(model)
    , m_ui(ui)
    , m_defaults(defaults)
{
    connect(&m_ui, &GlassUIState::studioEdgeChanged, this, [this] {
        if (!m_bar)
            rebuild();
        place();
    });
}

SnapshotTransition* StudioBarHost::transition() const
{
    return m_transition;
}

void StudioBarHost::setControllers(CameraController* camera, VoiceController* voice, AudioOnlyRecorder* audio)
{
    m_camera = camera;
    m_voice = voice;
    m_audio = audio;
    rebuild();
    place();
}

void StudioBarHost::setFrames(const QRect& bar, const QRect& rail)
{
    m_barFrame = bar;
    m_railFrame = rail;
    place();
}

void StudioBarHost::rebuild()
{
    // The old bar is deleted at once, which also clears the QPointer. Resetting m_placed makes the
    // next place() set the geometry even if the frame is the same.
    delete m_bar.data();
    m_edge = m_ui.studioEdge();
    m_placed = QRect();
    if (!m_stage)
        return;
    m_bar = new StudioBarView(m_model, m_camera, m_voice, m_audio, m_defaults, railEdge(m_ui.studioEdge()),
        SpeechBackendCatalog::entries(), m_stage);
    m_bar->setPanelFactory([this, bar = m_bar](StudioBarView::Popover which, QWidget* parent) {
        const RecordingClusterState state = bar->recordingState();
        return makeStudioPanel(which, m_model, m_camera, m_voice, m_audio, state.video, state.busy, parent);
    });
    // Anchors are registered just here, so setTourAnchors() has to come before the rebuild that
    // should use them.
    if (m_anchors)
        m_bar->registerTourAnchors(*m_anchors);
    m_bar->show();
    Q_EMIT rebuilt();
}

QRect StudioBarHost::frame() const
{
    return m_bar->isVertical() ? m_railFrame : m_barFrame;
}

// The window places the bar after each change; the first placement after a change of edge is
// where the bar leaves its old place.
void StudioBarHost::place()
{
    if (!m_bar)
        return;
    if (m_ui.studioEdge() != m_edge) {
        changeEdge();
        return;
    }
    // A move or change of form under way already heads for this place.
    if (frame() == m_placed)
        return;
    if (m_transition)
        m_transition->finish();
    // Deleting the animation stops it; otherwise its next tick would pull the bar away from the
    // geometry set below.
    delete m_bar->findChild<QPropertyAnimation*>(QStringLiteral("move"), Qt::FindDirectChildrenOnly);
    m_placed = frame();
    m_bar->setGeometry(m_placed);
}

void StudioBarHost::changeEdge()
{
    if (m_transition)
        m_transition->finish();
    delete m_bar->findChild<QPropertyAnimation*>(QStringLiteral("move"), Qt::FindDirectChildrenOnly);
    // Kept aside because m_edge is overwritten next, and the leaving picture still needs its old
    // direction.
    const StudioEdge from = m_edge;
    m_edge = m_ui.studioEdge();
    const bool animated
        = m_stage && m_stage->isVisible() && m_bar->isVisible() && !GlassEnvironment::reduceMotion(m_stage);
    const QRect before = m_bar->geometry();
    // isVertical() still tells the old form here, as the bar has not been rebuilt.
    if (m_bar->isVertical() == railEdge(m_edge)) {
        // The same form at the opposite edge: the bar itself travels there.
        const QRect target = frame();
        // The target is noted before the slide starts, so a place() during it finds frame() ==
        // m_placed and lets it run.
        m_placed = target;
        // The animation changes the position alone, so bars of different size, or without a size
        // yet, jump to the target.
        if (!animated || before.size() != target.size() || before.isEmpty()) {
            m_bar->setGeometry(target);
            return;
        }
        auto* move = new QPropertyAnimation(m_bar, "pos", m_bar);
        move->setObjectName(QStringLiteral("move"));
        move->setDuration(motionMs);
        move->setEasingCurve(QEasingCurve::OutCubic);
        move->setStartValue(before.topLeft());
        move->setEndValue(target.topLeft());
        move->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // The picture has to be taken before rebuild(), which deletes the widget it shows.
    const QImage leaving = animated && !before.isEmpty() ? SnapshotTransition::picture(m_bar) : QImage();
    rebuild();
    m_placed = frame();
    m_bar->setGeometry(m_placed);
    if (!animated)
        return;
    auto* transition = new SnapshotTransition(m_stage, motionMs);
    transition->stackUnder(m_bar);
    if (!leaving.isNull())
        transition->addLayer(leaving, before, transition::shown(), transition::hiddenMoved(away(from)));
    transition->addLayer(m_bar, m_bar->geometry(), transition::hiddenMoved(away(m_edge)), transition::shown());
    // It takes input again once it stands in its place.
    transition->holdBack(m_bar);
    // Kept so that a later placement or change of edge can finish this one first.
    m_transition = transition;
    transition->start();
}

} // namespace mirovane
