#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace mirovane {

class AppModel;
class CameraController;

// The camera chip's panel: capture resolution, the two mirror switches of the stage preview and
// the camera's status line. A new resolution while the camera is on restarts its capture once.
// 380 × 270. Main thread.
class CameraOptionsView : public QWidget {
    Q_OBJECT

public:
    CameraOptionsView(AppModel& model, CameraController* camera, QWidget* parent = nullptr);

    QComboBox* qualityPicker() const { return m_quality; }
    QCheckBox* mirrorSwitch() const { return m_mirror; }
    QCheckBox* flipSwitch() const { return m_flip; }
    QLabel* messageText() const { return m_message; }

private:
    void showSettings();
    void showCamera();
    void qualityChanged();

    AppModel& m_model;
    QPointer<CameraController> m_camera;
    bool m_showing = false;
    QComboBox* m_quality = nullptr;
    QCheckBox* m_mirror = nullptr;
    QCheckBox* m_flip = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace mirovane
