/*
 * Steps a ScrollEngine by hand with chosen frame times and compares its offset, velocity and flags
 * with worked values. The arguments of step() are the elapsed seconds, the wanted speed, the
 * largest offset and the smoothing time. A running engine eases its velocity towards the wanted
 * speed and moves by it; a seek target takes over and glides the offset instead. In both cases the
 * offset must stay between zero and the largest offset.
 */
#include "app/scroll_engine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using mirovane::ScrollEngine;

namespace {
ScrollEngine runningAt(double offset, double velocity = 0.0)
{
    ScrollEngine engine;
    engine.offset = offset;
    engine.velocity = velocity;
    engine.running = true;
    return engine;
}
} // namespace

TEST(ScrollEngine, NewEngineIsAtRest)
{
    const ScrollEngine engine;
    EXPECT_EQ(engine.offset, 0.0);
    EXPECT_EQ(engine.velocity, 0.0);
    EXPECT_FALSE(engine.running);
    EXPECT_FALSE(engine.seekTarget.has_value());
}

TEST(ScrollEngine, FrameTimeIsLimitedToATenthOfASecond)
{
    struct Case {
        double elapsed;
        double expectedOffset;
    };
    // At speed 100 without smoothing, two seconds count as 0.1 and move 10, just as 0.1 does; 0.05
    // moves 5. A negative time moves nothing rather than going back.
    const Case cases[] = { { 2.0, 10.0 }, { 0.1, 10.0 }, { 0.05, 5.0 }, { 0.0, 0.0 }, { -1.0, 0.0 } };
    for (const Case& c : cases) {
        ScrollEngine engine = runningAt(0.0);
        engine.step(c.elapsed, 100.0, 10000.0, 0.0);
        EXPECT_DOUBLE_EQ(engine.offset, c.expectedOffset) << "elapsed " << c.elapsed;
    }
}

TEST(ScrollEngine, NonPositiveFrameTimeStillClampsTheOffset)
{
    ScrollEngine engine;
    engine.offset = 500.0;
    // The engine is not running and no time passes, yet 500 must come back to the limit of 200, as
    // when the text gets shorter.
    engine.step(0.0, 45.0, 200.0, 0.18);
    EXPECT_EQ(engine.offset, 200.0);
    engine.offset = -30.0;
    engine.step(-0.5, 45.0, 200.0, 0.18);
    EXPECT_EQ(engine.offset, 0.0);
}

TEST(ScrollEngine, SpeedIsCappedAtTheTopSpeed)
{
    ScrollEngine engine = runningAt(0.0);
    engine.step(0.1, 500.0, 10000.0, 0.0);
    // The wanted 500 is cut to 300, which over 0.1 seconds moves 30.
    EXPECT_DOUBLE_EQ(engine.velocity, 300.0);
    EXPECT_DOUBLE_EQ(engine.offset, 30.0);
}

TEST(ScrollEngine, ZeroOrNegativeSpeedDecaysAndNeverGoesBack)
{
    for (const double target : { 0.0, -20.0 }) {
        ScrollEngine engine = runningAt(100.0, 60.0);
        double previous = engine.offset;
        double previousVelocity = engine.velocity;
        for (int frame = 0; frame < 200; ++frame) {
            engine.step(1.0 / 120.0, target, 10000.0, 0.5);
            EXPECT_GE(engine.offset, previous);
            EXPECT_LT(engine.velocity, previousVelocity);
            previous = engine.offset;
            previousVelocity = engine.velocity;
        }
        // 200 frames last about 1.67 seconds, over three times the smoothing time of 0.5. Pure
        // decay would leave about 2.1, so the bound of about 12.1 is loose.
        EXPECT_LT(engine.velocity, 60.0 * std::exp(-1.6) + 1e-9);
        // Slowing towards zero is not the same as stopping: the engine keeps running and can pick
        // up speed again.
        EXPECT_TRUE(engine.running);
    }
}

TEST(ScrollEngine, SmoothingApproachesTheSpeedAndMovesByTheIntegral)
{
    ScrollEngine engine = runningAt(0.0);
    engine.step(0.1, 100.0, 10000.0, 0.5);
    // The share of the speed gap left after the frame, about 0.819. The velocity becomes about
    // 18.1 and the offset about 0.94, well short of the 10 that full speed would give.
    const double g = std::exp(-0.1 / 0.5);
    EXPECT_NEAR(engine.velocity, 100.0 * (1.0 - g), 1e-9);
    // Integral of 100 (1 − e^(−t/0.5)) from 0 to 0.1.
    EXPECT_NEAR(engine.offset, 100.0 * 0.1 - 100.0 * 0.5 * (1.0 - g), 1e-9);

    // Many small frames cover the same distance as the closed form over the same time.
    ScrollEngine fine = runningAt(0.0);
    // 120 frames make one second, with an offset of about 56.8. Moving by the end velocity of each
    // frame would add an error far above the tolerance, so the result must not depend on the frame
    // rate.
    for (int frame = 0; frame < 120; ++frame)
        fine.step(1.0 / 120.0, 100.0, 10000.0, 0.5);
    const double g1 = std::exp(-1.0 / 0.5);
    EXPECT_NEAR(fine.offset, 100.0 - 100.0 * 0.5 * (1.0 - g1), 1e-6);
    EXPECT_NEAR(fine.velocity, 100.0 * (1.0 - g1), 1e-6);
}

