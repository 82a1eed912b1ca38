#pragma once

#include "engines/speech_backend_catalog.h"
#include "shell/recording_cluster_state.h"
#include "shell/studio_popover.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QMenu;
class QHBoxLayout;
class QVBoxLayout;

namespace mirovane {

class AppModel;
class AudioOnlyRecorder;
class CameraController;
class Dot;
class FixedText;
class GlassChip;
class GlassIconButton;
class GlassSegmented;
class LargeLevelMeter;
class LevelBars;
class PlainSymbolButton;
class TourAnchors;
class VoiceController;

namespace platform {
class Defaults;
}

// The strip of device, transport, speech and recording controls along one edge of the stage:
// a 52 pt bar for the top and bottom edges, a 60 pt rail for the left and right ones. The window
// makes a new one when the form changes. Main thread.
class StudioBarView : public QWidget {
    Q_OBJECT

public:
    enum class Popover { camera, microphone, recording, speech };
    // Makes a popover's content; the default shows a placeholder.
    using PanelFactory = std::function<QWidget*(Popover, QWidget* parent)>;
    // Shows `path` in the file manager; calls `failed`, perhaps later, when none could.
    using FileShower = std::function<void(const QString& path, std::function<void()> failed)>;

    StudioBarView(AppModel& model, CameraController* camera, VoiceController* voice, AudioOnlyRecorder* audio,
        platform::Defaults& defaults, bool vertical,
        std::vector<SpeechBackendCatalog::Entry> backends = SpeechBackendCatalog::entries(), QWidget* parent = nullptr);
    ~StudioBarView() override;

    bool isVertical() const { return m_vertical; }

    // "video" or "audio", kept in the user defaults; "video" when absent.
    QString recordingMode() const;
    void setRecordingMode(const QString& mode);

    bool popoverShown(Popover which) const;
    void setPopoverShown(Popover which, bool shown);
    bool stoppingVideo() const { return m_stoppingVideo; }

    RecordingClusterState recordingState() const;
    QString cameraName() const;
    QString microphoneName() const;
    // The microphone meter's accessible value: whole decibels cut towards zero, or "Aus".
    static QString meterValue(double decibels, bool monitoring);

    // The microphone switch of both forms.
    void toggleMicrophone();
    // The record button of both forms.
    void performRecordingAction();

    // The menus, filled afresh each time they open.
    void fillCameraMenu(QMenu* menu);
    void fillMicrophoneMenu(QMenu* menu);
    void fillSpeechMenu(QMenu* menu);

    void setPanelFactory(PanelFactory factory) { m_panelFactory = std::move(factory); }
    void setFileShower(FileShower shower) { m_showFile = std::move(shower); }
    // The bar form marks camera, microphone, transport, speech and recording for the tour.
    void registerTourAnchors(TourAnchors& anchors) const;

    // For tests and the tour: the controls by name ("camera", "microphone", "play", "record",
    // "options", "speech", "transport", "recording", "mode", "pause", "folder", "time", ...).
    QWidget* control(const QString& name) const;

Q_SIGNALS:
    void popoverShownChanged(StudioBarView::Popover which, bool shown);

private:
    void buildBar();
    void buildRail();
    QWidget* makeCameraChip();
    QWidget* makeMicrophoneChip();
    QWidget* makeSpeechChip();
    QWidget* makeTransport();
    QWidget* makeRecordingCluster();
    void makeTransportButtons(QWidget* parent);
    void makeRecordingButtons(QWidget* parent);
    PlainSymbolButton* makeMenuButton(const QString& label, double points, void (StudioBarView::*fill)(QMenu*));
    void connectSources();

    void refreshDevices();
    void refreshMeter();
    void refreshTransport();
    void refreshSpeech();
    void refreshRecording();
    void refreshRecordingTime();
    void watchSettings();
    void presentPopover(Popover which);
    QWidget* popoverAnchor(Popover which) const;
    StudioPopover::Edge popoverEdge() const;
    int tierFor(const QString& id) const;

    AppModel& m_model;
    QPointer<CameraController> m_camera;
    QPointer<VoiceController> m_voice;
    QPointer<AudioOnlyRecorder> m_audio;
    platform::Defaults& m_defaults;
    const bool m_vertical;
    std::vector<SpeechBackendCatalog::Entry> m_backends;
    PanelFactory m_panelFactory;
    FileShower m_showFile;
    quint64 m_modeObserver = 0;

    bool m_stoppingVideo = false;
    bool m_shown[4] = { false, false, false, false };
    QPointer<StudioPopover> m_popovers[4];
    bool m_lastCameraBusy = false;
    bool m_lastAudioBusy = false;

    // Controls; those a form lacks stay null.
    QPointer<GlassChip> m_cameraChip;
    QPointer<GlassChip> m_microphoneChip;
    QPointer<GlassChip> m_speechChip;
    QPointer<GlassChip> m_recordingChip;
    QPointer<QWidget> m_transportRow;
    QPointer<PlainSymbolButton> m_cameraSwitch;
    QPointer<FixedText> m_cameraLabel;
    QPointer<PlainSymbolButton> m_microphoneSwitch;
    QPointer<FixedText> m_microphoneLabel;
    QPointer<LargeLevelMeter> m_meter;
    QPointer<LevelBars> m_bars;
    QPointer<GlassIconButton> m_cameraButton;
    QPointer<GlassIconButton> m_microphoneButton;
    QPointer<PlainSymbolButton> m_cameraMenu;
    QPointer<PlainSymbolButton> m_microphoneMenu;
    QPointer<PlainSymbolButton> m_speechSwitch;
    QPointer<PlainSymbolButton> m_speechMenu;
    QPointer<GlassIconButton> m_speechButton;
    QPointer<GlassIconButton> m_back;
    QPointer<GlassIconButton> m_play;
    QPointer<GlassIconButton> m_stop;
    QPointer<GlassIconButton> m_forward;
    QPointer<GlassSegmented> m_modePicker;
    QPointer<GlassIconButton> m_modeToggle;
    QPointer<GlassIconButton> m_record;
    QPointer<QWidget> m_spinner;
    QPointer<GlassIconButton> m_pause;
    QPointer<QWidget> m_statusBlock;
    QPointer<Dot> m_statusDot;
    QPointer<FixedText> m_statusLine;
    QPointer<FixedText> m_statusDetail;
    QPointer<QWidget> m_timeRow;
    QPointer<Dot> m_timeDot;
    QPointer<FixedText> m_timeText;
    QPointer<PlainSymbolButton> m_folder;
    QPointer<PlainSymbolButton> m_options;
};

} // namespace mirovane
