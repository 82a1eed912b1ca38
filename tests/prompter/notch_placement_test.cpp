/*
 * Pins the notch bar's geometry in numbers: how tall it is, where it hangs on a screen, which
 * screen it picks and what outline it has. Each test feeds plain values into a calculation and
 * compares the result, so no window is needed. The screens come from one helper that derives the
 * usable area from the full frame, and several cases depend on the difference between the two.
 */
#include "prompter/notch_placement.h"
#include "prompter/notch_silhouette.h"

#include <gtest/gtest.h>

using namespace mirovane;
using platform::ScreenInfo;

namespace {

ScreenInfo screen(const QString& name, QRectF frame, double menuBar = 25, double notch = 0)
{
    ScreenInfo info;
    info.name = name;
    info.frame = frame;
    // Only the top edge moves, so a frame 125 high under a 25 point menu bar keeps 100 usable
    // points.
    info.visibleFrame = frame.adjusted(0, menuBar, 0, 0);
    info.safeAreaTop = notch;
    return info;
}

} // namespace

TEST(NotchPlacement, HeightFollowsLinesFontAndState)
{
    const NotchSettings defaults;
    // Two rows of 23 * 1.35 + 3 = 34.05 make 68.1, plus 40 around the text; the expanded bar adds
    // 56. Null settings must give the same numbers as the defaults.
    EXPECT_NEAR(NotchPlacement::height(&defaults, false), 108.1, 1e-9);
    EXPECT_NEAR(NotchPlacement::height(&defaults, true), 164.1, 1e-9);
    EXPECT_DOUBLE_EQ(NotchPlacement::height(nullptr, false), 108.1);
    EXPECT_DOUBLE_EQ(NotchPlacement::height(nullptr, true), 164.1);

    NotchSettings ticker;
    ticker.horizontal = true;
    ticker.lineCount = 5;
    ticker.fontSize = 20;
    // The ticker counts as one row whatever lineCount says: 27 + 3 + 40 = 70.
    EXPECT_NEAR(NotchPlacement::height(&ticker, false), 20 * 1.35 + 3 + 40, 1e-9);

    NotchSettings tall;
    tall.lineCount = 4;
    tall.fontSize = 30;
    EXPECT_NEAR(NotchPlacement::height(&tall, true), 4 * (30 * 1.35 + 3) + 40 + 56, 1e-9);
}

TEST(NotchPlacement, FrameHangsCentredFromTheTopOfTheFullFrame)
{
    // The screen starts at x = 1920, so a centre taken from the width alone would miss 3200.
    const ScreenInfo wide = screen(QStringLiteral("A"), QRectF(1920, 0, 2560, 1440));
    const QRectF frame = NotchPlacement::frame(wide, 660, 108.1);
    EXPECT_DOUBLE_EQ(frame.top(), 0);
    EXPECT_DOUBLE_EQ(frame.center().x(), 1920 + 1280);
    EXPECT_DOUBLE_EQ(frame.width(), 660);
    EXPECT_DOUBLE_EQ(frame.height(), 108.1);
}

TEST(NotchPlacement, FrameShrinksToSmallScreens)
{
    struct Case {
        QRectF screen;
        double width;
        double height;
        QSizeF expected;
    };
    // The width leaves 32 points of the screen free, so 692 is the narrowest screen that still
    // fits 660, and the height stops at the usable area. On the 20 by 10 screen both limits fall
    // below zero and must end as 0, not as a negative size.
    const Case cases[] = {
        { QRectF(0, 0, 600, 800), 660, 108.1, QSizeF(568, 108.1) },
        { QRectF(0, 0, 692, 800), 660, 108.1, QSizeF(660, 108.1) },
        { QRectF(0, 0, 1000, 125), 660, 164.1, QSizeF(660, 100) },
        { QRectF(0, 0, 20, 10), 660, 108.1, QSizeF(0, 0) },
    };
    for (const Case& c : cases) {
        const QRectF frame = NotchPlacement::frame(screen(QStringLiteral("S"), c.screen), c.width, c.height);
        EXPECT_NEAR(frame.width(), c.expected.width(), 1e-9) << c.screen.width();
        EXPECT_NEAR(frame.height(), c.expected.height(), 1e-9) << c.screen.height();
        EXPECT_DOUBLE_EQ(frame.top(), c.screen.top());
    }
}

TEST(NotchPlacement, ScreenChoicePrefersACameraHousingThenTheWindowThenTheMainScreen)
{
    const ScreenInfo plain = screen(QStringLiteral("plain"), QRectF(0, 0, 1920, 1080));
    const ScreenInfo notched = screen(QStringLiteral("notched"), QRectF(1920, 0, 1512, 982), 37, 32);
    const ScreenInfo window = screen(QStringLiteral("window"), QRectF(0, 1080, 1920, 1080));
    const ScreenInfo main = screen(QStringLiteral("main"), QRectF(0, 0, 800, 600));

    // The camera housing wins only if the first argument asks for it, and the list alone never
    // supplies a fallback: with neither window nor main screen the result is empty.
    EXPECT_EQ(NotchPlacement::chooseScreen(true, { plain, notched }, window, main)->name, QStringLiteral("notched"));
    EXPECT_EQ(NotchPlacement::chooseScreen(false, { plain, notched }, window, main)->name, QStringLiteral("window"));
    EXPECT_EQ(NotchPlacement::chooseScreen(true, { plain }, window, main)->name, QStringLiteral("window"));
    EXPECT_EQ(NotchPlacement::chooseScreen(true, { plain }, std::nullopt, main)->name, QStringLiteral("main"));
    EXPECT_FALSE(NotchPlacement::chooseScreen(true, { plain }, std::nullopt, std::nullopt).has_value());
}

TEST(NotchSilhouette, BottomRadiusIsAThirdOfTheHeightUpTo22)
{
    EXPECT_DOUBLE_EQ(NotchSilhouette::radius(60), 20);
    EXPECT_DOUBLE_EQ(NotchSilhouette::radius(66), 22);
    // A third would be 54.7 here, so the cap decides.
    EXPECT_DOUBLE_EQ(NotchSilhouette::radius(164.1), 22);
}

TEST(NotchSilhouette, OutlineFlaresAtTheTopAndNarrowsBelowTheEars)
{
    const QRectF rect(0, 0, 200, 60);
    const QPainterPath path = NotchSilhouette::path(rect);
    EXPECT_EQ(path.boundingRect(), rect);
    // The full width only at the top edge; 12 points in on both sides below the ears.
    EXPECT_TRUE(path.contains(QPointF(5, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(195, 0.5)));
    EXPECT_FALSE(path.contains(QPointF(3, 3)));
    EXPECT_FALSE(path.contains(QPointF(6, 30)));
    EXPECT_TRUE(path.contains(QPointF(13, 30)));
    EXPECT_FALSE(path.contains(QPointF(194, 30)));
    EXPECT_TRUE(path.contains(QPointF(187, 30)));
    // The bottom corners are rounded with radius 20.
    EXPECT_FALSE(path.contains(QPointF(13, 59)));
    // With the corner's centre at (32, 40), the point (13, 59) is about 26.9 away and outside,
    // while (32, 59) is 19 away and inside.
    EXPECT_TRUE(path.contains(QPointF(100, 59.5)));
    EXPECT_TRUE(path.contains(QPointF(12 + 20, 59)));
}
