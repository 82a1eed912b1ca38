/*
 * Sends ticks at up to 120 per second by re-arming a single-shot timer for frame boundaries
 * counted from start().
 */
#include "onboarding/frame_clock.h"

namespace mirovane {

namespace {
constexpr qint64 kFrameNs = 1'000'000'000 / 120;
}

FrameClock::FrameClock(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_running)
            return;
        const qint64 now = m_clock.nsecsElapsed();
        // Aims at the next boundary after now, so missed frames are dropped: at 20 ms two have
        // passed, and frame 3 is due at 25 ms.
        m_frame = now / kFrameNs + 1;
        // Armed before the signal, so that a slot calling stop() has the last word.
        arm();
        Q_EMIT tick(double(now) / 1e9);
    });
}

void FrameClock::start()
{
    m_clock.start();
    m_frame = 1;
    m_running = true;
    arm();
}

void FrameClock::stop()
{
    m_running = false;
    m_timer.stop();
}

double FrameClock::elapsed() const
{
    return m_running ? double(m_clock.nsecsElapsed()) / 1e9 : 0;
}

void FrameClock::arm()
{
    // Measured against the start, so rounding to whole milliseconds does not add up from frame to
    // frame.
    const qint64 waitNs = m_frame * kFrameNs - m_clock.nsecsElapsed();
    m_timer.start(int(std::max<qint64>(0, (waitNs + 500'000) / 1'000'000)));
}

} // namespace mirovane
