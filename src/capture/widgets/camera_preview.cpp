/*
 * Passes camera frames on to the stage and tells the frame source how many pixels the stage needs.
 * Both directions work only while this preview holds the source, and both pointers clear
 * themselves if their object is destroyed first.
 */
#include "capture/widgets/camera_preview.h"

#include "capture/camera_frame_source.h"
#include "prompter/widgets/stage_background.h"

#include <QEvent>

namespace mirovane {

CameraPreview::CameraPreview(CameraFrameSource& frames, StageBackground& stage)
    : QObject(&stage)
    , m_frames(&frames)
    , m_stage(&stage)
{
    frames.hold(this);
    connect(&frames, &CameraFrameSource::frameArrived, this, [this](const QImage& frame) {
        if (m_frames && m_frames->holder() == this && m_stage)
            m_stage->setCameraFrame(frame);
    });
    // When the holder changes to this preview, the size last asked for may belong to another one.
    connect(&frames, &CameraFrameSource::holderChanged, this, [this] {
        if (m_frames && m_frames->holder() == this)
            askForSize();
    });
    stage.installEventFilter(this);
    askForSize();
}

CameraPreview::~CameraPreview()
{
    // A newer preview that took the frames over keeps them.
    if (m_frames)
        m_frames->release(this);
}

bool CameraPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stage && event->type() == QEvent::Resize)
        askForSize();
    return QObject::eventFilter(watched, event);
}

void CameraPreview::askForSize()
{
    if (!m_frames || !m_stage || m_frames->holder() != this)
        return;
    // The size is in device pixels: a stage of 800 by 450 at ratio 1.5 asks for 1200 by 675.
    const qreal ratio = m_stage->devicePixelRatioF();
    m_frames->setWantedSize(QSize(qRound(m_stage->width() * ratio), qRound(m_stage->height() * ratio)));
}

} // namespace mirovane
