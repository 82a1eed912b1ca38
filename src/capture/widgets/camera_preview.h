#pragma once

#include <QObject>
#include <QPointer>

namespace mirovane {

class CameraFrameSource;
class StageBackground;

// Shows the camera's pictures behind the stage's text. It holds the camera's one frame source
// while it is the newest preview, and asks for pictures just large enough to fill the stage.
// The stage mirrors the picture for the presenter; the pictures themselves never are. Main thread.
class CameraPreview final : public QObject {
    Q_OBJECT

public:
    CameraPreview(CameraFrameSource& frames, StageBackground& stage);
    ~CameraPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void askForSize();

    QPointer<CameraFrameSource> m_frames;
    QPointer<StageBackground> m_stage;
};

} // namespace mirovane
