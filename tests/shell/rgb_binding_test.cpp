/*
 * Exercises the conversion between three double channels and a QColor in both directions. Reading
 * builds an opaque RGB colour; writing hands red, green and blue to three setters and returns
 * whether it did. Alpha has no setter, so it is lost on a round trip.
 */
#include "shell/glass/rgb_binding.h"

#include <gtest/gtest.h>

namespace mirovane {
namespace {

TEST(RgbBinding, ReadsAnOpaqueSrgbColour)
{
    const QColor colour = RgbBinding::read(1, 0.5, 0);
    EXPECT_EQ(colour.spec(), QColor::Rgb);
    EXPECT_FLOAT_EQ(colour.redF(), 1);
    // QColor keeps 16 bits per channel, so 0.5 comes back as 32768 / 65535, about 0.500008.
    EXPECT_NEAR(colour.greenF(), 0.5, 1e-4);
    EXPECT_FLOAT_EQ(colour.blueF(), 0);
    EXPECT_FLOAT_EQ(colour.alphaF(), 1);
}

TEST(RgbBinding, WritingDropsTheOpacityAndWritesInOrder)
{
    double r = 0, g = 0, b = 0;
    QStringList order;
    const bool written = RgbBinding::write(
        QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.3f),
        [&](double v) {
            r = v;
            order << "r";
        },
        [&](double v) {
            g = v;
            order << "g";
        },
        [&](double v) {
            b = v;
            order << "b";
        });
    EXPECT_TRUE(written);
    EXPECT_EQ(order, (QStringList { "r", "g", "b" }));
    EXPECT_NEAR(r, 0.2, 1e-4);
    EXPECT_NEAR(g, 0.4, 1e-4);
    EXPECT_NEAR(b, 0.6, 1e-4);
    EXPECT_FLOAT_EQ(RgbBinding::read(r, g, b).alphaF(), 1);
}

TEST(RgbBinding, ConvertsOtherSpecsAndSkipsInvalidColours)
{
    // -1 lies outside the channel range 0 to 1, so a variable still at -1 shows that its setter
    // did not run.
    double r = -1, g = -1, b = -1;
    auto setR = [&](double v) { r = v; };
    auto setG = [&](double v) { g = v; };
    auto setB = [&](double v) { b = v; };
    EXPECT_TRUE(RgbBinding::write(QColor::fromHsvF(0, 1, 1), setR, setG, setB));
    EXPECT_NEAR(r, 1, 1e-4);
    EXPECT_NEAR(g, 0, 1e-4);
    EXPECT_NEAR(b, 0, 1e-4);
    r = g = b = -1;
    EXPECT_FALSE(RgbBinding::write(QColor(), setR, setG, setB));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(g, -1);
    EXPECT_EQ(b, -1);
}

} // namespace
} // namespace mirovane
