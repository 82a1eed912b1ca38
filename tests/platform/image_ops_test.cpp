/*
 * Checks the pixel arithmetic of gradients, masks, blurs and blends on small images built in
 * memory. The single filters are tested first against values worked out by hand; then the combined
 * fadeEdges() is compared with the chain of single filters it replaces. Colour images are
 * premultiplied ARGB and masks are 8-bit greyscale, with white meaning full effect. Inputs that do
 * not fit, such as masks of different sizes, give a null image.
 */
#include "platform/image/image_ops.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using mirovane::platform::ImageOps;

namespace {

// The value is stored as it is, so callers pass colours already premultiplied, with no channel
// above alpha.
QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QImage randomText(QSize size)
{
    QImage image = filled(size, 0);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(size.height() / 3);
    painter.setFont(font);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap,
        QStringLiteral("Willkommen bei deinem Teleprompter. Schreibe deinen eigenen Text."));
    // Half-transparent colour beside the white text, so that channels differ from each other and
    // from alpha.
    painter.fillRect(QRect(2, 2, 6, 6), QColor(255, 0, 0, 128));
    return image;
}

// Reads one byte per pixel, so the mask has to be Format_Grayscale8.
int grey(const QImage& mask, int x, int y = 0)
{
    return mask.constScanLine(y)[x];
}

} // namespace

TEST(ImageOps, LinearGradientRunsBetweenItsPointsAndIsConstantBeyond)
{
    const QImage mask = ImageOps::linearGradient(QSize(20, 2), QPointF(0, 0), QPointF(10, 0), 1.0, 0.0);
    ASSERT_EQ(mask.format(), QImage::Format_Grayscale8);
    // The gradient is sampled at pixel centres: pixel 0 lies at 0.5 of 10, so its value is 0.95 ×
    // 255 = 242.25, rounded to 242.
    EXPECT_EQ(grey(mask, 0), std::lround((1 - 0.05) * 255));
    EXPECT_EQ(grey(mask, 4), std::lround((1 - 0.45) * 255));
    EXPECT_EQ(grey(mask, 9, 1), std::lround((1 - 0.95) * 255));
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(grey(mask, x), 0) << x;
}

TEST(ImageOps, MaximumOfTwoEdgeGradientsIsWhiteAtBothEdges)
{
    const QSize size(100, 3);
    const QImage left = ImageOps::linearGradient(size, QPointF(0, 0), QPointF(20, 0), 1, 0);
    const QImage right = ImageOps::linearGradient(size, QPointF(80, 0), QPointF(100, 0), 0, 1);
    const QImage mask = ImageOps::maximum(left, right);
    EXPECT_EQ(mask, ImageOps::edgeMask(size, 20));
    // The centre of pixel 0 lies at 0.5 / 20 = 0.025, and 0.975 × 255 = 248.6 rounds to 249.
    EXPECT_EQ(grey(mask, 0), 249);
    EXPECT_EQ(grey(mask, 99), 249);
    EXPECT_EQ(grey(mask, 50), 0);
    // Columns 10 and 89 mirror each other, as 10 + 89 = 99.
    EXPECT_EQ(grey(mask, 10), grey(mask, 89));
    EXPECT_TRUE(ImageOps::maximum(left, QImage(QSize(4, 4), QImage::Format_Grayscale8)).isNull());
}

TEST(ImageOps, BlurKeepsFlatAreasAndFadesIntoTheTransparentOutside)
{
    const QImage flat = filled(QSize(80, 60), qRgba(200, 100, 50, 255));
    const QImage blurred = ImageOps::gaussianBlur(flat, 3.0);
    // This pixel is 30 away from the nearest edge, ten times sigma, so the outside has no
    // influence.
    EXPECT_EQ(blurred.pixel(40, 30), flat.pixel(40, 30));
    // Half of the kernel lies outside at an edge, a quarter at a corner.
    EXPECT_NEAR(qAlpha(blurred.pixel(0, 30)), 255 * 0.57, 8);
    // The pixel itself counts as inside, which lifts the share at an edge from 0.5 to about 0.57.
    // At a corner both directions multiply: 0.57 × 0.57 is about 0.33.
    EXPECT_NEAR(qAlpha(blurred.pixel(0, 0)), 255 * 0.33, 8);
}

