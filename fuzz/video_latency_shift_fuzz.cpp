/*
 * Applies a latency shift to arbitrary movie bytes and checks what must hold either way: a patch
 * that throws leaves the buffer untouched, and one that succeeds keeps its length and leaves child
 * ranges inside it.
 */
#include "capture/video_latency_shift.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace mirovane;

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace

// The first two bytes choose the latency in milliseconds; the rest is a movie atom.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Two bytes give 0 to 65535 ms, handed to the patch as 0 to 65.535 seconds.
    std::uint16_t milliseconds = 0;
    std::memcpy(&milliseconds, data, 2);
    const QByteArray before(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    QByteArray movie = before;
    try {
        VideoLatencyShift::patch(movie, milliseconds / 1000.0);
    } catch (VideoLatencyShift::Failure) {
        if (movie != before)
            broken("a failed patch changed the bytes");
        return 0;
    }
    if (movie.size() != before.size())
        broken("the patch changed the length");
    // The scan begins at offset 8, so no child may start before that; an empty child range is
    // allowed.
    const auto children = VideoLatencyShift::children(movie, { 0, movie.size() }, 8);
    for (const auto& ranges : children) {
        for (const auto& range : ranges) {
            if (range.begin < 8 || range.end > movie.size() || range.begin > range.end)
                broken("child range outside the buffer");
        }
    }
    return 0;
}
