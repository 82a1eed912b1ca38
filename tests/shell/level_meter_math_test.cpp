/*
 * Checks the arithmetic that turns a peak and a hold level into what a meter shows, without any
 * widget. Levels run from −48 to 0; the segmented form divides them into 16 steps of 3, the
 * continuous form into a fraction of a width. NaN, infinities and inactivity go through each group
 * of functions, since a level may come in as any double.
 */
#include "shell/glass/level_meter_math.h"

#include <gtest/gtest.h>
#include <limits>

namespace mirovane {
namespace {

using Fill = LevelMeterMath::SegmentFill;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An index of −1 means no segment; 16 lies one past the last segment, 15, and so means a full row.
struct LitCase {
    double peak;
    double hold;
    bool active;
    int lit;
    int held;
};

class LevelBarsIndices : public ::testing::TestWithParam<LitCase> { };

TEST_P(LevelBarsIndices, LitAndHeldSegmentsFollowThePeakAndTheHold)
{
    const LitCase& c = GetParam();
    EXPECT_EQ(LevelMeterMath::litIndex(c.peak, c.active), c.lit);
    EXPECT_EQ(LevelMeterMath::holdIndex(c.hold, c.active), c.held);
}

// The index is (level + 48) / 3 rounded down: −12 gives 36 / 3 = 12. Rounding towards zero would
// turn −48.01 into 0 and light a segment too early. Values such as 1e300 do not fit an int, so
// they have to be limited before they are converted.
INSTANTIATE_TEST_SUITE_P(Levels, LevelBarsIndices,
    ::testing::Values(LitCase { -48, -48, true, 0, 0 }, // the first segment lights at exactly −48
        LitCase { -48.01, -48.01, true, -1, -1 }, // just below: nothing
        LitCase { -12, -12, true, 12, 12 }, LitCase { 0, 0, true, 16, 16 }, // all 16 light
        LitCase { 6, 6, true, 16, 16 }, // above 0 counts as full
        LitCase { -60, -48, true, -1, 0 }, // hold −48 under a lower peak
        LitCase { -3, -3, false, -1, -1 }, // inactive: nothing
        LitCase { kNaN, kNaN, true, -1, -1 }, LitCase { -kInf, -kInf, true, -1, -1 },
        LitCase { kInf, kInf, true, 16, 16 }, LitCase { 1e300, -1e300, true, 16, -1 }));

TEST(LevelMeterMath, SegmentFillsLitThenHeldThenDim)
{
    // Arguments are the segment, the lit index and the held index. Where both indices meet, lit
    // wins.
    EXPECT_EQ(LevelMeterMath::segmentFill(0, 0, 0), Fill::lit);
    EXPECT_EQ(LevelMeterMath::segmentFill(0, -1, 0), Fill::held); // hold −48 under a lower peak
    EXPECT_EQ(LevelMeterMath::segmentFill(5, 3, 5), Fill::held);
    EXPECT_EQ(LevelMeterMath::segmentFill(4, 3, 5), Fill::dim);
    EXPECT_EQ(LevelMeterMath::segmentFill(5, -1, -1), Fill::dim);
}

TEST(LevelMeterMath, SegmentColoursChangeAtMinusTwelveAndMinusThree)
{
    // Segment 12 begins at −48 + 12 · 3 = −12 and segment 15 at −3, hence the two borders.
    for (int index = 0; index < 12; ++index)
        EXPECT_EQ(LevelMeterMath::segmentColour(index), LevelMeterMath::green()) << index;
    for (int index = 12; index < 15; ++index)
        EXPECT_EQ(LevelMeterMath::segmentColour(index), LevelMeterMath::yellow()) << index;
    EXPECT_EQ(LevelMeterMath::segmentColour(15), LevelMeterMath::red());
}

TEST(LevelMeterMath, FractionCoversMinusFortyEightToZero)
{
    EXPECT_DOUBLE_EQ(LevelMeterMath::fraction(-48), 0);
    EXPECT_DOUBLE_EQ(LevelMeterMath::fraction(-48.5), 0);
    EXPECT_DOUBLE_EQ(LevelMeterMath::fraction(-24), 0.5);
    EXPECT_DOUBLE_EQ(LevelMeterMath::fraction(0), 1);
    EXPECT_DOUBLE_EQ(LevelMeterMath::fraction(3), 1);
    EXPECT_DOUBLE_EQ(LevelMeterMath::fraction(kNaN), 0);
    EXPECT_DOUBLE_EQ(LevelMeterMath::fraction(-kInf), 0);
    EXPECT_DOUBLE_EQ(LevelMeterMath::fraction(kInf), 1);
}

TEST(LevelMeterMath, MarkerStaysInsideTheBarAndNeedsAHoldAboveTheFloor)
{
    // The result is the marker's left edge, the fraction of the width less 1.5: −24 gives 150 −
    // 1.5 = 148.5.
    EXPECT_DOUBLE_EQ(LevelMeterMath::markerX(-47.9, true, 300), 0); // 0.625 − 1.5 clamps to 0
    EXPECT_DOUBLE_EQ(LevelMeterMath::markerX(-24, true, 300), 148.5);
    EXPECT_DOUBLE_EQ(LevelMeterMath::markerX(0, true, 300), 298.5);
    // A negative result means no marker. A hold of exactly −48 has none, although it does light a
    // segment in the segmented form.
    EXPECT_LT(LevelMeterMath::markerX(-48, true, 300), 0);
    EXPECT_LT(LevelMeterMath::markerX(-60, true, 300), 0);
    EXPECT_LT(LevelMeterMath::markerX(-6, false, 300), 0);
    EXPECT_LT(LevelMeterMath::markerX(kNaN, true, 300), 0);
    EXPECT_DOUBLE_EQ(LevelMeterMath::markerX(kInf, true, 300), 298.5);
}

TEST(LevelMeterMath, LampNeedsActivityAndClipping)
{
    EXPECT_TRUE(LevelMeterMath::lampLit(true, true));
    EXPECT_FALSE(LevelMeterMath::lampLit(true, false)); // inactive while clipping
    EXPECT_FALSE(LevelMeterMath::lampLit(false, true));
}

struct ValueCase {
    double peak;
    bool active;
    const char* text;
};

class LevelAccessibleValue : public ::testing::TestWithParam<ValueCase> { };

TEST_P(LevelAccessibleValue, IsTheRoundedPeakOrAus)
{
    EXPECT_EQ(LevelMeterMath::accessibleValue(GetParam().peak, GetParam().active).toStdString(), GetParam().text);
}

// Halves round away from zero, −12.5 to −13 and 2.5 to 3, and −0.4 must not read "-0". Finite
// peaks above 0 keep their number, while plus infinity reads 0.
INSTANTIATE_TEST_SUITE_P(Values, LevelAccessibleValue,
    ::testing::Values(ValueCase { -12.4, true, "-12 dBFS" }, ValueCase { -12.5, true, "-13 dBFS" },
        ValueCase { -0.4, true, "0 dBFS" }, ValueCase { 0, true, "0 dBFS" }, ValueCase { 2.5, true, "3 dBFS" },
        ValueCase { -90, true, "-90 dBFS" }, ValueCase { kNaN, true, "-90 dBFS" },
        ValueCase { -kInf, true, "-90 dBFS" }, ValueCase { kInf, true, "0 dBFS" }, ValueCase { -6, false, "Aus" },
        ValueCase { kNaN, false, "Aus" }));

} // namespace
} // namespace mirovane
