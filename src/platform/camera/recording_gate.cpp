/*
 * Maps the running time of captured buffers to movie time. The start and the pauses are snapped to
 * the picture's frame grid, and pass() subtracts the start and the cuts already behind a buffer
 * from its timestamp. pause() opens an entry in the cut list and resume() closes it, so the two
 * work in turn under one mutex with pass().
 */
#include "platform/camera/recording_gate.h"

#include <QMutexLocker>
#include <algorithm>
#include <limits>

namespace mirovane::platform {

namespace {

// C++ division truncates towards zero, so negative values need their own branch: 7 / 3 gives 3, -7
// / 3 gives -2. `b` must be positive.
qint64 ceilDiv(qint64 a, qint64 b)
{
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

} // namespace

RecordingGate::RecordingGate(qint64 earliestNs, qint64 gridNs, qint64 frameNs)
    : m_frame(std::max<qint64>(frameNs, 1))
    , m_gridOrigin(gridNs)
    , m_start(aligned(earliestNs)) // m_frame and m_gridOrigin come first
{
}

// The first frame time on the grid at or after `ns`.
qint64 RecordingGate::aligned(qint64 ns) const
{
    return m_gridOrigin + ceilDiv(ns - m_gridOrigin, m_frame) * m_frame;
}

void RecordingGate::pause(qint64 atNs)
{
    QMutexLocker lock(&m_mutex);
    if (m_paused)
        return;
    m_paused = true;
    m_cuts.append({ std::max(aligned(atNs), m_start), std::numeric_limits<qint64>::max() });
}

void RecordingGate::resume(qint64 atNs)
{
    QMutexLocker lock(&m_mutex);
    if (!m_paused)
        return;
    m_paused = false;
    Cut& cut = m_cuts.last();
    // A pause and resume within the same frame make an empty cut, which removes nothing.
    cut.to = std::max(aligned(atNs), cut.from);
}

bool RecordingGate::paused() const
{
    QMutexLocker lock(&m_mutex);
    return m_paused;
}

std::optional<qint64> RecordingGate::pass(Stream stream, qint64 ptsNs, qint64 durationNs, bool* first)
{
    if (first)
        *first = false;
    QMutexLocker lock(&m_mutex);
    // Pictures within half a frame of a boundary count as on it.
    const qint64 slack = stream == Stream::video ? m_frame / 2 : 0;
    if (ptsNs + slack < m_start)
        return std::nullopt;
    // With a start at 1000 and a cut from 2000 to 2500, a buffer at 3000 comes out at 3000 - 1000
    // - 500 = 1500.
    qint64 removed = m_start;
    for (const Cut& cut : m_cuts) {
        if (ptsNs + slack < cut.from)
            break;
        if (ptsNs + slack < cut.to)
            return std::nullopt;
        removed += cut.to - cut.from;
    }
    // A picture let in slightly before the start would otherwise get a negative time.
    const qint64 out = std::max<qint64>(0, ptsNs - removed);
    if (stream == Stream::video) {
        if (!m_started && first)
            *first = true;
        m_started = true;
        m_written = std::max(m_written, out + std::max<qint64>(durationNs, 0));
    }
    return out;
}

double RecordingGate::writtenSeconds() const
{
    QMutexLocker lock(&m_mutex);
    return double(m_written) / 1e9;
}

} // namespace mirovane::platform
