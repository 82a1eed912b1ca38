/*
 * Tests an overlay widget that animates pictures over its parent, taking a layer from one look
 * (scale, opacity, offset) to another. Progress from 0 to 1 passes through an easing curve, and
 * the eased value mixes the two looks. Other widgets can be held back, which hides them until the
 * transition ends. Ending, by time or by finish(), emits finished once and leaves deletion to the
 * event loop, so the tests spin that loop to see it.
 */
#include "shell/snapshot_transition.h"
#include "support/event_loop.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <gtest/gtest.h>

namespace mirovane::test {
namespace {

TEST(SnapshotTransition, EasingStartsFastAndSettlesAtItsEnds)
{
    // The values fit 1 - (1 - t)^3: t = 0.5 gives 1 - 0.125 = 0.875. Input outside 0 to 1 is
    // clamped to the ends.
    EXPECT_DOUBLE_EQ(transition::eased(0), 0);
    EXPECT_DOUBLE_EQ(transition::eased(0.5), 0.875);
    EXPECT_DOUBLE_EQ(transition::eased(1), 1);
    EXPECT_DOUBLE_EQ(transition::eased(-1), 0);
    EXPECT_DOUBLE_EQ(transition::eased(2), 1);
}

TEST(SnapshotTransition, LooksAlongTheWay)
{
    const QPointF away(-88, 0);
    struct Case {
        const char* name;
        TransitionLook from, to;
        double t;
        TransitionLook expected;
    };
    // t is eased before mixing, so half time is 0.875 of the way: entering scale 0.98 + 0.02 *
    // 0.875 = 0.9975, leaving opacity 1 - 0.875 = 0.125, offset -88 * 0.125 = -11.
    const Case cases[] = {
        { "entering, start", transition::hiddenScaled(), transition::shown(), 0, { 0.98, 0, {} } },
        { "entering, half time", transition::hiddenScaled(), transition::shown(), 0.5, { 0.9975, 0.875, {} } },
        { "entering, end", transition::hiddenScaled(), transition::shown(), 1, { 1, 1, {} } },
        { "leaving, half time", transition::shown(), transition::hiddenScaled(), 0.5, { 0.9825, 0.125, {} } },
        { "leaving, end", transition::shown(), transition::hiddenScaled(), 1, { 0.98, 0, {} } },
        { "moving in, half time", transition::hiddenMoved(away), transition::shown(), 0.5, { 1, 0.875, { -11, 0 } } },
        { "moving out, end", transition::shown(), transition::hiddenMoved(away), 1, { 1, 0, away } },
    };
    for (const Case& c : cases) {
        const TransitionLook look = transition::lookAt(c.from, c.to, c.t);
        EXPECT_NEAR(look.scale, c.expected.scale, 1e-9) << c.name;
        EXPECT_NEAR(look.opacity, c.expected.opacity, 1e-9) << c.name;
        EXPECT_NEAR(look.offset.x(), c.expected.offset.x(), 1e-9) << c.name;
        EXPECT_NEAR(look.offset.y(), c.expected.offset.y(), 1e-9) << c.name;
    }
}

QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so on the transparent image an alpha of
    // 0 means that nothing visible was painted there.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(SnapshotTransition, PaintsThePictureScaledAroundItsCentreAndFaded)
{
    QWidget parent;
    parent.resize(300, 300);
    QImage red(200, 200, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    auto* overlay = new SnapshotTransition(&parent, 280);
    overlay->addLayer(red, QRect(50, 50, 200, 200), { 0.5, 0, {} }, transition::shown());

    overlay->setProgress(0);
    EXPECT_EQ(qAlpha(rendered(*overlay).pixel(150, 150)), 0);

    overlay->setProgress(0.5); // eased 0.875: scale 0.9375, so the picture spans 56..243
    const QImage half = rendered(*overlay);
    EXPECT_NEAR(qAlpha(half.pixel(150, 150)), 0.875 * 255, 2);
    // (52, 52) lies inside the unscaled rectangle, which starts at 50, so an empty pixel shows the
    // shrinking toward the centre: 150 - 187.5 / 2 = 56.25.
    EXPECT_EQ(qAlpha(half.pixel(52, 52)), 0);
    EXPECT_GT(qAlpha(half.pixel(60, 60)), 0);

    overlay->setProgress(1);
    const QImage end = rendered(*overlay);
    EXPECT_EQ(end.pixel(51, 51), QColor(Qt::red).rgba());
    EXPECT_EQ(qAlpha(end.pixel(49, 49)), 0);
}

TEST(SnapshotTransition, TakesTheIncomingPictureOfAHiddenWidgetWithTheFirstFrame)
{
    QWidget parent;
    parent.resize(100, 100);
    auto* incoming = new QWidget(&parent);
    incoming->setGeometry(10, 10, 80, 80);
    incoming->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::blue);
    incoming->setPalette(palette);
    incoming->hide();
    auto* overlay = new SnapshotTransition(&parent, 10000);
    // Both looks are the same, so elapsed time cannot fade the picture and the pixel can be
    // compared with plain blue.
    overlay->addLayer(incoming, incoming->geometry(), transition::shown(), transition::shown());
    EXPECT_EQ(qAlpha(rendered(*overlay).pixel(50, 50)), 0);
    overlay->start();
    EXPECT_TRUE(spinUntil([&] { return rendered(*overlay).pixel(50, 50) == QColor(Qt::blue).rgba(); }, 1000));
    EXPECT_FALSE(incoming->isVisible());
}

TEST(SnapshotTransition, EndsOnceByItselfOrWhenToldAndTakesNoInput)
{
    QWidget parent;
    parent.resize(100, 100);
    // QPointer turns null when the overlay is deleted, which is how the test sees it remove
    // itself.
    QPointer<SnapshotTransition> overlay = new SnapshotTransition(&parent, 60);
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    int finished = 0;
    QObject::connect(overlay, &SnapshotTransition::finished, [&] { ++finished; });
    overlay->start();
    EXPECT_TRUE(spinUntil([&] { return overlay.isNull(); }, 2000));
    EXPECT_EQ(finished, 1);

    QPointer<SnapshotTransition> second = new SnapshotTransition(&parent, 10000);
    int secondFinished = 0;
    QObject::connect(second, &SnapshotTransition::finished, [&] { ++secondFinished; });
    second->start();
    second->finish();
    // The object must still be alive for this repeated call, so finish() may hide it at once but
    // not delete it directly.
    second->finish();
    EXPECT_EQ(secondFinished, 1);
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(spinUntil([&] { return second.isNull(); }, 2000));
    EXPECT_EQ(secondFinished, 1);
}

TEST(SnapshotTransition, HoldsTheIncomingWidgetBackUntilItEndsEvenIfOneIsGone)
{
    QWidget parent;
    parent.resize(100, 100);
    auto* kept = new QWidget(&parent);
    QPointer<QWidget> gone = new QWidget(&parent);
    // Showing the parent also shows both children, so the hidden state checked below comes from
    // holdBack(). The closing isVisible() check needs a visible parent too.
    parent.show();
    auto* overlay = new SnapshotTransition(&parent, 10000);
    overlay->holdBack(kept);
    overlay->holdBack(gone);
    EXPECT_TRUE(kept->isHidden());
    EXPECT_TRUE(gone->isHidden());
    // The overlay still holds this widget back, so finish() has to pass over the deleted one and
    // show the other.
    delete gone.data();
    overlay->start();
    spin(20);
    EXPECT_TRUE(kept->isHidden());
    overlay->finish();
    EXPECT_TRUE(kept->isVisible());
}

} // namespace
} // namespace mirovane::test
