#pragma once

#include <QList>
#include <QMutex>
#include <QtGlobal>
#include <optional>

namespace mirovane::platform {

// Decides which captured buffers go into a recording and gives them the recording's own
// timestamps: writing starts on the picture's frame grid, paused spans are cut out, and the
// movie's clock runs on from zero without gaps. Times are the pipeline's running time in
// nanoseconds. Called from the streaming threads and the camera queue alike.
class RecordingGate {
public:
    enum class Stream { video, audio };

    // Writing starts at the first frame at or after `earliestNs` on the grid of frames `frameNs`
    // apart that runs through `gridNs` (a frame seen before).
    RecordingGate(qint64 earliestNs, qint64 gridNs, qint64 frameNs);

    // The buffer's timestamp in the movie, or nothing to leave it out. `first` tells that this
    // is the first picture written.
    std::optional<qint64> pass(Stream stream, qint64 ptsNs, qint64 durationNs, bool* first = nullptr);

    // Cuts the time from `atNs` (the pause) to the later `atNs` (the resume) out of the movie.
    void pause(qint64 atNs);
    void resume(qint64 atNs);
    bool paused() const;

    qint64 startNs() const { return m_start; }
    // The length of the picture written so far.
    double writtenSeconds() const;

private:
    struct Cut {
        qint64 from;
        qint64 to; // open-ended while paused
    };

    qint64 aligned(qint64 ns) const;

    const qint64 m_frame;
    const qint64 m_gridOrigin;
    const qint64 m_start;
    mutable QMutex m_mutex;
    QList<Cut> m_cuts;
    bool m_paused = false;
    bool m_started = false;
    qint64 m_written = 0;
};

} // namespace mirovane::platform
