/*
 * Checks the segmented control from its bare geometry up to mouse and keyboard.
 * GlassSegmentedLayout computes widths and rectangles from numbers alone, and the control exposes
 * the resulting rectangles, which the tests use to aim their clicks. Selection goes by an item's
 * tag and not by its index, so several segments can be selected at once and a tag that no item has
 * selects none. A user's choice is reported by activated, while selectionChanged stays silent if
 * the tag remains the same.
 */
#include "glass_test_support.h"
#include "shell/glass/glass_segmented.h"

#include <QFont>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

using Segment = GlassSegmentedLayout::Segment;

// Covers two special cases at once: the last two items share tag 2, and the third has no symbol,
// so it keeps its title even in icon-only mode.
QList<GlassSegmented::Item> edges()
{
    return { { 1, QStringLiteral("Unten"), QStringLiteral("chevron.down") },
        { 2, QStringLiteral("Oben"), QStringLiteral("chevron.up") }, { 2, QStringLiteral("Auch oben"), {} } };
}

TEST(GlassSegmentedLayout, SegmentsAreSixPointsLowerThanTheControl)
{
    // With 12 on either side of the title, 40 becomes 64 and 30 becomes 54. The second segment
    // starts at 3 + 64 + 2 = 69, and the control ends at 69 + 54 + 3 = 126.
    const QList<QRectF> rects = GlassSegmentedLayout::place({ Segment { 0, 40, true }, Segment { 0, 30, true } }, 30);
    ASSERT_EQ(rects.size(), 2);
    EXPECT_EQ(rects[0], QRectF(3, 3, 64, 24));
    EXPECT_EQ(rects[1], QRectF(69, 3, 54, 24)); // 2 points apart
    EXPECT_EQ(GlassSegmentedLayout::size({ Segment { 0, 40, true }, Segment { 0, 30, true } }, 30), QSizeF(126, 30));
}

TEST(GlassSegmentedLayout, InsetsAndLabelWidths)
{
    struct Case {
        bool iconOnly;
        double symbol;
        double title;
        double inset;
        double width;
    };
    const Case cases[] = {
        { false, 0, 40, 12, 64 }, // title only
        { false, 14, 40, 12, 14 + 5 + 40 + 24 }, // symbol and title, 5 apart
        { true, 14, 40, 10, 14 + 20 }, // only the symbol
        { true, 0, 40, 12, 64 }, // icon-only without a symbol still shows its title
    };
    for (const Case& c : cases) {
        // The title's width is passed in even when the title is not shown; labelWidth must then
        // ignore it, giving 14 + 20 = 34.
        const Segment segment { c.symbol, c.title, GlassSegmentedLayout::showsTitle(c.iconOnly, c.symbol > 0) };
        EXPECT_EQ(GlassSegmentedLayout::inset(segment), c.inset) << c.iconOnly << c.symbol;
        EXPECT_EQ(GlassSegmentedLayout::labelWidth(segment), c.width) << c.iconOnly << c.symbol;
    }
}

TEST(GlassSegmented, SelectionMatchingNoItemShowsNoneUntilAClick)
{
    GlassSegmented control(edges(), false, 30);
    // The unknown tag is accepted and simply matches nothing; the click below then replaces it.
    control.setSelection(7);
    for (int index = 0; index < 3; ++index)
        EXPECT_FALSE(control.isSelected(index));
    test::SignalCount activated(&control, &GlassSegmented::activated);
    test::click(control, control.segmentRects()[0].center().toPoint());
    EXPECT_EQ(control.selection(), QVariant(1));
    EXPECT_TRUE(control.isSelected(0));
    ASSERT_EQ(activated.count, 1);
    EXPECT_EQ(activated.last, QVariant(1));
}

TEST(GlassSegmented, EqualTagsAreSelectedTogether)
{
    GlassSegmented control(edges(), false, 30);
    control.setSelection(2);
    EXPECT_FALSE(control.isSelected(0));
    EXPECT_TRUE(control.isSelected(1));
    EXPECT_TRUE(control.isSelected(2));
}

TEST(GlassSegmented, AClickOnTheSelectedSegmentEmitsAgain)
{
    GlassSegmented control(edges(), false, 30);
    control.setSelection(1);
    test::SignalCount activated(&control, &GlassSegmented::activated);
    test::SignalCount changed(&control, &GlassSegmented::selectionChanged);
    // The segment already has tag 1, so the click is reported but the selection does not change.
    test::click(control, control.segmentRects()[0].center().toPoint());
    EXPECT_EQ(activated.count, 1);
    EXPECT_EQ(changed.count, 0);
}

