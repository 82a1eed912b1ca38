#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>

namespace mirovane {

// Hands the camera's pictures from the streaming thread to the main thread: the newest picture
// wins, and at most one hand-over waits in the event loop. One view at a time holds it (the
// newest preview); it says how large the pictures should be.
class CameraFrameSource final : public QObject {
    Q_OBJECT

public:
    explicit CameraFrameSource(QObject* parent = nullptr);

    // Any thread. `capturedNs` is the capture time on the steady clock.
    void push(const QImage& frame, qint64 capturedNs);

    // Main thread. The holder is the object the pictures are for; a new one takes over.
    void hold(QObject* holder);
    void release(QObject* holder);
    QObject* holder() const { return m_holder; }

    // The size the holder shows the pictures at; passed on to the camera.
    void setWantedSize(QSize size);
    void setSizeHandler(std::function<void(QSize)> handler) { m_sizeHandler = std::move(handler); }

    // The newest picture and its capture time (main thread).
    const QImage& frame() const { return m_frame; }
    qint64 capturedNs() const { return m_capturedNs; }

Q_SIGNALS:
    void frameArrived(const QImage& frame);
    void holderChanged();

private:
    void deliver();

    QMutex m_mutex;
    QImage m_pending;
    qint64 m_pendingNs = 0;
    bool m_scheduled = false;

    QImage m_frame;
    qint64 m_capturedNs = 0;
    QPointer<QObject> m_holder;
    std::function<void(QSize)> m_sizeHandler;
};

} // namespace mirovane
