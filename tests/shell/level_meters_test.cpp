/*
 * Checks the two level meters, the small row of segments and the large bar, in three stages.
 * Static functions reduce the levels to a look of whole numbers and give the geometry; then
 * widgets are drawn alone into an image and single pixels compared; last, both sit in a shown
 * window and their paint events are counted. The look is what makes the last stage work: equal
 * looks need no new painting.
 */
#include "glass_test_support.h"
#include "shell/glass/large_level_meter.h"
#include "shell/glass/level_bars.h"
#include "shell/glass/level_meter_math.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QHBoxLayout>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

// Counts paint events of one widget and layout requests of its parent.
class EventCounter : public QObject {
public:
    int paints = 0;
    int layoutRequests = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        if (event->type() == QEvent::LayoutRequest)
            ++layoutRequests;
        // False lets the event go on to the watched widget, so that counting changes nothing.
        return false;
    }
};

TEST(LevelBars, LookFollowsTheLevels)
{
    using Look = LevelBars::Look;
    // A look holds the lit index, the held index and the lamp. The hold equals the lit level here,
    // so it gets −1 and no segment of its own.
    EXPECT_EQ(LevelBars::lookFor(-48, -48, false, true), (Look { 0, -1, false }));
    EXPECT_EQ(LevelBars::lookFor(-48.01, -48.01, false, true), (Look { -1, -1, false }));
    EXPECT_EQ(LevelBars::lookFor(-12, -12, false, true), (Look { 12, -1, false })); // hold at the lit level
    EXPECT_EQ(LevelBars::lookFor(0, 0, true, true), (Look { 16, -1, true }));
    EXPECT_EQ(LevelBars::lookFor(-60, -48, false, true), (Look { -1, 0, false }));
    // −30 gives 18 / 3 = 6 and −6 gives 42 / 3 = 14.
    EXPECT_EQ(LevelBars::lookFor(-30, -6, false, true), (Look { 6, 14, false }));
    EXPECT_EQ(LevelBars::lookFor(-3, -1, true, false), (Look { -1, -1, false })); // inactive while clipping
}

TEST(LevelBars, RowGeometry)
{
    EXPECT_EQ(LevelBars::segmentRect(0), QRectF(0, 0, 2, 12));
    // Segments are 2 wide and start 3 apart: the last runs from 45 to 47, and 3 more lead to the
    // lamp at 50.
    EXPECT_EQ(LevelBars::segmentRect(15), QRectF(45, 0, 2, 12));
    // 1 point of spacing plus 2 further in: 3 in all.
    EXPECT_EQ(LevelBars::lampRect(), QRectF(50, 4, 4, 4));
    EXPECT_EQ(LevelBars().sizeHint(), QSize(54, 12));
}

TEST(LevelBars, DrawsLitHeldAndLampColours)
{
    LevelBars bars;
    bars.resize(54, 12);
    // The arguments are peak, hold, clipping and active, in the order lookFor takes them.
    bars.setLevels(-30, -6, true, true);
    const QImage image = test::renderedAlone(bars);
    EXPECT_EQ(QColor(image.pixel(1, 6)).rgb(), LevelMeterMath::green().rgb()); // segment 0 lit
    EXPECT_EQ(QColor(image.pixel(3 * 6 + 1, 6)).rgb(), LevelMeterMath::green().rgb()); // segment 6 lit
    // The image starts transparent, so a dim segment shows as a low alpha rather than as a darker
    // colour.
    EXPECT_LT(qAlpha(image.pixel(3 * 7 + 1, 6)), 60); // segment 7 dim
    const QColor held = image.pixelColor(3 * 14 + 1, 6);
    EXPECT_NEAR(held.alphaF(), 0.85, 0.02); // segment 14 held
    EXPECT_EQ(image.pixelColor(52, 6).rgb(), LevelMeterMath::red().rgb());
    EXPECT_EQ(bars.accessibleValue(), QStringLiteral("-30 dBFS"));
    bars.setLevels(-30, -6, true, false);
    EXPECT_EQ(bars.accessibleValue(), QStringLiteral("Aus"));
    // The clip flag is still set; inactivity alone puts the lamp out.
    EXPECT_LT(qAlpha(test::renderedAlone(bars).pixel(52, 6)), 60);
}

TEST(LargeLevelMeter, CompactAndFullGeometry)
{
    const LargeLevelMeter::Geometry compact = LargeLevelMeter::geometry(150, true);
    // The bar leaves 12 of the width: a gap of 4, the lamp's 6 and 2 behind it. The full form
    // leaves 20: 6, 10 and 4.
    EXPECT_EQ(compact.bar, QRectF(0, 0, 138, 10));
    EXPECT_EQ(compact.lamp, QRectF(142, 2, 6, 6));
    EXPECT_EQ(compact.height, 10);
    const LargeLevelMeter::Geometry full = LargeLevelMeter::geometry(320, false);
    EXPECT_EQ(full.bar, QRectF(0, 0, 300, 22));
    EXPECT_EQ(full.lamp, QRectF(306, 6, 10, 10));
    EXPECT_EQ(full.height, 38); // bar, 4 apart, scale of 12
    EXPECT_EQ(LargeLevelMeter(true).height(), 10);
    EXPECT_EQ(LargeLevelMeter(false).height(), 38);
}

