#pragma once

#include "prompter/filled_picture.h"

#include <QImage>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace mirovane {

class AppModel;
class AudioOnlyRecorder;
class CameraController;

// What lies behind the stage's text: the reading layout's background colour, a still stage
// image or the camera picture with a darkening layer, the recording frame and the chip that
// says the recording is paused. It never takes input. Main thread.
class StageBackground final : public QWidget {
    Q_OBJECT

public:
    explicit StageBackground(AppModel& model, QWidget* parent = nullptr);

    void setCamera(CameraController* camera);
    void setAudioRecorder(AudioOnlyRecorder* recorder);
    // The newest picture of the camera, shown while the camera is on and no stage image is set.
    void setCameraFrame(const QImage& frame);
    // Darkens the picture behind the text (the UI state's prompter switch).
    void setDim(bool dim);
    void setStageImage(const QImage& image);
    // Keeps the recording frame steady instead of pulsing.
    void setReduceMotion(bool reduce);

    bool recordingFrameShown() const;
    bool paused() const;
    // The frame's opacity now: steady while paused or with reduced motion, else pulsing.
    double recordingFrameOpacity() const;
    double darkeningOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshRecording();

    AppModel& model_;
    QPointer<CameraController> camera_;
    QPointer<AudioOnlyRecorder> audio_;
    QImage cameraFrame_;
    QImage stageImage_;
    FilledPicture picture_;
    bool dim_ = false;
    bool reduceMotion_ = false;
    QVariantAnimation darkening_;
    QVariantAnimation pulse_;
};

} // namespace mirovane
