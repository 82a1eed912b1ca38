/*
 * Feeds synthetic buffers to the controller's level meter and reads back level, peak, clipping,
 * speech detection and status text. The meter publishes at most once per 0.1 s of the fixture's
 * clock, so tests send the first buffer with deliver() and later ones with next(), which moves the
 * clock first. How long a value is held is tested by choosing larger steps.
 */
#include "speech/voice_controller_fixture.h"

#include <limits>

namespace {

class VoiceMeterTest : public VoiceControllerTest {
public:
    void SetUp() override
    {
        // The base class creates the controller that configure() needs.
        VoiceControllerTest::SetUp();
        configure();
    }

    // Advances the clock past the meter's 0.1 s spacing and delivers one buffer.
    void next(const std::vector<float>& samples, double seconds = 0.1 + 1e-6)
    {
        // The extra microsecond keeps rounding in the repeated additions from leaving a step just
        // short of 0.1 s.
        clock = clock + seconds;
        deliver(samples);
    }
};

// RMS and peak of such a buffer both equal the value's magnitude, so 1.0 reads exactly 0 dB.
std::vector<float> constant(float value, size_t count = 1600)
{
    return std::vector<float>(count, value);
}

} // namespace

TEST_F(VoiceMeterTest, DigitalSilenceIsNeverAudible)
{
    switchOn(true);
    deliver(constant(0.0f));
    // The logarithm of a zero RMS would be minus infinity; the reading stops at -60, which is
    // level 0.
    EXPECT_EQ(voice->decibels(), -60);
    EXPECT_EQ(voice->level(), 0);
    EXPECT_EQ(voice->status(), QStringLiteral("Hört zu · wartet auf Sprache"));
    EXPECT_FALSE(voice->speaking());
}

TEST_F(VoiceMeterTest, FullScaleReadsZeroAndClipsForTwoSeconds)
{
    switchOn(false);
    deliver(constant(1.0f));
    EXPECT_EQ(voice->decibels(), 0);
    EXPECT_EQ(voice->level(), 1);
    EXPECT_TRUE(voice->clipping());
    next(constant(0.0f), 1.9);
    EXPECT_TRUE(voice->clipping());
    // 1.9 s and 0.2 s add up to 2.1 s since the clipped buffer, just past the hold.
    next(constant(0.0f), 0.2);
    EXPECT_FALSE(voice->clipping());
}

TEST_F(VoiceMeterTest, LevelIsTheRoundedRmsInDecibels)
{
    switchOn(false);
    deliver(tone(-20.4));
    EXPECT_EQ(voice->decibels(), -20);
    // The level comes from the rounded reading: (-20 + 60) / 60, where -20.4 would give 39.6 / 60.
    EXPECT_DOUBLE_EQ(voice->level(), 40.0 / 60.0);
    next(tone(-20.6));
    EXPECT_EQ(voice->decibels(), -21);
}

TEST_F(VoiceMeterTest, FirstBufferPublishesAtOnceAndThePeakFallsSteadily)
{
    switchOn(false);
    // A square wave at half scale: peak -6.02 dB.
    std::vector<float> square(1600);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = i % 2 ? 0.5f : -0.5f;
    deliver(square);
    const double peak = 20.0 * std::log10(0.5);
    EXPECT_NEAR(voice->peakDecibels(), peak, 1e-4);
    EXPECT_NEAR(voice->peakHoldDecibels(), peak, 1e-4);
    for (int step = 1; step <= 4; ++step) {
        next(constant(0.0f));
        // The fall is 1.5 dB per 0.1 s, from -6.02 dB to -12.02 dB after four steps.
        EXPECT_NEAR(voice->peakDecibels(), peak - 1.5 * step, 1e-3) << "step " << step;
    }
    // The held peak lets go only after 1.5 s.
    EXPECT_NEAR(voice->peakHoldDecibels(), peak, 1e-4);
    // Together with the four steps before, this is 1.6 s after the square wave. The held value
    // then drops in one step to the silent buffer's -90 dB instead of sinking gradually.
    next(constant(0.0f), 1.2);
    EXPECT_NEAR(voice->peakHoldDecibels(), -90, 0.01);
}

