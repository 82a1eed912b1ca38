/*
 * Tests how the notch settings are edited, from the small state machine behind the width slider up
 * to the whole options view. The draft keeps a width of its own during a drag and tells its caller
 * through return values when to store; the view applies this to a real slider and the model. The
 * other tests check that controls convert and limit their values, that merely showing settings
 * writes nothing, and that the help hint follows the defaults.
 */
#include "fakes/fake_defaults.h"
#include "prompter/notch_test_support.h"
#include "settings/notch_options_view.h"
#include "settings/notch_width_draft.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/help_hint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace mirovane::test;

namespace {

TEST(NotchWidthDraft, FollowsTheStoredWidthOnlyWhileIdle)
{
    using State = NotchWidthDraft::State;
    NotchWidthDraft draft;
    EXPECT_DOUBLE_EQ(draft.value(), 660);
    EXPECT_EQ(draft.state(), State::idle);

    draft.stored(700); // first showing
    EXPECT_DOUBLE_EQ(draft.value(), 700);
    // True tells the caller to store the value now. During a drag moved() returns false and only
    // the draft changes.
    EXPECT_TRUE(draft.moved(720)); // a click on the track, a key: stored at once
    EXPECT_DOUBLE_EQ(draft.value(), 720);

    draft.pressed();
    EXPECT_EQ(draft.state(), State::dragging);
    EXPECT_FALSE(draft.moved(800));
    EXPECT_FALSE(draft.moved(900));
    draft.stored(500); // an outside change during the drag is ignored
    EXPECT_DOUBLE_EQ(draft.value(), 900);
    // True because a drag was open: now the caller stores the last value, 900, once.
    EXPECT_TRUE(draft.released());
    EXPECT_EQ(draft.state(), State::idle);
    EXPECT_DOUBLE_EQ(draft.value(), 900);

    // Idle again, so outside values get through once more.
    draft.stored(500);
    EXPECT_DOUBLE_EQ(draft.value(), 500);
    EXPECT_FALSE(draft.released()); // no drag: nothing to store
}

TEST(NotchOptionsView, TheWidthIsStoredOnceWhenTheDragEnds)
{
    NotchRig rig;
    rig.settings([](PrompterSettings& s) { s.notch.width = 660; });
    NotchOptionsView options(*rig.model);
    EXPECT_DOUBLE_EQ(options.widthDraft(), 660);
    QSlider* width = options.widthSlider();
    int changes = 0;
    // Counts the model's change signals, which shows how often something was stored and not just
    // what.
    QObject::connect(rig.model.get(), &AppModel::libraryChanged, [&] { ++changes; });

    // Stands in for pressing the handle: with the slider marked as down, the following setValue
    // calls count as a drag.
    width->setSliderDown(true);
    width->setValue(800);
    width->setValue(900);
    EXPECT_TRUE(options.editingWidth());
    EXPECT_DOUBLE_EQ(rig.model->settings().notch.width, 660);
    EXPECT_EQ(options.widthText()->text(), QStringLiteral("900 pt"));
    EXPECT_EQ(changes, 0);
    // An outside change during the drag does not move the draft; the drag's end wins.
    rig.settings([](PrompterSettings& s) { s.notch.width = 700; });
    EXPECT_DOUBLE_EQ(options.widthDraft(), 900);
    EXPECT_EQ(width->value(), 900);
    // The outside change has raised the counter; from here only the end of the drag is counted.
    changes = 0;
    // Saves the outside change first, so the pending text checked below stems from the store at
    // the drag's end.
    rig.model->save();
    width->setSliderDown(false);
    EXPECT_DOUBLE_EQ(rig.model->settings().notch.width, 900);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rig.model->storageMessage(), QStringLiteral("Änderungen werden gespeichert …"));

    // A click on the track stores at once; an outside change moves the slider.
    width->setValue(400);
    EXPECT_DOUBLE_EQ(rig.model->settings().notch.width, 400);
    rig.settings([](PrompterSettings& s) { s.notch.width = 2000; });
    // The slider ends at 1200, but the limit applies to the display only: the stored 2000 stays
    // and the text shows it. If the capped value were written back, merely showing a setting would
    // change it.
    EXPECT_EQ(width->value(), 1200);
    EXPECT_DOUBLE_EQ(rig.model->settings().notch.width, 2000);
    EXPECT_EQ(options.widthText()->text(), QStringLiteral("2000 pt"));
    // A width that is not a number shows as a dash instead of a figure.
    rig.settings([](PrompterSettings& s) { s.notch.width = std::numeric_limits<double>::quiet_NaN(); });
    EXPECT_EQ(options.widthText()->text(), QStringLiteral("– pt"));
}

