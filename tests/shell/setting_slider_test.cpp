/*
 * Tests how a real-valued range maps to an inner QSlider running from 0 to 10000, and how the
 * value is turned into text. Setting the value moves the knob and updates the text without a
 * signal, while moving the knob computes the value and emits valueChanged. The text follows the
 * value even where the knob has to stop at the end of its range.
 */
#include "glass_test_support.h"
#include "shell/glass/setting_slider.h"

#include <QSlider>
#include <gtest/gtest.h>
#include <limits>

namespace mirovane {
namespace {

struct TextCase {
    double value;
    const char* suffix;
    bool percent;
    const char* text;
};

class SettingSliderText : public ::testing::TestWithParam<TextCase> { };

TEST_P(SettingSliderText, RoundsToWholeNumbers)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(SettingSlider::valueText(c.value, QString::fromUtf8(c.suffix), c.percent).toStdString(), c.text);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Percent cases multiply by 100 before rounding, so 0.005 becomes 0.5 and shows as 1. The clamped
// 9223372036854774784 is 2^63 - 1024, the largest double below 2^63, so it still fits a signed
// 64-bit integer.
INSTANTIATE_TEST_SUITE_P(Texts, SettingSliderText,
    ::testing::Values(TextCase { 0.5, "", true, "50 %" }, TextCase { 0.005, "", true, "1 %" },
        TextCase { 12.5, "pt", false, "13 pt" }, TextCase { 1.2, "pt", false, "1 pt" },
        TextCase { 3, "", false, "3 " }, // an empty suffix leaves the blank
        TextCase { -0.5, "s", false, "-1 s" }, // halves away from zero
        TextCase { -0.4, "s", false, "0 s" }, // never "-0"
        TextCase { kNaN, "pt", false, "\u2013 pt" }, TextCase { kInf, "", true, "\u2013 %" },
        TextCase { -kInf, "s", false, "\u2013 s" },
        TextCase { 1e30, "s", false, "9223372036854774784 s" }, // beyond 64 bits: clamped first
        TextCase { -1e30, "s", false, "-9223372036854774784 s" }));

TEST(SettingSlider, ShowsAModelValueWithoutEchoingIt)
{
    SettingSlider slider(QStringLiteral("Schriftgröße"), 8, 96, QStringLiteral("pt"));
    test::SignalCount changed(&slider, &SettingSlider::valueChanged);
    slider.setValue(52);
    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(slider.valueText(), QStringLiteral("52 pt"));
    // 52 lies halfway through 8 to 96: (52 - 8) / 88 = 0.5, half of 10000.
    EXPECT_EQ(slider.slider()->value(), 5000);
    EXPECT_EQ(slider.slider()->accessibleName(), QStringLiteral("Schriftgröße"));
}

TEST(SettingSlider, MovingTheSliderWritesTheValue)
{
    SettingSlider slider(QStringLiteral("Deckkraft"), 0, 1, {}, true);
    test::SignalCount changed(&slider, &SettingSlider::valueChanged);
    slider.slider()->setValue(2500);
    ASSERT_EQ(changed.count, 1);
    EXPECT_DOUBLE_EQ(changed.last.toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(slider.value(), 0.25);
    EXPECT_EQ(slider.valueText(), QStringLiteral("25 %"));
}

TEST(SettingSlider, OutOfRangeAndNonFiniteValuesKeepTheKnobInside)
{
    SettingSlider slider(QStringLiteral("Abstand"), 0, 4, QStringLiteral("Zeilen"));
    slider.setValue(9);
    EXPECT_EQ(slider.slider()->value(), 10000);
    EXPECT_EQ(slider.valueText(), QStringLiteral("9 Zeilen"));
    // The knob stands at 10000 from the step before, so reading 0 below shows that NaN moved it to
    // the lower end.
    slider.setValue(kNaN);
    EXPECT_EQ(slider.slider()->value(), 0);
    EXPECT_EQ(slider.valueText(), QStringLiteral("\u2013 Zeilen"));
}

} // namespace
} // namespace mirovane
