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
class StudioBarView;
class TourAnchors;
class VoiceController;

namespace platform {
class Defaults;
}

// Keeps the studio bar in the form the UI state's edge asks for: a bar along the top or bottom,
// a rail along the left or right. A change between the two forms makes a new bar; the window
// tells it where to stand.
class StudioBarHost : public QObject {
    Q_OBJECT

public:
    StudioBarHost(QWidget* stage, AppModel& model, GlassUIState& ui, platform::Defaults& defaults);

    void setControllers(CameraController* camera, VoiceController* voice, AudioOnlyRecorder* audio);
    void setTourAnchors(TourAnchors* anchors) { m_anchors = anchors; }
    StudioBarView* bar() const { return m_bar; }

    // Where the bar stands in either form; the one of the current form is used.
    void setFrames(const QRect& bar, const QRect& rail);

Q_SIGNALS:
    // A new bar exists, after a change of form.
    void rebuilt();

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
    QRect m_barFrame;
    QRect m_railFrame;
};

} // namespace mirovane
