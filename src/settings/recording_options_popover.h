#pragma once

#include "settings/audio_format_controls.h"

#include <QWidget>

class QLabel;
class QSpinBox;

namespace mirovane {

class AudioOnlyRecorder;
class CameraController;
class RecordingOptionsView;

// The studio bar's recording options for the kind it is set to: for video the format block,
// the camera-latency compensation and the movie's sound; for audio only the audio-only format.
// 380 wide, 480 high for video and 360 for audio only; nothing can be changed while `busy`.
// Built afresh each time the bar opens it. Main thread.
class RecordingOptionsPopover : public QWidget {
    Q_OBJECT

public:
    RecordingOptionsPopover(CameraController* camera, AudioOnlyRecorder* audio, bool video, bool busy,
        const QString& microphoneID, AudioFormatControls::CapabilityQuery query, QWidget* parent = nullptr);

    bool video() const { return m_video; }
    QWidget* stack() const { return m_stack; }
    QLabel* heading() const { return m_heading; }
    RecordingOptionsView* formatBlock() const { return m_format; }
    QSpinBox* latencyStepper() const { return m_latency; }
    AudioFormatControls* audioControls() const { return m_audio; }

private:
    const bool m_video;
    QWidget* m_stack = nullptr;
    QLabel* m_heading = nullptr;
    RecordingOptionsView* m_format = nullptr;
    QSpinBox* m_latency = nullptr;
    AudioFormatControls* m_audio = nullptr;
};

} // namespace mirovane
