#include "shell/studio_bar_host.h"

#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "settings/option_panels.h"
#include "shell/studio_bar_view.h"
#include "shell/tour_anchors.h"
#include "speech/voice_controller.h"

#include <QEvent>
#include <QWidget>

namespace mirovane {

namespace {
constexpr int kInset = 14;

bool railEdge(StudioEdge edge)
{
    return edge == StudioEdge::left || edge == StudioEdge::right;
}
} // namespace

StudioBarHost::StudioBarHost(QWidget* stage, AppModel& model, GlassUIState& ui, platform::Defaults& defaults)
    : QObject(stage)
    , m_stage(stage)
    , m_model(model)
    , m_ui(ui)
    , m_defaults(defaults)
{
    stage->installEventFilter(this);
    connect(&m_ui, &GlassUIState::studioEdgeChanged, this, [this] {
        if (!m_bar || m_bar->isVertical() != railEdge(m_ui.studioEdge()))
            rebuild();
        place();
    });
}

void StudioBarHost::setControllers(CameraController* camera, VoiceController* voice, AudioOnlyRecorder* audio)
{
    m_camera = camera;
    m_voice = voice;
    m_audio = audio;
    rebuild();
    place();
}

QRect StudioBarHost::frameFor(StudioEdge edge, const QSize& size)
{
    switch (edge) {
    case StudioEdge::bottom:
        return QRect(kInset, size.height() - kInset - 52, size.width() - 2 * kInset, 52);
    case StudioEdge::top:
        return QRect(kInset, kInset, size.width() - 2 * kInset, 52);
    case StudioEdge::left:
        return QRect(kInset, kInset, 60, size.height() - 2 * kInset);
    case StudioEdge::right:
        return QRect(size.width() - kInset - 60, kInset, 60, size.height() - 2 * kInset);
    }
    return {};
}

bool StudioBarHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stage && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void StudioBarHost::rebuild()
{
    delete m_bar.data();
    if (!m_stage)
        return;
    m_bar = new StudioBarView(m_model, m_camera, m_voice, m_audio, m_defaults, railEdge(m_ui.studioEdge()),
        SpeechBackendCatalog::entries(), m_stage);
    m_bar->setPanelFactory([this, bar = m_bar](StudioBarView::Popover which, QWidget* parent) {
        const RecordingClusterState state = bar->recordingState();
        return makeStudioPanel(which, m_model, m_camera, m_voice, m_audio, state.video, state.busy, parent);
    });
    if (m_anchors)
        m_bar->registerTourAnchors(*m_anchors);
    m_bar->show();
    m_bar->raise();
}

void StudioBarHost::place()
{
    if (m_bar && m_stage)
        m_bar->setGeometry(frameFor(m_ui.studioEdge(), m_stage->size()));
}

} // namespace mirovane
