/*
 * Reads the glass controls the way a screen reader does, through QAccessible interfaces instead of
 * the widgets' own getters. The meters have to appear as a single element with a spoken level, the
 * segmented control as a parent with one child per segment. Pressing a child must have the same
 * effect on the control as choosing that segment.
 */
#include "shell/glass/glass_segmented.h"
#include "shell/glass/large_level_meter.h"
#include "shell/glass/level_bars.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

TEST(GlassAccessible, MetersAreOneElementWithTheirValue)
{
    LevelBars bars;
    LargeLevelMeter meter(false);
    struct Case {
        QWidget* widget;
        const char* name;
    };
    for (const Case& c : { Case { &bars, "Pegel" }, Case { &meter, "Spitzenpegel" } }) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(element, nullptr) << c.name;
        EXPECT_EQ(element->text(QAccessible::Name).toStdString(), c.name);
        EXPECT_EQ(element->childCount(), 0);
        // Before the first setLevels call both meters read as off.
        EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("Aus"));
    }
    // Given -12.5 first, the bars read -13, so a half is rounded away from zero. The meter, given
    // -0.3 and 0, reads a plain 0 without a minus sign.
    bars.setLevels(-12.5, -6, true, true);
    meter.setLevels(-0.3, 0, false, true);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&bars)->text(QAccessible::Value), QStringLiteral("-13 dBFS"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&meter)->text(QAccessible::Value), QStringLiteral("0 dBFS"));
}

TEST(GlassAccessible, SegmentsCarryTheirTitleAndSelection)
{
    // The last two items share tag 2, so selecting 2 has to mark children 1 and 2 but not 0.
    GlassSegmented control({ { 1, QStringLiteral("Text"), {} }, { 2, QStringLiteral("Sprache"), {} },
                               { 2, QStringLiteral("Auch Sprache"), QStringLiteral("waveform") } },
        true, 30);
    control.setSelection(2);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&control);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->childCount(), 3);
    EXPECT_EQ(element->child(0)->text(QAccessible::Name), QStringLiteral("Text"));
    EXPECT_EQ(element->child(2)->text(QAccessible::Name), QStringLiteral("Auch Sprache")); // also when icon-only
    EXPECT_FALSE(element->child(0)->state().selected);
    EXPECT_TRUE(element->child(1)->state().selected);
    EXPECT_TRUE(element->child(2)->state().selected);
    EXPECT_EQ(element->indexOfChild(element->child(1)), 1);
    // Asking twice must give the same object: a child is kept, not made anew for each query.
    EXPECT_EQ(element->child(1), element->child(1));

    QAccessibleActionInterface* press = element->child(0)->actionInterface();
    ASSERT_NE(press, nullptr);
    int activations = 0;
    QObject::connect(&control, &GlassSegmented::activated, [&] { ++activations; });
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(control.selection(), QVariant(1));
    EXPECT_TRUE(element->child(0)->state().selected);
}

} // namespace
} // namespace mirovane
