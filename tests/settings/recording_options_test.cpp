/*
 * Drives the recording panel and its popover against the fixture's camera and checks both
 * directions: what is typed, slid or chosen must arrive in camera.recordingSettings(), and what is
 * set on the camera must come back into the widgets. The first two tests pin the parsing and the
 * limits of the bitrate as plain functions, which the typing test then meets again through the
 * real field. The popover tests look at which parts exist for video and for sound, at the latency
 * range and at the busy state. Camera, audio, defaults and the choose() helper come from
 * PanelFixture.
 */
#include "settings/panel_fixture.h"
#include "settings/recording_options_popover.h"
#include "settings/recording_options_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <limits>

namespace mirovane::test {
namespace {

using Codec = RecordingSettings::Codec;

class RecordingOptions : public PanelFixture {
protected:
    // Starts from default settings, so anything set on the camera before is replaced. Call it
    // before building a view that types a bitrate, because the row with the field is hidden while
    // the rate is automatic.
    void useFixedBitrate(double megabits)
    {
        RecordingSettings settings;
        settings.automaticBitrate = false;
        settings.megabitsPerSecond = megabits;
        camera.setRecordingSettings(settings);
    }
    // QLineEdit::setText() emits no returnPressed, so the signal is sent by hand to make the view
    // take the text. This works without focus and goes past a validator.
    void type(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        Q_EMIT field->returnPressed();
    }
};

TEST(RecordingValues, BitrateParsingAcceptsCommaAndPoint)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The point is a decimal sign and no thousands separator, so "1.500" is one and a half. "750"
    // comes through unchanged because parsing sets no upper limit; that is left to the
    // normalisation below.
    const Case cases[] = {
        { "12,5", 12.5 },
        { "12.5", 12.5 },
        { " 20 ", 20.0 },
        { "1.500", 1.5 },
        { "0,4", 0.4 },
        { "750", 750.0 },
        { "zwölf", std::nullopt },
        { "", std::nullopt },
        { "1,2,3", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingOptionsView::parseMegabits(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(RecordingValues, NormalisationIsTheSettingsBitrate)
{
    // Finite values are held between 1 and 500, and infinity or NaN becomes 20. Digits past the
    // sixth decimal are cut, not rounded: 12.3456789 gives 12.345678, where rounding would give
    // 12.345679.
    const std::pair<double, double> cases[] = { { 750, 500 }, { 0.4, 1 }, { 12.5, 12.5 }, { 1, 1 }, { 500, 500 },
        { std::numeric_limits<double>::infinity(), 20 }, { std::numeric_limits<double>::quiet_NaN(), 20 },
        { 12.3456789, 12.345678 } };
    for (const auto& [typed, kept] : cases)
        EXPECT_DOUBLE_EQ(RecordingOptionsView::normalisedMegabits(typed), kept) << typed;
}

TEST_F(RecordingOptions, TypingAFractionKeepsItThroughEveryRedisplay)
{
    useFixedBitrate(20);
    RecordingOptionsView view(&camera);
    QLineEdit* field = view.bitrateField();
    type(field, QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(camera.recordingSettings().megabitsPerSecond, 12.5);
    const FakeCameraController reread(&defaults); // what the user defaults now hold
    EXPECT_DOUBLE_EQ(reread.recordingSettings().megabitsPerSecond, 12.5);

    // The rounded text, Return on it, the slider's nearest step and a new view all keep 12.5.
    const QString shown = field->text();
    // The field shows whole megabits, so 12.5 appears as "13" and the slider stands on 13. Return
    // on that unchanged text must not be read as a new entry, or the stored 12.5 would turn into
    // 13.
    EXPECT_EQ(shown, QStringLiteral("13"));
    EXPECT_EQ(view.bitrateSlider()->value(), 13);
    Q_EMIT field->returnPressed();
    EXPECT_DOUBLE_EQ(camera.recordingSettings().megabitsPerSecond, 12.5);
    // Building a view puts its slider on a whole step. If that counted as a move by the user,
    // merely opening the panel would overwrite the fraction.
    RecordingOptionsView reopened(&camera);
    EXPECT_DOUBLE_EQ(camera.recordingSettings().megabitsPerSecond, 12.5);

    type(field, QStringLiteral("12.5x"));
    EXPECT_EQ(field->text(), shown); // unreadable: back to what was shown
    EXPECT_DOUBLE_EQ(camera.recordingSettings().megabitsPerSecond, 12.5);
    type(field, QStringLiteral("750"));
    EXPECT_DOUBLE_EQ(camera.recordingSettings().megabitsPerSecond, 500);
    type(field, QStringLiteral("0.4"));
    EXPECT_DOUBLE_EQ(camera.recordingSettings().megabitsPerSecond, 1);
    // A real move of the slider does replace the stored value, unlike the redisplays above.
    view.bitrateSlider()->setValue(40);
    EXPECT_DOUBLE_EQ(camera.recordingSettings().megabitsPerSecond, 40);
}

TEST_F(RecordingOptions, BitrateControlsOnlyForH264AndHevcWithAFixedRate)
{
    RecordingOptionsView view(&camera);
    // The view itself is not shown here, so isVisible() would be false for every widget.
    // isVisibleTo() asks whether the widget would appear once the view does.
    auto shown = [&view](QWidget* widget) { return widget->isVisibleTo(&view); };
    EXPECT_TRUE(view.expanded());
    EXPECT_TRUE(shown(view.automaticSwitch()));
    EXPECT_TRUE(shown(view.keyframeRow()));
    EXPECT_FALSE(shown(view.bitrateRow()));
    EXPECT_FALSE(shown(view.bitrateSlider()));
    EXPECT_FALSE(shown(view.bitrateHint()));

    view.automaticSwitch()->click();
    EXPECT_FALSE(camera.recordingSettings().automaticBitrate);
    EXPECT_TRUE(shown(view.bitrateRow()));
    EXPECT_TRUE(shown(view.bitrateHint()));

    choose(view.codecPicker(), int(Codec::proRes4444));
    EXPECT_EQ(camera.recordingSettings().codec, Codec::proRes4444);
    EXPECT_FALSE(shown(view.automaticSwitch()));
    EXPECT_FALSE(shown(view.bitrateRow()));
    EXPECT_FALSE(shown(view.keyframeRow()));
    EXPECT_TRUE(shown(view.proResHint()));
    EXPECT_TRUE(shown(view.proRes4444Hint()));
    choose(view.codecPicker(), int(Codec::proResHQ));
    EXPECT_TRUE(shown(view.proResHint()));
    EXPECT_FALSE(shown(view.proRes4444Hint()));
    choose(view.codecPicker(), int(Codec::hevc));
    EXPECT_FALSE(camera.recordingSettings().automaticBitrate); // kept through ProRes
    EXPECT_TRUE(shown(view.bitrateRow()));

    choose(view.keyframePicker(), 0.5);
    EXPECT_DOUBLE_EQ(camera.recordingSettings().keyframeSeconds, 0.5);
    // No row of the picker stands for 3 seconds, so it shows no selection instead of a
    // neighbouring value.
    RecordingSettings odd = camera.recordingSettings();
    odd.keyframeSeconds = 3;
    camera.setRecordingSettings(odd);
    EXPECT_EQ(view.keyframePicker()->currentIndex(), -1);

    camera.beginPreparing();
    EXPECT_FALSE(view.isEnabled());
    // click() does nothing on a disabled button, so the block stays open until finishFile()
    // enables the view again.
    view.disclosure()->click();
    EXPECT_TRUE(view.expanded()); // disabled as a whole
    camera.finishFile();
    view.disclosure()->click();
    EXPECT_FALSE(view.expanded());
}

TEST_F(RecordingOptions, ThePopoverShowsTheKindTheBarIsSetTo)
{
    RecordingOptionsPopover video(&camera, &audio, true, false, QStringLiteral("usb"), devices());
    EXPECT_EQ(video.findChild<QScrollArea*>()->size(), QSize(380, 480));
    EXPECT_EQ(video.heading()->text(), "Video + Ton");
    ASSERT_NE(video.formatBlock(), nullptr);
    EXPECT_TRUE(video.formatBlock()->expanded());
    EXPECT_NE(video.audioControls()->videoFormatPicker(), nullptr);
    EXPECT_EQ(video.audioControls()->audioOnlyPicker(), nullptr);

    // The third argument chooses video or sound. For sound the format block and the latency
    // stepper are not built at all, so their accessors return null and callers have to check.
    RecordingOptionsPopover sound(&camera, &audio, false, false, QStringLiteral("usb"), devices());
    EXPECT_EQ(sound.findChild<QScrollArea*>()->size(), QSize(380, 360));
    EXPECT_EQ(sound.heading()->text(), "Nur Ton");
    EXPECT_EQ(sound.formatBlock(), nullptr);
    EXPECT_EQ(sound.latencyStepper(), nullptr);
    EXPECT_EQ(sound.audioControls()->videoFormatPicker(), nullptr);
    EXPECT_EQ(sound.audioControls()->aacBitratePicker(), nullptr);
    EXPECT_NE(sound.audioControls()->ratePicker(), nullptr);
    EXPECT_NE(sound.audioControls()->channelPicker(), nullptr);
}

TEST_F(RecordingOptions, TheLatencyStepperStaysWithinItsRangeInStepsOfFive)
{
    RecordingOptionsPopover popover(&camera, &audio, true, false, {}, devices());
    QSpinBox* stepper = popover.latencyStepper();
    EXPECT_EQ(stepper->text(), QStringLiteral("Bildverzögerung ausgleichen: 0 ms"));
    stepper->stepDown();
    EXPECT_EQ(camera.cameraLatencyMs(), 0);
    stepper->stepUp();
    stepper->stepUp();
    EXPECT_EQ(camera.cameraLatencyMs(), 10);
    EXPECT_EQ(defaults.value(QStringLiteral("cameraLatencyMs")).toInt(), 10);
    // The range ends at 1000, so 2000 is stored as 1000 and a further step up changes nothing. One
    // step is 5 ms, which is why two steps from 0 gave 10.
    stepper->setValue(2000);
    EXPECT_EQ(camera.cameraLatencyMs(), 1000);
    stepper->stepUp();
    EXPECT_EQ(camera.cameraLatencyMs(), 1000);
    camera.setCameraLatencyMs(35);
    EXPECT_EQ(stepper->value(), 35);
}

TEST_F(RecordingOptions, NothingCanBeChangedWhileBusy)
{
    RecordingOptionsPopover popover(&camera, &audio, true, true, {}, devices());
    EXPECT_FALSE(popover.stack()->isEnabled());
    // The casts give the braced list one element type, which the loop needs. isEnabledTo(nullptr)
    // climbs through the parents up to the window, so a control counts as disabled when the stack
    // around it is.
    for (QWidget* control :
        { static_cast<QWidget*>(popover.latencyStepper()), static_cast<QWidget*>(popover.formatBlock()->codecPicker()),
            static_cast<QWidget*>(popover.audioControls()->ratePicker()) })
        EXPECT_FALSE(control->isEnabledTo(nullptr));
}

} // namespace
} // namespace mirovane::test
