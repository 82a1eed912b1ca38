/*
 * Checks that turning the wheel over a control scrolls the surrounding page until the control has
 * the focus, and that it then changes the control instead. One test runs the same steps over a
 * table of controls, each described by functions that build it, find its wheel target and read its
 * value. A second test covers the focus policy that the first one depends on.
 */
#include "shell/glass/setting_slider.h"
#include "shell/glass/wheel_passing.h"
#include "support/wheel.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

// A control at the top of a page three times the height of its scroll area.
struct Case {
    const char* name;
    std::function<QWidget*(QWidget* page)> make; // the control, placed on the page
    std::function<QWidget*(QWidget* control)> target; // what sits under the pointer
    std::function<double(QWidget* control)> value;
};

// Each control starts in the middle of its range, 0.5 of 0 to 1, index 1 of three and 50 of 0 to
// 100, so a turn in either direction would show. The slider row is used as it comes, while the
// bare Qt widgets are given the behaviour by passWheelUnlessFocused.
const Case cases[] = {
    { "setting slider",
        [](QWidget* page) {
            auto* row = new SettingSlider(QStringLiteral("Empfindlichkeit"), 0, 1, {}, true, page);
            row->setValue(0.5);
            return row;
        },
        [](QWidget* control) -> QWidget* { return static_cast<SettingSlider*>(control)->slider(); },
        [](QWidget* control) { return static_cast<SettingSlider*>(control)->value(); } },
    { "picker",
        [](QWidget* page) {
            auto* picker = new QComboBox(page);
            picker->addItems({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
            picker->setCurrentIndex(1);
            passWheelUnlessFocused(picker);
            return picker;
        },
        [](QWidget* control) { return control; },
        [](QWidget* control) { return double(static_cast<QComboBox*>(control)->currentIndex()); } },
    { "spin box",
        [](QWidget* page) {
            auto* box = new QSpinBox(page);
            box->setRange(0, 100);
            box->setValue(50);
            passWheelUnlessFocused(box);
            return box;
        },
        [](QWidget* control) { return control; },
        [](QWidget* control) { return double(static_cast<QSpinBox*>(control)->value()); } },
};

TEST(WheelPassing, TheWheelScrollsThePanelUntilTheControlHasTheFocus)
{
    for (const Case& c : cases) {
        QScrollArea area;
        // Has no parent yet; the scroll area takes ownership in setWidget.
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        QWidget* control = c.make(page);
        layout->addWidget(control);
        layout->addStretch(1);
        // The resizable page can't shrink below this height, so a 300 pixel area has something to
        // scroll.
        page->setMinimumHeight(900);
        area.setWidget(page);
        area.setWidgetResizable(true);
        area.resize(300, 300);
        area.show();
        QWidget* target = c.target(control);
        const double before = c.value(control);

        test::turnWheel(target);
        test::turnWheel(target);
        test::turnWheel(target);
        EXPECT_GT(area.verticalScrollBar()->value(), 0) << c.name;
        EXPECT_EQ(c.value(control), before) << c.name;

        // Clicked or tabbed into, the control takes the wheel itself.
        area.verticalScrollBar()->setValue(0);
        // A widget has the focus only inside the active window, so the area is activated first.
        QApplication::setActiveWindow(&area);
        target->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(target->hasFocus()) << c.name;
        test::turnWheel(target);
        EXPECT_NE(c.value(control), before) << c.name;
        EXPECT_EQ(area.verticalScrollBar()->value(), 0) << c.name;
    }
}

// If a turn of the wheel gave the focus, the first one over a control would scroll nothing useful
// and the next would change its value. StrongFocus keeps click and Tab but leaves out the wheel.
TEST(WheelPassing, TheWheelAloneGivesNoFocus)
{
    QComboBox picker;
    ASSERT_EQ(picker.focusPolicy(), Qt::WheelFocus);
    passWheelUnlessFocused(&picker);
    EXPECT_EQ(picker.focusPolicy(), Qt::StrongFocus);
}

} // namespace
} // namespace mirovane
