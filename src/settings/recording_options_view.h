#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QToolButton;

namespace mirovane {

class CameraController;
struct RecordingSettings;

// The video format block of the recording options: codec, automatic or fixed bitrate and the
// keyframe interval, written into the camera controller's recording settings, which stores them
// at once. A fold-out group, open when made, disabled while a video recording is busy. Main thread.
class RecordingOptionsView : public QWidget {
    Q_OBJECT

public:
    explicit RecordingOptionsView(CameraController* camera, QWidget* parent = nullptr);

    // A typed bitrate in Mbit/s: German ("12,5") or with a point ("12.5"); none when unreadable.
    static std::optional<double> parseMegabits(const QString& text);
    // The value the settings keep for a typed one: limited to 1…500, 20 when not finite, whole
    // bits per second.
    static double normalisedMegabits(double megabits);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    QToolButton* disclosure() const { return m_disclosure; }
    QComboBox* codecPicker() const { return m_codec; }
    QCheckBox* automaticSwitch() const { return m_automatic; }
    QWidget* bitrateRow() const { return m_bitrateRow; }
    QLineEdit* bitrateField() const { return m_bitrateField; }
    QSlider* bitrateSlider() const { return m_bitrateSlider; }
    QWidget* bitrateHint() const { return m_bitrateHint; }
    QComboBox* keyframePicker() const { return m_keyframe; }
    QWidget* keyframeRow() const { return m_keyframeRow; }
    // The boxes of the hints shown only for some codecs.
    QWidget* proResHint() const { return m_proResHint; }
    QWidget* proRes4444Hint() const { return m_proRes4444Hint; }

private:
    void showSettings();
    void submitBitrate();
    // Writes the user's change into the camera's settings; nothing while a value is being shown.
    void changeSettings(const std::function<void(RecordingSettings&)>& change);

    QPointer<CameraController> m_camera;
    bool m_expanded = true;
    bool m_showing = false;
    QString m_shownBitrate; // the field's text as last shown from the settings
    QToolButton* m_disclosure = nullptr;
    QWidget* m_content = nullptr;
    QComboBox* m_codec = nullptr;
    QCheckBox* m_automatic = nullptr;
    QWidget* m_bitrateRow = nullptr;
    QLineEdit* m_bitrateField = nullptr;
    QSlider* m_bitrateSlider = nullptr;
    QWidget* m_bitrateHint = nullptr;
    QWidget* m_keyframeRow = nullptr;
    QComboBox* m_keyframe = nullptr;
    QWidget* m_proResHint = nullptr;
    QWidget* m_proRes4444Hint = nullptr;
};

} // namespace mirovane
