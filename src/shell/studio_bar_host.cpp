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

void StudioBarHost::setFrames(const QRect& bar, const QRect& rail)
{
    m_barFrame = bar;
    m_railFrame = rail;
    place();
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
    Q_EMIT rebuilt();
}

void StudioBarHost::place()
{
    if (m_bar)
        m_bar->setGeometry(m_bar->isVertical() ? m_railFrame : m_barFrame);
}

} // namespace mirovane
