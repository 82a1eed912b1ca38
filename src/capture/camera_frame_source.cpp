/*
 * Keeps one pending slot under a mutex: push() overwrites it, and a queued deliver() empties it on
 * the thread this object lives on, then emits frameArrived with the lock released.
 */
#include "capture/camera_frame_source.h"

#include <QMutexLocker>

namespace mirovane {

CameraFrameSource::CameraFrameSource(QObject* parent)
    : QObject(parent)
{
}

void CameraFrameSource::push(const QImage& frame, qint64 capturedNs)
{
    {
        QMutexLocker lock(&m_mutex);
        m_pending = frame;
        m_pendingNs = capturedNs;
        // A delivery is already queued and will take the picture just stored, so a slow main
        // thread skips pictures instead of piling up events.
        if (m_scheduled)
            return;
        m_scheduled = true;
    }
    QMetaObject::invokeMethod(this, &CameraFrameSource::deliver, Qt::QueuedConnection);
}

void CameraFrameSource::deliver()
{
    {
        QMutexLocker lock(&m_mutex);
        m_frame = std::exchange(m_pending, QImage());
        m_capturedNs = m_pendingNs;
        m_scheduled = false;
    }
    if (!m_frame.isNull())
        Q_EMIT frameArrived(m_frame);
}

void CameraFrameSource::hold(QObject* holder)
{
    if (m_holder == holder)
        return;
    m_holder = holder;
    Q_EMIT holderChanged();
}

void CameraFrameSource::release(QObject* holder)
{
    if (m_holder != holder)
        return;
    m_holder = nullptr;
    Q_EMIT holderChanged();
}

void CameraFrameSource::setWantedSize(QSize size)
{
    if (m_sizeHandler && !size.isEmpty())
        m_sizeHandler(size);
}

} // namespace mirovane