TEST(ScrollEngine, SmoothingOutsideItsRangeKeepsTheOffsetInTheText)
{
    // Negative or not a number moves like no smoothing; an infinite one never gets going.
    struct Case {
        double smoothing;
        double expectedOffset;
    };
    // In the closed form an infinite smoothing time gives infinity times zero, which is not a
    // number, so this row needs a finite offset of its own.
    const Case cases[] = { { -0.5, 10.0 }, { std::nan(""), 10.0 }, { std::numeric_limits<double>::infinity(), 0.0 } };
    for (const Case& c : cases) {
        ScrollEngine engine = runningAt(0.0);
        engine.step(0.1, 100.0, 1000.0, c.smoothing);
        EXPECT_EQ(engine.offset, c.expectedOffset) << "smoothing " << c.smoothing;
    }
}

TEST(ScrollEngine, EndOfTextStopsTheEngine)
{
    ScrollEngine engine = runningAt(995.0, 100.0);
    // 995 plus 10 would overshoot to 1005, so the offset is held at 1000 and both motion and
    // velocity end.
    engine.step(0.1, 100.0, 1000.0, 0.0);
    EXPECT_EQ(engine.offset, 1000.0);
    EXPECT_FALSE(engine.running);
    EXPECT_EQ(engine.velocity, 0.0);

    ScrollEngine empty = runningAt(0.0, 40.0);
    // With a largest offset of 0 the start is already the end, so the first step stops the engine.
    empty.step(1.0 / 120.0, 45.0, 0.0, 0.18);
    EXPECT_EQ(empty.offset, 0.0);
    EXPECT_FALSE(empty.running);
}

TEST(ScrollEngine, NegativeMaximumPinsTheOffsetToZero)
{
    ScrollEngine engine = runningAt(50.0);
    // A negative limit acts as zero; clamping to -10 itself would put the offset before the start.
    engine.step(0.01, 45.0, -10.0, 0.0);
    EXPECT_EQ(engine.offset, 0.0);
    EXPECT_FALSE(engine.running);
}

TEST(ScrollEngine, AtRestTheVelocityIsCleared)
{
    ScrollEngine engine;
    engine.velocity = 80.0;
    engine.offset = 10.0;
    // Leftover velocity is dropped so that a later start does not begin with old speed.
    engine.step(0.01, 45.0, 100.0, 0.18);
    EXPECT_EQ(engine.velocity, 0.0);
    EXPECT_EQ(engine.offset, 10.0);
}

TEST(ScrollEngine, SeekTargetOutsideTheTextGlidesToItsEdge)
{
    struct Case {
        double target;
        double expected;
    };
    for (const Case c : { Case { -40.0, 0.0 }, Case { 900.0, 500.0 } }) {
        ScrollEngine engine;
        engine.offset = 250.0;
        engine.seekTarget = c.target;
        // The frame limit, about 8.3 seconds of glide, ends the loop even if the target is never
        // cleared.
        for (int frame = 0; frame < 1000 && engine.seekTarget; ++frame)
            engine.step(1.0 / 120.0, 45.0, 500.0, 0.18);
        EXPECT_FALSE(engine.seekTarget.has_value());
        // Exact equality holds only if the glide finally lands on the edge, since easing alone
        // just gets closer.
        EXPECT_EQ(engine.offset, c.expected);
    }
}

TEST(ScrollEngine, GlidingIgnoresSpeedAndKeepsVelocityAndRunning)
{
    ScrollEngine engine = runningAt(0.0, 70.0);
    engine.seekTarget = 100.0;
    engine.step(0.05, 45.0, 500.0, 0.2);
    // 0.05 / 0.2 is 0.25, so the glide covers about 22.1 of the 100 units.
    EXPECT_NEAR(engine.offset, 100.0 * (1.0 - std::exp(-0.25)), 1e-9);
    EXPECT_EQ(engine.velocity, 70.0);
    EXPECT_TRUE(engine.running);
    ASSERT_TRUE(engine.seekTarget.has_value());

    // A zero or negative frame time leaves a smoothed glide where it is.
    const double before = engine.offset;
    engine.step(0.0, 45.0, 500.0, 0.2);
    EXPECT_EQ(engine.offset, before);
}

TEST(ScrollEngine, GlideWithoutSmoothingJumpsAndNearTargetSnaps)
{
    ScrollEngine jump;
    jump.seekTarget = 320.0;
    jump.step(0.01, 45.0, 500.0, 0.0);
    EXPECT_EQ(jump.offset, 320.0);
    EXPECT_FALSE(jump.seekTarget.has_value());

    ScrollEngine near;
    near.offset = 100.0;
    near.seekTarget = 100.05;
    // With no time passing, smoothing moves nothing, so only the snap can close the remaining gap
    // of 0.05 and clear the target.
    near.step(0.0, 45.0, 500.0, 0.5);
    EXPECT_EQ(near.offset, 100.05);
    EXPECT_FALSE(near.seekTarget.has_value());
}
