/*
 * Checks the gate that decides, by timestamp, which video and audio buffers enter a recording and
 * at what time. Start, pause and resume requests move to the next point of the frame grid, and
 * passed buffers get a time counted from the start minus the pauses. A buffer outside the
 * recording yields nullopt.
 */
#include "platform/camera/recording_gate.h"

#include <gtest/gtest.h>

namespace mirovane::platform {
namespace {

using Stream = RecordingGate::Stream;
constexpr qint64 kMs = 1'000'000;
constexpr qint64 kFrame = 40 * kMs; // 25 fps keeps the numbers whole

TEST(RecordingGateTest, StartsOnTheFrameGridAndCutsPauses)
{
    // Frames at 10, 50, 90, … ms; writing may start at 100 ms: the frame at 130 ms opens it.
    RecordingGate gate(100 * kMs, 10 * kMs, kFrame);
    EXPECT_EQ(gate.startNs(), 130 * kMs);
    bool first = false;
    EXPECT_EQ(gate.pass(Stream::video, 90 * kMs, kFrame, &first), std::nullopt);
    EXPECT_EQ(gate.pass(Stream::audio, 120 * kMs, 10 * kMs), std::nullopt);
    EXPECT_EQ(gate.pass(Stream::audio, 130 * kMs, 10 * kMs), 0);
    // Real timestamps jitter: 131 ms isn't snapped to the grid but keeps its 1 ms offset.
    EXPECT_EQ(gate.pass(Stream::video, 131 * kMs, kFrame, &first), 1 * kMs);
    EXPECT_TRUE(first);
    EXPECT_EQ(gate.pass(Stream::video, 170 * kMs, kFrame, &first), 40 * kMs);
    EXPECT_FALSE(first);

    gate.pause(200 * kMs); // from the frame at 210 ms
    EXPECT_TRUE(gate.paused());
    EXPECT_EQ(gate.pass(Stream::video, 210 * kMs, kFrame), std::nullopt);
    EXPECT_EQ(gate.pass(Stream::audio, 215 * kMs, 10 * kMs), std::nullopt);
    gate.resume(300 * kMs); // to the frame at 330 ms
    // Resume was already called, but 290 ms lies before the cut's end at 330 ms. The cut is 330 −
    // 210 = 120 ms, so the next frame lands at 330 − 130 − 120 = 80 ms.
    EXPECT_EQ(gate.pass(Stream::video, 290 * kMs, kFrame), std::nullopt);
    EXPECT_EQ(gate.pass(Stream::video, 330 * kMs, kFrame), 80 * kMs);
    EXPECT_EQ(gate.pass(Stream::audio, 335 * kMs, 10 * kMs), 85 * kMs);
    // The last frame starts at 80 ms and lasts 40 ms.
    EXPECT_DOUBLE_EQ(gate.writtenSeconds(), 0.12);
}

TEST(RecordingGateTest, RepeatedPausesAndResumesCountOnce)
{
    // Only the pause at 80 ms and the resume at 160 ms count, so 80 ms are cut. The frame at 40 ms
    // still passes after these calls, because its timestamp decides.
    RecordingGate gate(0, 0, kFrame);
    gate.resume(10 * kMs);
    gate.pause(80 * kMs);
    gate.pause(200 * kMs);
    gate.resume(160 * kMs);
    gate.resume(400 * kMs);
    EXPECT_FALSE(gate.paused());
    EXPECT_EQ(gate.pass(Stream::video, 40 * kMs, kFrame), 40 * kMs);
    EXPECT_EQ(gate.pass(Stream::video, 160 * kMs, kFrame), 80 * kMs);
}

} // namespace
} // namespace mirovane::platform