TEST_F(VoiceMeterTest, PeakNeverFallsBelowTheFloorAndSmallChangesAreNotPublished)
{
    switchOn(false);
    // 70 steps of 1.5 dB make 105 dB, more than the 90 dB between full scale and the floor.
    for (int i = 0; i < 70; ++i)
        next(constant(0.0f));
    EXPECT_NEAR(voice->peakDecibels(), -90, 1e-3);

    std::vector<float> quiet = constant(0.0f);
    // One sample is enough to set the peak: 0.1 is -20 dB, and a rise shows at once, without a
    // ramp.
    quiet[0] = 0.1f;
    next(quiet);
    const double published = voice->peakDecibels();
    EXPECT_NEAR(published, -20, 1e-3);
    quiet[0] = 0.1f * float(std::pow(10.0, -0.1 / 20.0)); // 0.1 dB lower
    next(quiet);
    // Compared exactly: a change of 0.1 dB must leave the published value untouched.
    EXPECT_EQ(voice->peakDecibels(), published);
}

TEST_F(VoiceMeterTest, SteadyBackgroundIsAudibleButNotSpeech)
{
    switchOn(true);
    // -50 dB lies above the initial gate of -55 dB, hence the audible status, yet 6.4 s of it must
    // not count as speech.
    for (int i = 0; i < 64; ++i)
        next(tone(-50));
    EXPECT_FALSE(voice->speaking());
    EXPECT_EQ(voice->status(), QStringLiteral("Audiosignal · folgt bei Texttreffer"));
    next(tone(-20));
    EXPECT_TRUE(voice->speaking());
    next(tone(-50), 0.5);
    EXPECT_TRUE(voice->speaking());
    // Speech outlasts the loud buffer by a while: it still holds after 0.5 s and has ended after
    // 0.8 s.
    next(tone(-50), 0.3);
    EXPECT_FALSE(voice->speaking());
}

TEST_F(VoiceMeterTest, InvalidSamplesAndEmptyBuffersAreHarmless)
{
    switchOn(false);
    deliver(tone(-20));
    next(constant(0.9f), 0.05); // inside the publication window: only its peak is kept
    next(constant(std::numeric_limits<float>::quiet_NaN()), 0.1);
    // NaN samples count as silence in the level, while the peak of the 0.9 buffer that was not
    // published, about -0.92 dB, still comes through.
    EXPECT_EQ(voice->decibels(), -60);
    EXPECT_NEAR(voice->peakDecibels(), 20.0 * std::log10(0.9), 1e-3);

    const double decibels = voice->decibels();
    // There is no average over zero samples, so the last reading has to stay.
    next({}, 0.5);
    EXPECT_EQ(voice->decibels(), decibels);
}

TEST_F(VoiceMeterTest, ReadyStatusGivesWayToTheMeterWhileTracking)
{
    switchOn(true);
    ASSERT_EQ(voice->status(), QStringLiteral("Hört zu · lokal auf diesem Gerät"));
    deliver(tone(-20));
    EXPECT_EQ(voice->status(), QStringLiteral("Audiosignal · folgt bei Texttreffer"));
    // -58 dB is above the meter's lowest reading but below the gate, so it counts as inaudible.
    next(tone(-58));
    EXPECT_EQ(voice->status(), QStringLiteral("Hört zu · wartet auf Sprache"));
}

// While the transport stands still the status says what the text waits for, not that it follows.
TEST_F(VoiceMeterTest, WhileTheTextCannotMoveTheStatusSaysWhatItWaitsFor)
{
    switchOn(true);
    voice->setFollowWait(QStringLiteral("folgt nach Start der Wiedergabe"));
    deliver(tone(-20));
    EXPECT_EQ(voice->status(), QStringLiteral("Audiosignal · folgt nach Start der Wiedergabe"));
    next(tone(-58));
    EXPECT_EQ(voice->status(), QStringLiteral("Hört zu · folgt nach Start der Wiedergabe"));
    // An empty text brings back the standard wording; the wait text replaces only the part after
    // the dot.
    voice->setFollowWait({});
    next(tone(-20));
    EXPECT_EQ(voice->status(), QStringLiteral("Audiosignal · folgt bei Texttreffer"));
}

TEST_F(VoiceMeterTest, NothingIsPublishedWhileTheMicrophoneIsOff)
{
    switchOn(false);
    voice->setWantedMonitor(false);
    voice->stop();
    settle();
    // Anything that got through would read -10; -60 is the value at rest.
    capture->deliver(tone(-10));
    settle();
    EXPECT_EQ(voice->decibels(), -60);
}