TEST(ImageOps, BlurOfAPointHasTheGivenStandardDeviation)
{
    QImage point = filled(QSize(61, 61), 0);
    point.setPixel(30, 30, qRgba(255, 255, 255, 255));
    const double sigma = 4.0;
    // Scale up so that the rounding of single bytes does not swamp the measure.
    QImage big = filled(QSize(61, 61), 0);
    for (int y = 25; y <= 35; ++y)
        for (int x = 25; x <= 35; ++x)
            big.setPixel(x, y, qRgba(255, 255, 255, 255));
    const QImage blurred = ImageOps::gaussianBlur(big, sigma);
    // Measures the spread along the middle row: alpha weighted by the squared distance from column
    // 30, divided by the total alpha. With sigma 4 that should be 10 + 16 = 26.
    double total = 0;
    double moment = 0;
    for (int x = 0; x < 61; ++x) {
        const double a = qAlpha(blurred.pixel(x, 30));
        total += a;
        moment += a * (x - 30) * (x - 30);
    }
    // A box of 11 pixels has a variance of (11² − 1) / 12 = 10; the blur adds σ².
    EXPECT_NEAR(moment / total, 10 + sigma * sigma, 1.0);
    EXPECT_EQ(blurred.pixel(30 - 7, 30), blurred.pixel(30 + 7, 30));
    EXPECT_EQ(blurred.pixel(30, 30 - 7), blurred.pixel(30, 30 + 7));
}

TEST(ImageOps, BlurIntoARegionWritesOnlyThatRegionAndMatchesTheFullBlur)
{
    const QImage text = randomText(QSize(160, 50));
    const QImage full = ImageOps::gaussianBlur(text, 2.5);
    // A marker colour that shows any pixel written outside the region.
    QImage target = filled(text.size(), qRgba(1, 2, 3, 4));
    const QRect region(30, 10, 40, 25);
    // Pixels near the region's border must still draw on source pixels beyond it, or they would
    // differ from the full blur.
    ImageOps::gaussianBlur(text, 2.5, region, target);
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            const QRgb expected = region.contains(x, y) ? full.pixel(x, y) : qRgba(1, 2, 3, 4);
            ASSERT_EQ(target.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(ImageOps, BlurOfPremultipliedPixelsNeverExceedsAlpha)
{
    // A channel above alpha is not a valid premultiplied colour, and rounding each channel
    // separately could produce one.
    const QImage blurred = ImageOps::gaussianBlur(randomText(QSize(120, 40)), 6.0);
    for (int y = 0; y < blurred.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(blurred.constScanLine(y));
        for (int x = 0; x < blurred.width(); ++x) {
            const int a = qAlpha(line[x]);
            ASSERT_LE(qRed(line[x]), a);
            ASSERT_LE(qGreen(line[x]), a);
            ASSERT_LE(qBlue(line[x]), a);
        }
    }
}

TEST(ImageOps, BlendWithMaskPicksInputWhereWhiteAndBackgroundWhereBlack)
{
    const QSize size(3, 1);
    const QImage input = filled(size, qRgba(255, 255, 255, 255));
    const QImage background = filled(size, qRgba(0, 0, 0, 0));
    QImage mask(size, QImage::Format_Grayscale8);
    mask.scanLine(0)[0] = 255;
    mask.scanLine(0)[1] = 0;
    // 51 is a fifth of 255, so opaque white over nothing ends with alpha 51.
    mask.scanLine(0)[2] = 51;
    const QImage blend = ImageOps::blendWithMask(input, background, mask);
    EXPECT_EQ(blend.pixel(0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(blend.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(blend.pixel(2, 0)), 51);
    // The third argument is a colour image and not a greyscale mask, hence the null result.
    EXPECT_TRUE(ImageOps::blendWithMask(input, background, input).isNull());
}

TEST(ImageOps, FusedEdgeFadeEqualsTheChainOfSingleFilters)
{
    for (const QSize size : { QSize(400, 72), QSize(60, 30) }) {
        // The two sizes cover both sides of the cap: width 400 gives min(72, 48) × 2 = 96, width
        // 60 gives 10.8 × 2 = 21.6.
        const double fade = std::min(size.width() * 0.18, 48.0) * 2;
        const QImage sharp = randomText(size);
        const QImage mask = ImageOps::edgeMask(size, fade);
        // The mask is used twice: first it mixes the blur in towards the edges, then it fades the
        // result to transparent.
        const QImage edged = ImageOps::blendWithMask(ImageOps::gaussianBlur(sharp, 6.0), sharp, mask);
        const QImage expected = ImageOps::blendWithMask(filled(size, 0), edged, mask);

        QImage fused = sharp;
        ImageOps::fadeEdges(fused, fade, 6.0);
        // Compared exactly, so a change to the rounding in either path shows up here.
        EXPECT_EQ(fused, expected) << size.width();
    }
}

TEST(ImageOps, EdgeFadeLeavesTheMiddleSharpAndClearsTheOuterEdges)
{
    const QImage sharp = filled(QSize(400, 20), qRgba(255, 255, 255, 255));
    QImage faded = sharp;
    ImageOps::fadeEdges(faded, 72, 6.0);
    for (int x = 72; x < 400 - 72; ++x)
        ASSERT_EQ(faded.pixel(x, 10), sharp.pixel(x, 10)) << x;
    // The mask is 253 at the outermost pixel, which leaves about 2 of 255.
    EXPECT_LT(qAlpha(faded.pixel(0, 10)), 3);
    EXPECT_LT(qAlpha(faded.pixel(399, 10)), 3);
    EXPECT_LT(qAlpha(faded.pixel(20, 10)), qAlpha(faded.pixel(50, 10)));
}