TEST(NotchOptionsView, ControlsEditTheNotchSettings)
{
    NotchRig rig;
    NotchOptionsView options(*rig.model);
    options.alwaysExpandedSwitch()->setChecked(true);
    EXPECT_TRUE(rig.model->settings().notch.alwaysExpanded);
    // isEnabledTo looks at the slider and its parents below the options view, so it also notices a
    // disabled container and ignores the state of the view itself.
    EXPECT_FALSE(options.hoverDelaySlider()->isEnabledTo(&options));
    options.alwaysExpandedSwitch()->setChecked(false);
    // The slider counts in steps of 0.05, so position 10 is a delay of 0.5.
    options.hoverDelaySlider()->setValue(10);
    EXPECT_DOUBLE_EQ(rig.model->settings().notch.hoverDelay, 0.5);

    // Entry 0 is horizontal and entry 1 is not. The line count has no use in horizontal mode, so
    // its stepper is disabled.
    options.directionPicker()->setCurrentIndex(0);
    EXPECT_TRUE(rig.model->settings().notch.horizontal);
    EXPECT_FALSE(options.lineStepper()->isEnabled());
    options.directionPicker()->setCurrentIndex(1);
    EXPECT_FALSE(rig.model->settings().notch.horizontal);

    // Values outside the range are pulled to its edge before they are stored: 9 lines become 6,
    // and below 2 words become 6.
    options.lineStepper()->setValue(9);
    EXPECT_EQ(rig.model->settings().notch.lineCount, 6);
    EXPECT_EQ(options.lineStepper()->text(), QStringLiteral("Sichtbare Zeilen: 6"));
    options.wordStepper()->setValue(2);
    EXPECT_EQ(rig.model->settings().notch.wordCount, 6);
    EXPECT_EQ(options.wordStepper()->text(), QStringLiteral("Vorschau: 6 Wörter"));
    // The font slider works in tenths, so 300 is a size of 30.
    options.fontSizeSlider()->setValue(300);
    EXPECT_DOUBLE_EQ(rig.model->settings().notch.fontSize, 30);
    options.preferNotchScreenSwitch()->setChecked(false);
    EXPECT_FALSE(rig.model->settings().notch.preferMacBook);
    EXPECT_EQ(options.preferNotchScreenSwitch()->text(), QStringLiteral("Display mit Notch bevorzugen"));

    // The switch has to reach both the controller, which shows the notch, and the stored setting.
    options.enabledSwitch()->setChecked(true);
    EXPECT_TRUE(rig.controller->visible());
    EXPECT_TRUE(rig.model->settings().notchEnabled);
    options.enabledSwitch()->setChecked(false);
    EXPECT_FALSE(rig.controller->visible());
    EXPECT_FALSE(rig.model->settings().notchEnabled);
}

TEST(NotchOptionsView, ShowingTheSettingsWritesNothingBack)
{
    NotchRig rig;
    rig.settings([](PrompterSettings& s) {
        // The delay lies between the positions for 0.30 and 0.35, the font size between 17.0 and
        // 17.1. Placing the sliders must round only their position; a write back would replace the
        // stored values.
        s.notch.hoverDelay = 0.33; // between two slider steps
        s.notch.fontSize = 17.04;
    });
    NotchOptionsView options(*rig.model);
    // An unrelated change makes the view take over all settings again, the second occasion for an
    // unwanted write.
    rig.settings([](PrompterSettings& s) { s.notch.lineCount = 4; });
    EXPECT_DOUBLE_EQ(rig.model->settings().notch.hoverDelay, 0.33);
    EXPECT_DOUBLE_EQ(rig.model->settings().notch.fontSize, 17.04);
    EXPECT_EQ(options.lineStepper()->value(), 4);
}

TEST(NotchOptionsView, TheHelpHintFollowsTheDefaults)
{
    FakeDefaults defaults;
    GlassEnvironment::setDefaults(&defaults);
    NotchRig rig;
    NotchOptionsView options(*rig.model);
    auto* hint = options.findChild<HelpHint*>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().endsWith(QStringLiteral("Reduzierte Bewegung des Desktops wird berücksichtigt.")));
    // The view is never shown, so isVisible would be false either way; isHidden tells whether the
    // hint itself was hidden.
    EXPECT_FALSE(hint->isHidden());
    defaults.set(HelpHint::key, false);
    EXPECT_TRUE(hint->isHidden());
    // The defaults are a local object, so the shared pointer to them has to be reset before they
    // go out of scope.
    GlassEnvironment::setDefaults(nullptr);
}

} // namespace
