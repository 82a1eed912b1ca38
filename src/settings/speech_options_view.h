#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace mirovane {

class AppModel;
class SettingSlider;
class VoiceController;

// Sets up speech following: recognizer and latency tier, language, how the text follows the
// voice, voice-paced scrolling, the spoken words and the sensitivity. Shown alike in the studio
// bar's speech popover and the inspector's "Sprache" tab, 360 × 560. Every control writes into
// the library's settings; the main window, not this panel, reconfigures the voice controller.
// The one call into it switches the monitor on for voice-paced scrolling. Main thread.
class SpeechOptionsView : public QWidget {
    Q_OBJECT

public:
    SpeechOptionsView(AppModel& model, VoiceController* voice, QWidget* parent = nullptr);

    // "Neutral", "3 Wörter später", "2 Wörter früher".
    static QString leadText(int leadWords);
    // A lead slider value as the settings keep it: whole, halves away from zero, within −8…8.
    static int leadWords(double sliderValue);
    // The last `count` characters of a transcript, counted as grapheme clusters.
    static QString transcriptTail(const QString& transcript, int count = 100);
    // Whether the English-only warning shows for an entry's languages and the chosen locale.
    static bool englishOnlyWarning(const QString& languages, const QString& locale);

    QLabel* statusText() const { return m_status; }
    QComboBox* backendPicker() const { return m_backend; }
    QWidget* tierRow() const { return m_tierRow; }
    QComboBox* tierPicker() const { return m_tier; }
    QLabel* noteText() const { return m_note; }
    QLabel* warningText() const { return m_warning; }
    QComboBox* localePicker() const { return m_locale; }
    QLabel* leadLabel() const { return m_leadText; }
    QSlider* leadSlider() const { return m_lead; }
    SettingSlider* scrollStartSlider() const { return m_scrollStart; }
    QSlider* smoothingSlider() const { return m_smoothing; }
    QLabel* smoothingText() const { return m_smoothingText; }
    QCheckBox* voicePacedSwitch() const { return m_voicePaced; }
    QLineEdit* startWordField() const { return m_startWord; }
    QCheckBox* recordingWordsSwitch() const { return m_recordingWords; }
    QLineEdit* recordStartField() const { return m_recordStart; }
    QLineEdit* recordStopField() const { return m_recordStop; }
    SettingSlider* sensitivitySlider() const { return m_sensitivity; }
    QWidget* localModelHint() const { return m_localHint; }
    QWidget* trackingHint() const { return m_trackingHint; }
    QLabel* transcriptText() const { return m_transcript; }

    // Writes a lead slider value through the slider's binding.
    void setLeadFromSlider(double value);

private:
    void build();
    void showSettings();
    void showVoice();
    void setVoicePaced(bool on);

    AppModel& m_model;
    QPointer<VoiceController> m_voice;
    bool m_showing = false;

    QLabel* m_statusIcon = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_backend = nullptr;
    QWidget* m_entryBlock = nullptr;
    QWidget* m_tierRow = nullptr;
    QComboBox* m_tier = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_warning = nullptr;
    QComboBox* m_locale = nullptr;
    QLabel* m_leadText = nullptr;
    QSlider* m_lead = nullptr;
    SettingSlider* m_scrollStart = nullptr;
    QSlider* m_smoothing = nullptr;
    QLabel* m_smoothingText = nullptr;
    QCheckBox* m_voicePaced = nullptr;
    QLineEdit* m_startWord = nullptr;
    QCheckBox* m_recordingWords = nullptr;
    QLineEdit* m_recordStart = nullptr;
    QLineEdit* m_recordStop = nullptr;
    SettingSlider* m_sensitivity = nullptr;
    QWidget* m_localHint = nullptr;
    QWidget* m_trackingHint = nullptr;
    QLabel* m_transcript = nullptr;
    QString m_shownTiersFor;
    bool m_shownTracking = false;
};

} // namespace mirovane
