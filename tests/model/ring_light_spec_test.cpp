/*
 * Checks the geometry that RingLightSpec::frames derives from a stage rectangle: an outer frame,
 * an inner frame inset by the light's thickness, and a radius. Size and centre are relative to the
 * stage, while the thickness is absolute. A table covers ordinary values, limits and NaN, and two
 * more tests use a tiny and a shifted stage.
 */
#include "model/ring_light_spec.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

using namespace mirovane;

namespace {

// Unequal sides show which one a circle follows: a size of 0.92 gives 0.92 × 600 = 552 and not
// 920.
const QRectF kStage(0, 0, 1000, 600);

RingLightSpec spec(double size, double width, bool round, double cx = 0.5, double cy = 0.5)
{
    return RingLightSpec { size, width, round, 1.0, cx, cy };
}

struct Case {
    const char* name;
    RingLightSpec spec;
    QRectF outer;
    QRectF inner;
    // Is 0 for circles; the rectangle row expects 0.14 × 552 = 77.28.
    double radius;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class RingLightFrames : public ::testing::TestWithParam<Case> { };

void expectRect(const QRectF& actual, const QRectF& expected, const char* name)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << name;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << name;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << name;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << name;
}

} // namespace

TEST_P(RingLightFrames, InTheStageRectangle)
{
    const Case& c = GetParam();
    const RingLightSpec::Frames frames = c.spec.frames(kStage);
    expectRect(frames.outer, c.outer, c.name);
    expectRect(frames.inner, c.inner, c.name);
    EXPECT_NEAR(frames.radius, c.radius, 1e-9) << c.name;
}

// In the circle row the outer frame starts at 500 − 276 = 224 and the inner one 120 further in.
// Size is limited to 0.2 to 3, so 5 gives 3 × 600 = 1800, and NaN counts as 0.2. A thickness of
// 400 is cut to 552 / 2 − 1 = 275, which leaves an inner side of 2. Centres are limited to -0.5 to
// 1.5: an x of 2 puts the middle at 1500, and NaN puts it at -500.
INSTANTIATE_TEST_SUITE_P(Specs, RingLightFrames,
    ::testing::Values(Case { "circle", spec(0.92, 120, true), { 224, 24, 552, 552 }, { 344, 144, 312, 312 }, 0 },
        Case { "rectangle", spec(0.92, 120, false), { 40, 24, 920, 552 }, { 160, 144, 680, 312 }, 77.28 },
        Case { "size above 3", spec(5, 10, true), { -400, -600, 1800, 1800 }, { -390, -590, 1780, 1780 }, 0 },
        Case { "size below 0.2", spec(0.1, 10, true), { 440, 240, 120, 120 }, { 450, 250, 100, 100 }, 0 },
        Case { "size not a number", spec(std::nan(""), 10, true), { 440, 240, 120, 120 }, { 450, 250, 100, 100 }, 0 },
        Case { "too thick", spec(0.92, 400, true), { 224, 24, 552, 552 }, { 499, 299, 2, 2 }, 0 },
        Case { "centre limited", spec(0.92, 120, true, 2, -1), { 1224, -576, 552, 552 }, { 1344, -456, 312, 312 }, 0 },
        Case { "centre not a number", spec(0.92, 120, true, std::nan(""), 0.5), { -776, 24, 552, 552 },
            { -656, 144, 312, 312 }, 0 }));

TEST(RingLightSpec, TinyOuterFrameGivesAnInnerFrameLargerThanIt)
{
    const RingLightSpec::Frames frames = spec(0.2, 50, true).frames(QRectF(0, 0, 5, 5));
    // Outer 1 × 1: the thickness is 0.5 − 1 = −0.5, so the inner frame grows by one point.
    EXPECT_DOUBLE_EQ(frames.outer.width(), 1.0);
    EXPECT_DOUBLE_EQ(frames.inner.width(), 2.0);
    EXPECT_DOUBLE_EQ(frames.inner.x(), frames.outer.x() - 0.5);
}

TEST(RingLightSpec, WorksInAnOffsetRectangle)
{
    // The side is 0.5 × 200 = 100 and the centre lies at x = 100, y = 50 + 200 = 250, so the frame
    // starts 50 before both.
    const RingLightSpec::Frames frames = spec(0.5, 10, true, 0, 1).frames(QRectF(100, 50, 400, 200));
    expectRect(frames.outer, { 50, 200, 100, 100 }, "offset");
}
