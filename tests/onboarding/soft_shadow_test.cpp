/*
 * Compares two ways to make the same soft shadow and checks that finished shadows are kept.
 * rounded() returns the pixmap used for drawing, which may be put together from a smaller blur;
 * blurred() works at full size and serves as the reference, pixel by pixel.
 */
#include "onboarding/soft_shadow.h"

#include <gtest/gtest.h>

namespace mirovane::test {
namespace {

// Larger shadows are copied from a small blur of the same shape; they must be exactly what a blur
// at full size gives.
TEST(SoftShadowTest, CopiedShadowsEqualAFullBlur)
{
    struct Case {
        const char* name;
        QSizeF size;
        double corner;
        double blur;
        double ratio;
        double stroke;
    };
    // Some sizes do not fall on whole device pixels: 201 × 97 at a ratio of 1.5 is 301.5 × 145.5.
    const Case cases[] = {
        { "deck card", { 488, 328 }, 14, 12, 2, 0 },
        { "tour card", { 360, 171 }, 12, 18, 2, 0 },
        { "spotlight glow", { 150, 58 }, 12, 9, 2, 2 },
        { "wide and flat glow", { 301, 30 }, 12, 9, 2, 2 },
        { "ratio one", { 200, 120 }, 12, 9, 1, 2 },
        { "ratio one and a half, odd size", { 201, 97 }, 12, 9, 1.5, 0 },
        { "fractional size", { 180.5, 90.25 }, 12, 9, 2, 0 },
        { "smaller than the copy source", { 40, 40 }, 12, 9, 2, 2 },
    };
    QColor colour(10, 132, 255);
    colour.setAlphaF(0.55f);
    for (const Case& c : cases) {
        const QImage copied = SoftShadow::rounded(c.size, c.corner, c.blur, colour, c.ratio, c.stroke)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage full = SoftShadow::blurred(c.size, c.corner, c.blur, colour, c.ratio, c.stroke);
        // Stops on unequal sizes, since the loops below read the copy within the bounds of the
        // full image.
        ASSERT_EQ(copied.size(), full.size()) << c.name;
        int differing = 0;
        for (int y = 0; y < full.height(); ++y) {
            for (int x = 0; x < full.width(); ++x)
                differing += copied.pixel(x, y) != full.pixel(x, y);
        }
        EXPECT_EQ(differing, 0) << c.name;
    }
}

TEST(SoftShadowTest, KeptPerSize)
{
    const QPixmap first = SoftShadow::rounded({ 320, 200 }, 12, 9, Qt::black, 2);
    // Equal keys mean the same pixmap data, so the second call returned the kept shadow and not
    // merely an equal one.
    EXPECT_EQ(SoftShadow::rounded({ 320, 200 }, 12, 9, Qt::black, 2).cacheKey(), first.cacheKey());
    EXPECT_EQ(first.devicePixelRatio(), 2);
    // The margin is added on both sides of each axis, in logical pixels.
    EXPECT_EQ(first.deviceIndependentSize(), QSizeF(320 + 2 * SoftShadow::margin(9), 200 + 2 * SoftShadow::margin(9)));
}

} // namespace
} // namespace mirovane::test