TEST(LargeLevelMeter, LookInDevicePixels)
{
    using Look = LargeLevelMeter::Look;
    // The numbers are the fill's end and the marker's left edge in device pixels. −12 lies at 225,
    // less 1.5 is 223.5, rounded to 224; at ratio 2 it is 447 exactly.
    EXPECT_EQ(LargeLevelMeter::lookFor(-24, -12, false, true, 300, 1), (Look { 150, 224, false }));
    EXPECT_EQ(LargeLevelMeter::lookFor(-24, -12, false, true, 300, 2), (Look { 300, 447, false }));
    EXPECT_EQ(LargeLevelMeter::lookFor(-48, -47.9, false, true, 300, 1), (Look { 0, 0, false }));
    // −1 means no marker, whereas an empty fill is 0.
    EXPECT_EQ(LargeLevelMeter::lookFor(-60, -48, false, true, 300, 1), (Look { 0, -1, false }));
    EXPECT_EQ(LargeLevelMeter::lookFor(3, 0, true, true, 300, 1), (Look { 300, 299, true }));
    EXPECT_EQ(LargeLevelMeter::lookFor(-6, -3, true, false, 300, 1), (Look { 0, -1, false }));
}

TEST(LargeLevelMeter, ScaleLabels)
{
    // The steps narrow towards 0: 12 apart up to −24, then 6, then 3.
    EXPECT_EQ(LargeLevelMeter::scaleValues(), (QList<int> { -48, -36, -24, -18, -12, -6, -3, 0 }));
    EXPECT_EQ(LargeLevelMeter::scaleLabel(-48), QStringLiteral("-48"));
    EXPECT_EQ(LargeLevelMeter::scaleLabel(0), QStringLiteral("0"));
}

TEST(LargeLevelMeter, DrawsFillMarkerAndLamp)
{
    LargeLevelMeter meter(false);
    // A width of 320 gives the bar 300, so the peak ends at 150 and column 200 lies between it and
    // the marker.
    meter.resize(320, 38);
    meter.setLevels(-24, -12, true, true);
    const QImage image = test::renderedAlone(meter);
    EXPECT_EQ(image.pixelColor(40, 11).rgb(), LevelMeterMath::green().rgb()); // lit
    EXPECT_LT(image.pixelColor(200, 11).alpha(), 80); // beyond the peak: the dim gradient
    EXPECT_EQ(image.pixelColor(225, 11).rgb(), QColor(Qt::white).rgb()); // marker at 224 … 227
    EXPECT_EQ(image.pixelColor(311, 11).rgb(), LevelMeterMath::red().rgb()); // lamp
    EXPECT_EQ(meter.accessibleValue(), QStringLiteral("-24 dBFS"));
}

TEST(LevelMeters, ChangesThatAlterNoPixelPaintNothingAndNoChangeRelayouts)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* bars = new LevelBars(&window);
    auto* meter = new LargeLevelMeter(true, &window);
    row->addWidget(bars);
    row->addWidget(meter);
    window.resize(260, 40);
    window.show();
    // Lets the first layout and painting pass before the counters are installed.
    test::spin(30);
    EventCounter barsEvents, meterEvents, windowEvents;
    bars->installEventFilter(&barsEvents);
    meter->installEventFilter(&meterEvents);
    window.installEventFilter(&windowEvents);

    bars->setLevels(-30.1, -20, false, true);
    meter->setLevels(-30.1, -20, false, true);
    test::spin(30);
    // The first levels do change the look and may paint; only what follows counts.
    barsEvents.paints = meterEvents.paints = 0;
    // Within one segment and one pixel: nothing to paint.
    bars->setLevels(-30.2, -20.1, false, true);
    // A pixel is finer than a segment, so the step is smaller: 0.01 of 48 moves the end of a bar
    // 260 points wide by less than 0.06.
    meter->setLevels(-30.11, -20.01, false, true);
    test::spin(30);
    EXPECT_EQ(barsEvents.paints, 0);
    EXPECT_EQ(meterEvents.paints, 0);
    bars->setLevels(-3, -1, true, true);
    meter->setLevels(-3, -1, true, true);
    test::spin(30);
    // Shows that the counters do see paint events, without which the zeros above would prove
    // nothing.
    EXPECT_GE(barsEvents.paints, 1);
    EXPECT_GE(meterEvents.paints, 1);
    // Never reset, so this covers all the level changes since the filters went in.
    EXPECT_EQ(windowEvents.layoutRequests, 0);
}

} // namespace
} // namespace mirovane