TEST(GlassSegmented, HeightThirtyGivesSegmentsOfTwentyFour)
{
    GlassSegmented control(edges(), true, 30);
    EXPECT_EQ(control.height(), 30);
    const QList<QRectF> rects = control.segmentRects();
    ASSERT_EQ(rects.size(), 3);
    for (const QRectF& rect : rects)
        EXPECT_EQ(rect.height(), 24);
    // Icon-only: the symbols alone are 10 in from each side; the titled third keeps 12.
    EXPECT_EQ(rects[0].width(), 14 + 20);
    EXPECT_GT(rects[2].width(), 24);
    // The margin of 3 after the last segment is added and the sum rounded up, so a fractional
    // width is not cut off.
    EXPECT_EQ(control.width(), int(std::ceil(rects.last().right() + 3)));
}

TEST(GlassSegmented, ClicksOutsideSegmentsDoNothing)
{
    GlassSegmented control(edges(), false, 30);
    test::SignalCount activated(&control, &GlassSegmented::activated);
    // (1, 1) lies in the margin of 3 around the segments.
    test::click(control, QPoint(1, 1));
    EXPECT_EQ(activated.count, 0);
    EXPECT_EQ(control.segmentAt(QPointF(1, 1)), -1);
}

// The face is kept between paints: after each change the control looks exactly like a new one
// made in that state, and unlike the state before.
TEST(GlassSegmented, TheKeptFaceFollowsEveryChange)
{
    initGlassResources();
    struct Case {
        const char* change;
        std::function<void(GlassSegmented&)> apply;
    };
    const Case cases[] = {
        { "selection", [](GlassSegmented& c) { c.setSelection(2); } },
        { "disabled", [](GlassSegmented& c) { c.setEnabled(false); } },
        { "items",
            [](GlassSegmented& c) {
                c.setItems({ { 1, QStringLiteral("Links"), {} } });
            } },
        { "icon only", [](GlassSegmented& c) { c.setIconOnly(true); } },
        { "font",
            [](GlassSegmented& c) {
                QFont font = c.font();
                font.setItalic(true);
                c.setFont(font);
            } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        GlassSegmented kept(edges(), false, 30);
        kept.setSelection(1);
        // This paint comes before the change on purpose: it fills the kept face, which would
        // otherwise have nothing outdated to show.
        const QImage before = test::renderedAlone(kept);
        test.apply(kept);
        // The fresh control gets the same selection and change but has not painted yet, so its
        // picture cannot stem from an older state.
        GlassSegmented fresh(edges(), false, 30);
        fresh.setSelection(1);
        test.apply(fresh);
        const QImage after = test::renderedAlone(kept);
        EXPECT_EQ(after, test::renderedAlone(fresh));
        // Makes sure the change is visible at all; otherwise an outdated face would pass the
        // comparison above.
        EXPECT_NE(after, before);
    }
}

TEST(GlassSegmented, TabReachesItAndKeysChooseASegment)
{
    const QList<GlassSegmented::Item> three { { 1, QStringLiteral("Eins"), {} }, { 2, QStringLiteral("Zwei"), {} },
        { 3, QStringLiteral("Drei"), {} } };
    struct Case {
        const char* name;
        QList<GlassSegmented::Item> items;
        QVariant from;
        Qt::Key key;
        QVariant to; // invalid: no activation
    };
    // Return, Enter and Space step on and go round at the end, while the arrows stop there. With
    // tag 2 selected in edges(), Return passes both segments that carry it and goes round to 1;
    // counted one by one, it would land on 2 again.
    const Case cases[] = {
        { "Return steps on", three, 1, Qt::Key_Return, 2 },
        { "Return goes round", three, 3, Qt::Key_Return, 1 },
        { "Enter as Return", three, 2, Qt::Key_Enter, 3 },
        { "Space as Return", three, 3, Qt::Key_Space, 1 },
        { "right to the neighbour", three, 1, Qt::Key_Right, 2 },
        { "left to the neighbour", three, 2, Qt::Key_Left, 1 },
        { "down as right", three, 2, Qt::Key_Down, 3 },
        { "the arrows stop at the ends", three, 3, Qt::Key_Right, {} },
        { "nor go round backwards", three, 1, Qt::Key_Left, {} },
        { "no selection: the first", three, 9, Qt::Key_Return, 1 },
        { "equal tags count as one", edges(), 2, Qt::Key_Return, 1 },
        { "other keys choose nothing", three, 1, Qt::Key_A, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlassSegmented control(c.items, false, 30);
        // The focus policy is a set of bits, so Tab and click focus are tested separately.
        EXPECT_TRUE(control.focusPolicy() & Qt::TabFocus);
        EXPECT_FALSE(control.focusPolicy() & Qt::ClickFocus) << "a click leaves the focus where it is";
        control.setSelection(c.from);
        test::SignalCount activated(&control, &GlassSegmented::activated);
        QTest::keyClick(&control, c.key);
        EXPECT_EQ(activated.count, c.to.isValid() ? 1 : 0);
        // Where no activation is expected, the old selection must still be in place.
        EXPECT_EQ(control.selection(), c.to.isValid() ? c.to : c.from);
    }
}

} // namespace
} // namespace mirovane
