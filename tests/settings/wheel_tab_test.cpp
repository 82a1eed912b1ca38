/*
 * Checks the wheel settings tab in two layers: the static arithmetic between a slider position and
 * a value, which needs no widget, and the controls themselves against the model they edit. The
 * widget tests find a control by name, click or step it, and read the outcome from
 * model.settings(); some go the other way, changing the model and reading the controls. The tab
 * and the model come from the fixture, so a test starts from the default settings unless it
 * changes them first.
 */
#include "settings/wheel_tab.h"
#include "settings_fixture.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>

namespace mirovane {
namespace {

// The base part is complete before tab is initialised, which is why owners() can be called there,
// and tab goes away before the model it edits.
class WheelTabTest : public test::SettingsFixture {
protected:
    template <typename T> T* part(const QString& name) { return child<T>(&tab, name); }

    WheelTab tab { owners() };
};

TEST(WheelTabSlider, PositionsAndValuesStayInTheRange)
{
    struct Case {
        double value;
        int position;
    };
    // The range 0.05 to 0.8 maps onto 0 to 1000: 0.425 gives (0.425 - 0.05) / 0.75 = 0.5, so 500.
    // Values beyond either end are pinned to it, and a NaN, which compares false with both ends,
    // has to land on 0.
    const Case cases[] = {
        { 0.05, 0 },
        { 0.8, 1000 },
        { 0.425, 500 },
        { -3.0, 0 },
        { 12.0, 1000 },
        { std::nan(""), 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WheelTab::sliderPosition(c.value, 0.05, 0.8), c.position) << c.value;
    for (const int position : { -5, 0, 333, 1000, 1200 }) {
        const double value = WheelTab::sliderValue(position, 0.2, 3.0);
        EXPECT_GE(value, 0.2);
        EXPECT_LE(value, 3.0);
    }
    EXPECT_DOUBLE_EQ(WheelTab::sliderValue(1000, 0.2, 3.0), 3.0);
}

TEST_F(WheelTabTest, TheRadioGroupWritesTheWheelMode)
{
    EXPECT_TRUE(part<QRadioButton>(QStringLiteral("wheelMode.speed"))->isChecked());
    // speed is checked at the start and therefore comes last: each click then really changes the
    // mode.
    for (const WheelMode mode : { WheelMode::chapters, WheelMode::scroll, WheelMode::speed }) {
        part<QRadioButton>(QStringLiteral("wheelMode.") + rawValue(mode))->click();
        EXPECT_EQ(model.settings().wheelMode, mode);
    }
    model.updateSettings([](PrompterSettings& s) { s.wheelMode = WheelMode::chapters; });
    EXPECT_TRUE(part<QRadioButton>(QStringLiteral("wheelMode.chapters"))->isChecked());
    EXPECT_FALSE(part<QRadioButton>(QStringLiteral("wheelMode.speed"))->isChecked());
}

TEST_F(WheelTabTest, DependentControlsAreDisabledButKeepTheirValues)
{
    QSlider* smoothing = part<QSlider>(QStringLiteral("smoothing"));
    QCheckBox* reverse = part<QCheckBox>(QStringLiteral("reverseChapterButtons"));
    // Clicked while still enabled, because a disabled button ignores click().
    reverse->click();
    ASSERT_TRUE(model.settings().reverseChapterButtons);
    const double kept = model.settings().smoothing;

    part<QCheckBox>(QStringLiteral("smoothScrolling"))->click();
    part<QCheckBox>(QStringLiteral("mouseChapterButtons"))->click();
    // isEnabledTo leaves the tab's own state out and also notices a disabled parent in between.
    EXPECT_FALSE(smoothing->isEnabledTo(&tab));
    EXPECT_FALSE(reverse->isEnabled());
    EXPECT_DOUBLE_EQ(model.settings().smoothing, kept);
    EXPECT_TRUE(model.settings().reverseChapterButtons);

    part<QCheckBox>(QStringLiteral("smoothScrolling"))->click();
    part<QCheckBox>(QStringLiteral("mouseChapterButtons"))->click();
    EXPECT_TRUE(smoothing->isEnabledTo(&tab));
    EXPECT_TRUE(reverse->isEnabled());
    EXPECT_TRUE(reverse->isChecked());
}

TEST_F(WheelTabTest, ShowingAValueOutsideTheRangeNeverWritesItBack)
{
    model.updateSettings([](PrompterSettings& s) {
        s.smoothing = 2.5;
        s.wheelSensitivity = 0.01;
    });
    int changes = 0;
    // Connected after the update above, so only writes caused by building and showing the second
    // tab are counted.
    QObject::connect(&model, &AppModel::libraryChanged, [&changes] { ++changes; });
    WheelTab shown(owners());
    shown.show();
    EXPECT_EQ(changes, 0);
    EXPECT_DOUBLE_EQ(model.settings().smoothing, 2.5);
    EXPECT_DOUBLE_EQ(model.settings().wheelSensitivity, 0.01);
    QSlider* smoothing = child<QSlider>(&shown, QStringLiteral("smoothing"));
    // 2.5 lies above the maximum, so the handle rests at the top while the model keeps 2.5.
    EXPECT_EQ(smoothing->value(), WheelTab::kSliderSteps);

    // Only a step by the user writes, and what it writes is back inside the range.
    smoothing->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_GE(model.settings().smoothing, WheelTab::kSmoothingMinimum);
    EXPECT_LE(model.settings().smoothing, WheelTab::kSmoothingMaximum);
    child<QSlider>(&shown, QStringLiteral("wheelSensitivity"))->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_DOUBLE_EQ(model.settings().wheelSensitivity, WheelTab::kSensitivityMaximum);
}

TEST_F(WheelTabTest, TogglesWriteTheirFields)
{
    part<QCheckBox>(QStringLiteral("invertWheel"))->click();
    EXPECT_TRUE(model.settings().invertWheel);
    EXPECT_EQ(
        part<QSlider>(QStringLiteral("wheelSensitivity"))->accessibleName(), QStringLiteral("Mausrad-Empfindlichkeit"));
    EXPECT_EQ(part<QSlider>(QStringLiteral("smoothing"))->accessibleName(), QStringLiteral("Glättung"));
}

} // namespace
} // namespace mirovane
