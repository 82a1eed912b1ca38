#pragma once

#include "settings/audio_format_controls.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

namespace mirovane {

class AppModel;
class AudioOnlyRecorder;
class CameraController;
class LargeLevelMeter;
class SettingSlider;
class VoiceController;

// The studio bar's sound panel: the live microphone level with a verdict, the audio-format
// controls of recordings, and the speech threshold. It neither starts nor stops the monitor; the
// main window pushes the sensitivity into the voice controller. 420 × 640. Main thread.
class MicrophoneOptionsView : public QWidget {
    Q_OBJECT

public:
    MicrophoneOptionsView(AppModel& model, VoiceController* voice, CameraController* camera, AudioOnlyRecorder* audio,
        AudioFormatControls::CapabilityQuery query, QWidget* parent = nullptr);

    struct Verdict {
        QString text;
        QColor colour;
        bool operator==(const Verdict&) const = default;
    };

    // The speech gate in whole dBFS: (1 − sensitivity) × 35 − 65, halves away from zero.
    static int threshold(double sensitivity);
    // The judgement of the held peak; the first matching row wins, a peak that is no number is
    // "zu leise".
    static Verdict verdict(bool monitoring, bool clipping, double peakHold);
    // The large readout: the held peak as a whole number, "–" with the monitor off.
    static QString readout(bool monitoring, double peakHold);

    // Shows one level publication: readout, verdict and meter only.
    void showLevels(bool monitoring, double peak, double peakHold, bool clipping);

    // The readout as shown, without its unit.
    QString readoutText() const { return m_shownReadout; }
    QLabel* readoutLabel() const { return m_readout; }
    QLabel* verdictText() const { return m_verdict; }
    QLabel* thresholdText() const { return m_threshold; }
    QLabel* statusText() const { return m_status; }
    LargeLevelMeter* meter() const { return m_meter; }
    SettingSlider* sensitivitySlider() const { return m_sensitivity; }
    AudioFormatControls* formatControls() const { return m_format; }

private:
    void showSettings();
    void showVoice();

    AppModel& m_model;
    QPointer<VoiceController> m_voice;
    QLabel* m_readout = nullptr;
    QLabel* m_verdict = nullptr;
    LargeLevelMeter* m_meter = nullptr;
    AudioFormatControls* m_format = nullptr;
    SettingSlider* m_sensitivity = nullptr;
    QLabel* m_threshold = nullptr;
    QLabel* m_status = nullptr;
    Verdict m_shownVerdict;
    QString m_shownReadout;
};

} // namespace mirovane
