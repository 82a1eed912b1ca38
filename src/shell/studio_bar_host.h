#pragma once

#include "app/studio_edge.h"
#include "app/glass_ui_state.h"

#include <QObject>
#include <QPointer>
#include <QRect>

namespace mirovane {

class AppModel;
class AudioOnlyRecorder;
class CameraController;
class StudioBarView;
class TourAnchors;
class VoiceController;

namespace platform {
class Defaults;
}

// Keeps a studio bar over the stage at the edge the UI state names: a bar along the top or
// bottom, a rail along the left or right, inset 14 from the window's edges. A change of edge
// between the two forms makes a new bar.
class StudioBarHost : public QObject {
    Q_OBJECT

public:
    StudioBarHost(QWidget* stage, AppModel& model, GlassUIState& ui, platform::Defaults& defaults);

    void setControllers(CameraController* camera, VoiceController* voice, AudioOnlyRecorder* audio);
    void setTourAnchors(TourAnchors* anchors) { m_anchors = anchors; }
    StudioBarView* bar() const { return m_bar; }

    // The bar's frame inside a stage of `size`.
    static QRect frameFor(StudioEdge edge, const QSize& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void place();

    QPointer<QWidget> m_stage;
    AppModel& m_model;
    GlassUIState& m_ui;
    platform::Defaults& m_defaults;
    QPointer<CameraController> m_camera;
    QPointer<VoiceController> m_voice;
    QPointer<AudioOnlyRecorder> m_audio;
    QPointer<TourAnchors> m_anchors;
    QPointer<StudioBarView> m_bar;
};

} // namespace mirovane
