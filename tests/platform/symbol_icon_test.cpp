/*
 * Renders the window's symbols through symbolIcon and reads the pixels back to check size, colour
 * and opacity, then checks that bad requests are refused and a finished pixmap is reused. Each
 * test goes through the fixture, whose SetUp registers the icon resources first.
 */
#include "platform/icons/symbol_icon.h"

#include <QImage>
#include <gtest/gtest.h>

// Q_INIT_RESOURCE declares an external function and so cannot be used inside a namespace; this
// helper therefore stands at global scope.
static void initIconResources()
{
    Q_INIT_RESOURCE(ui);
}

namespace mirovane::platform {
namespace {

const char* const kSymbols[] = { "sidebar.left", "sidebar.right", "text.alignleft", "eye.slash", "square.and.pencil",
    "arrow.up.left.and.arrow.down.right", "gearshape", "video.fill", "video.slash", "mic.fill", "mic.slash.fill",
    "waveform", "waveform.slash", "chevron.up", "chevron.down", "chevron.up.chevron.down", "play.fill", "pause.fill",
    "stop.fill", "record.circle", "xmark", "folder", "slider.horizontal.3", "info.circle", "text.bubble" };

class SymbolIcon : public ::testing::Test {
protected:
    void SetUp() override { initIconResources(); }
};

TEST_F(SymbolIcon, EverySymbolOfTheWindowRendersInItsColour)
{
    const QColor tint(10, 120, 250);
    for (const char* name : kSymbols) {
        const QPixmap pixmap = symbolIcon(QString::fromLatin1(name), 18.48, tint, 2);
        ASSERT_FALSE(pixmap.isNull()) << name;
        // 18.48 logical units at ratio 2 are 36.96 device pixels, which come out as 37.
        EXPECT_EQ(pixmap.size(), QSize(37, 37)) << name;
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), 2) << name;
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int covered = 0;
        bool tinted = true;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Edge pixels are partly transparent and their colour may be off by rounding, so
                // the tint is compared on fully opaque ones.
                if (qAlpha(pixel) == 255) {
                    ++covered;
                    tinted = tinted && QColor(pixel) == tint;
                }
            }
        }
        EXPECT_GT(covered, 20) << name;
        EXPECT_TRUE(tinted) << name;
        EXPECT_TRUE(hasSymbol(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(symbolIcon(QString::fromLatin1(name)).isNull()) << name;
    }
}

TEST_F(SymbolIcon, KeepsItsTintsOwnOpacity)
{
    const QImage image = symbolIcon(QStringLiteral("stop.fill"), 24, QColor(255, 255, 255, 128), 1)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // The middle of the 24-pixel icon lies inside the filled square, so its alpha is the tint's
    // own 128, give or take one for rounding.
    EXPECT_NEAR(qAlpha(image.pixel(12, 12)), 128, 1);
}

TEST_F(SymbolIcon, UnknownNamesAndBadSizesDrawNothing)
{
    EXPECT_TRUE(symbolIcon(QStringLiteral("no.such.symbol"), 18, Qt::white, 1).isNull());
    EXPECT_TRUE(symbolIcon(QStringLiteral("no.such.symbol"), 18, Qt::white, 1).isNull()); // logged once
    EXPECT_FALSE(hasSymbol(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(symbolIcon(QStringLiteral("xmark"), 0, Qt::white, 1).isNull());
    // NaN compares false with every number, so a check such as size <= 0 alone would let it
    // through.
    EXPECT_TRUE(symbolIcon(QStringLiteral("xmark"), std::numeric_limits<double>::quiet_NaN(), Qt::white, 1).isNull());
    EXPECT_TRUE(symbolIcon(QStringLiteral("xmark"), 18, Qt::white, 0).isNull());
    EXPECT_TRUE(symbolIcon(QStringLiteral("../xmark"), 18, Qt::white, 1).isNull());
}

TEST_F(SymbolIcon, SameRequestGivesTheKeptPixmap)
{
    const QPixmap first = symbolIcon(QStringLiteral("folder"), 14, Qt::white, 1);
    const QPixmap second = symbolIcon(QStringLiteral("folder"), 14, Qt::white, 1);
    // Copies of one QPixmap share a cache key, while a newly rendered one gets its own.
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
}

} // namespace
} // namespace mirovane::platform
