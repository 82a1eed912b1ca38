#include "app/speaking_pace.h"

#include <gtest/gtest.h>
#include <limits>

using namespace mirovane;

namespace {

struct Observation {
    qsizetype words;
    double seconds;
    std::optional<double> measured; // after the observation
};

void expectSeries(const std::vector<Observation>& series)
{
    SpeakingPace pace;
    for (const Observation& step : series) {
        pace.note(step.words, step.seconds);
        SCOPED_TRACE(testing::Message() << step.words << " words at " << step.seconds << " s");
        EXPECT_TRUE(pace.anchored);
        ASSERT_EQ(pace.measured.has_value(), step.measured.has_value());
        if (step.measured) {
            EXPECT_DOUBLE_EQ(*pace.measured, *step.measured);
        }
    }
}

TEST(SpeakingPace, MeasuresOverWindowsOfThirtyWordsAndTenSeconds)
{
    // Too few words, then a full window of 2 words a second, then a faster one that is averaged in.
    expectSeries({ { 0, 0.0, std::nullopt }, { 29, 20.0, std::nullopt }, { 40, 20.0, 2.0 }, { 80, 30.0, 3.0 } });
}

TEST(SpeakingPace, RatesAreClampedBeforeAveraging)
{
    expectSeries({ { 0, 0.0, std::nullopt }, { 100, 10.0, 4.5 } });
    expectSeries({ { 0, 0.0, std::nullopt }, { 30, 100.0, 0.8 } });
    expectSeries({ { 0, 0.0, std::nullopt }, { 100, 10.0, 4.5 }, { 130, 110.0, (4.5 + 0.8) / 2.0 } });
}

TEST(SpeakingPace, ShortOrBrokenWindowsLeaveTheAnchor)
{
    SpeakingPace pace;
    pace.note(10, 5.0);
    const SpeakingPace anchored = pace;
    pace.note(50, 14.9); // enough words, not enough time
    pace.note(5, 30.0); // words went backwards
    pace.note(60, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(pace, anchored);

    pace.note(40, 15.0); // 30 words in 10 s, measured from the anchor that stayed put
    ASSERT_TRUE(pace.measured.has_value());
    EXPECT_DOUBLE_EQ(*pace.measured, 3.0);
    EXPECT_EQ(pace.anchorWords, 40);
    EXPECT_EQ(pace.anchorSeconds, 15.0);
}

TEST(SpeakingPace, ADroppedAnchorKeepsTheMeasurementAndIsTakenAgain)
{
    SpeakingPace pace;
    pace.note(0, 0.0);
    pace.note(40, 20.0);
    pace.dropAnchor();
    EXPECT_FALSE(pace.anchored);
    ASSERT_TRUE(pace.measured.has_value());
    EXPECT_DOUBLE_EQ(*pace.measured, 2.0);

    // The first observation after the drop only anchors, however far the position moved.
    pace.note(500, 21.0);
    EXPECT_TRUE(pace.anchored);
    EXPECT_EQ(pace.anchorWords, 500);
    EXPECT_DOUBLE_EQ(*pace.measured, 2.0);
}

} // namespace
