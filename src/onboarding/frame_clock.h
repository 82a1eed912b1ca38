#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace mirovane {

// Ticks at 120 Hz by re-arming a precise single-shot timer to absolute deadlines k/120 s, and
// reports the measured time since start: animations step by that, never by tick counts.
class FrameClock : public QObject {
    Q_OBJECT

public:
    explicit FrameClock(QObject* parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_running; }
    double elapsed() const;

Q_SIGNALS:
    void tick(double seconds);

private:
    void arm();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_frame = 0;
    bool m_running = false;
};

} // namespace mirovane
