#pragma once

#include "app/glass_ui_state.h"
#include "app/studio_edge.h"

#include <QObject>
#include <QPointer>
#include <QRect>

namespace mirovane {

class AppModel;
class AudioOnlyRecorder;
class CameraController;
class SnapshotTransition;
class StudioBarView;
class TourAnchors;
class VoiceController;

namespace platform {
class Defaults;
}

// Keeps the studio bar in the form the UI state's edge asks for: a bar along the top or bottom,
// a rail along the left or right. A change between the two forms makes a new bar; the window
// tells it where to stand. Unless motion is reduced, a change of edge moves the bar to its new
// place, or lets the old form leave towards its edge and the new one come in from its own.
class StudioBarHost : public QObject {
    Q_OBJECT

public:
    StudioBarHost(QWidget* stage, AppModel& model, GlassUIState& ui, platform::Defaults& defaults);

    void setControllers(CameraController* camera, VoiceController* voice, AudioOnlyRecorder* audio);
    void setTourAnchors(TourAnchors* anchors) { m_anchors = anchors; }
    StudioBarView* bar() const { return m_bar; }
    // The change of form playing now, if one is.
    SnapshotTransition* transition() const;
    static constexpr int motionMs = 280;

    // Where the bar stands in either form; the one of the current form is used.
    void setFrames(const QRect& bar, const QRect& rail);

Q_SIGNALS:
    // A new bar exists, after a change of form.
    void rebuilt();

private:
    void rebuild();
    void place();
    void changeEdge();
    QRect frame() const;

    QPointer<QWidget> m_stage;
    AppModel& m_model;
    GlassUIState& m_ui;
    platform::Defaults& m_defaults;
    QPointer<CameraController> m_camera;
    QPointer<VoiceController> m_voice;
    QPointer<AudioOnlyRecorder> m_audio;
    QPointer<TourAnchors> m_anchors;
    QPointer<StudioBarView> m_bar;
    QRect m_barFrame;
    QRect m_railFrame;
    StudioEdge m_edge = StudioEdge::bottom;
    QRect m_placed;
    QPointer<SnapshotTransition> m_transition;
};

} // namespace mirovane
