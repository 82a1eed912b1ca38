/*
 * Checks the dark palette and style by how bright things come out, not by exact colours. Some
 * tests compare palette roles directly; the others draw a menu or check box into an image and take
 * the brightest pixel of an area through brightest(). The limits are differences in lightness, so
 * colours may shift a little as long as the contrast holds.
 */
#include "app/widgets/dark_appearance.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace mirovane {
namespace {

// The brightest lightness inside a rectangle of an image, 0…1.
double brightest(const QImage& image, const QRect& area)
{
    // An area outside the image leaves this at 0, because the loops then have nothing to visit.
    double result = 0;
    const QRect inside = area.intersected(image.rect());
    // QRect's bottom() and right() name the last pixel inside, hence <= in both loops.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            result = std::max(result, double(image.pixelColor(x, y).lightnessF()));
    return result;
}

TEST(DarkAppearance, DisabledEntriesAreDimmerThanEnabledOnes)
{
    const QPalette palette = DarkAppearance::palette();
    for (QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText }) {
        SCOPED_TRACE(int(role));
        const QColor enabled = palette.color(QPalette::Active, role);
        const QColor disabled = palette.color(QPalette::Disabled, role);
        // Disabled text has to fit between two limits: at least 0.2 darker than enabled text, yet
        // more than 0.2 lighter than the window. With enabled text at 0.9 and a window at 0.1,
        // that leaves 0.3 to 0.7.
        EXPECT_LT(disabled.lightnessF(), enabled.lightnessF() - 0.2);
        // Still readable on the window colour.
        EXPECT_GT(disabled.lightnessF(), palette.color(QPalette::Disabled, QPalette::Window).lightnessF() + 0.2);
        // No bright etching behind it.
        EXPECT_LE(palette.color(QPalette::Disabled, QPalette::Light).lightnessF(), disabled.lightnessF());
    }
}

TEST(DarkAppearance, ADisabledMenuItemIsDrawnDimmer)
{
    // Plain Fusion is used here instead of DarkAppearance::style(), so the dimming has to come
    // from the palette. setStyle() does not take ownership; the style is declared before the menu
    // so that it is destroyed after it.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    QMenu menu;
    menu.setStyle(fusion.get());
    menu.setPalette(DarkAppearance::palette());
    // Both entries carry the same text, so a difference in their brightest pixels comes from their
    // state and not from the letters.
    QAction* enabled = menu.addAction(QStringLiteral("Speichern"));
    QAction* disabled = menu.addAction(QStringLiteral("Speichern"));
    disabled->setEnabled(false);
    // The menu is never shown, so it is polished and sized by hand before its item rectangles are
    // read.
    menu.ensurePolished();
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const double on = brightest(image, menu.actionGeometry(enabled));
    const double off = brightest(image, menu.actionGeometry(disabled));
    EXPECT_GT(on, 0.8);
    EXPECT_LT(off, on - 0.25);
}

// The left end of a menu item, where its check box sits.
QRect checkColumn(const QMenu& menu, QAction* action)
{
    // The column is as wide as the item is high, and two pixels are cut off at the top and bottom
    // to keep neighbouring items out. An item 24 pixels high gives an area 24 wide and 20 high.
    const QRect item = menu.actionGeometry(action);
    return QRect(item.left(), item.top() + 2, item.height(), item.height() - 4);
}

TEST(DarkAppearance, AnEmptyMenuCheckBoxStandsOutAndATickedOneKeepsItsMark)
{
    const std::unique_ptr<QStyle> style(DarkAppearance::style());
    QMenu menu;
    menu.setStyle(style.get());
    menu.setPalette(DarkAppearance::palette());
    // This entry has no check box, so its column supplies the background value. The limit of 0.2
    // further down also shows that no label text reaches into the column, since bright letters
    // would raise it.
    QAction* plain = menu.addAction(QStringLiteral("Einstellungen …"));
    QAction* empty = menu.addAction(QStringLiteral("Ringlicht"));
    empty->setCheckable(true);
    QAction* ticked = menu.addAction(QStringLiteral("Notch-Leiste"));
    ticked->setCheckable(true);
    ticked->setChecked(true);
    QAction* emptyOff = menu.addAction(QStringLiteral("Sprachverfolgung"));
    emptyOff->setCheckable(true);
    emptyOff->setEnabled(false);
    menu.ensurePolished();
    menu.adjustSize();
    const QImage image = menu.grab().toImage();

    const double background = brightest(image, checkColumn(menu, plain));
    EXPECT_LT(background, 0.2);
    // An empty box has no mark, so its outline or fill alone must lift the column above the
    // background.
    EXPECT_GT(brightest(image, checkColumn(menu, empty)), background + 0.3);
    EXPECT_GT(brightest(image, checkColumn(menu, ticked)), 0.6);
    // A disabled empty box is still seen, dimmer than an enabled one.
    const double disabled = brightest(image, checkColumn(menu, emptyOff));
    EXPECT_GT(disabled, background + 0.15);
    EXPECT_LT(disabled, brightest(image, checkColumn(menu, empty)));
}

TEST(DarkAppearance, AnEmptyCheckBoxStandsOutOnADarkPanel)
{
    const std::unique_ptr<QStyle> style(DarkAppearance::style());
    const QPalette palette = DarkAppearance::palette();
    // The array is indexed by the bool itself: slot 0 holds the empty box, slot 1 the ticked one.
    double seen[2] = {};
    for (const bool on : { false, true }) {
        QCheckBox box(QStringLiteral("Dauerhaft geöffnet halten"));
        box.setStyle(style.get());
        box.setPalette(palette);
        box.setChecked(on);
        box.adjustSize();
        // The style needs the widget's size and state to place the indicator. The rectangle it
        // returns is in the box's own coordinates, which are also those of the grabbed image.
        QStyleOptionButton option;
        option.initFrom(&box);
        const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        seen[on] = brightest(box.grab().toImage(), indicator);
    }
    const double window = palette.color(QPalette::Window).lightnessF();
    EXPECT_GT(seen[false], window + 0.3);
    EXPECT_GT(seen[true], 0.6);
}

TEST(DarkAppearance, PlaceholdersReadOnTheFieldsAndStayBelowTheText)
{
    const QPalette palette = DarkAppearance::palette();
    // Placeholder text is bounded on both sides: clearly lighter than the field, but darker than
    // typed text so that it is not mistaken for input.
    const double placeholder = palette.color(QPalette::PlaceholderText).lightnessF();
    EXPECT_GT(placeholder, palette.color(QPalette::Base).lightnessF() + 0.35);
    EXPECT_LT(placeholder, palette.color(QPalette::Text).lightnessF() - 0.2);
}

} // namespace
} // namespace mirovane
