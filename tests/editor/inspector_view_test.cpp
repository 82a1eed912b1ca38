/*
 * Exercises the inspector column against a real AppModel and GlassUIState: its sliders, pickers,
 * tabs and folding sections. Controls are found through control<T>() by their German title, with a
 * suffix or prefix where a title alone is not enough. Prompter settings are written to the model
 * and the labels follow its changes, while the ring light and the selected tab live in the
 * GlassUIState. Which sections are open belongs to the view itself. Motion is switched off through
 * the shared GlassEnvironment, so most checks can look at the result at once.
 */
#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "editor/inspector_view.h"
#include "fakes/fake_defaults.h"
#include "model/library_file.h"
#include "platform/accessibility/fixed_accessibility_settings.h"
#include "settings/notch_options_view.h"
#include "settings/speech_options_view.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/glass_segmented.h"
#include "shell/glass/setting_slider.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace std::chrono_literals;

namespace {

using Section = InspectorView::Section;

// The members are built in the order of their declaration: folder before model and defaults before
// ui, as the later ones are constructed from the earlier. The short timings passed to the model
// keep the saving test quick.
class InspectorViewTest : public ::testing::Test {
protected:
    InspectorViewTest()
        : folder(test::makeTempDir())
        , model(folder, AppModel::Timing { 50ms, 20ms })
        , ui(defaults)
    {
        // Hands out a pointer that every view in the process can reach. The destructor body clears
        // it before the member reduced is destroyed, so no pointer to a dead object is left for
        // the next test.
        GlassEnvironment::setAccessibility(&reduced);
    }
    ~InspectorViewTest() override { GlassEnvironment::setAccessibility(nullptr); }

    QString folder;
    test::FakeDefaults defaults;
    platform::FixedAccessibilitySettings reduced { true, false };
    AppModel model;
    GlassUIState ui;
};

QString valueText(const InspectorView& view, const QString& title)
{
    const auto* label = view.control<QLabel>(title + QStringLiteral("/value"));
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

TEST(InspectorViewText, BigSliderValuesRoundHalvesAwayFromZero)
{
    // The flag turns a fraction into percent before rounding. -0.5 becomes -1, where rounding
    // halves upwards would give 0.
    EXPECT_EQ(InspectorView::bigValueText(0.1, QStringLiteral("%"), true), QStringLiteral("10 %"));
    EXPECT_EQ(InspectorView::bigValueText(1.0, QStringLiteral("%"), true), QStringLiteral("100 %"));
    EXPECT_EQ(InspectorView::bigValueText(47.5, QStringLiteral("pt"), false), QStringLiteral("48 pt"));
    EXPECT_EQ(InspectorView::bigValueText(-0.5, QStringLiteral("pt"), false), QStringLiteral("-1 pt"));
    EXPECT_EQ(InspectorView::bigValueText(0, QStringLiteral("pt/s"), false), QStringLiteral("0 pt/s"));
}

TEST_F(InspectorViewTest, TheBigSlidersShowAndWriteTheSettings)
{
    // The view exists before the settings change, so the labels must follow the model and not just
    // show what they found at the start.
    InspectorView view(model, nullptr, ui);
    model.updateSettings([](PrompterSettings& s) {
        s.fontSize = 47.5;
        s.speed = 0;
        s.textWidth = 0.1;
    });
    EXPECT_EQ(valueText(view, QStringLiteral("Schriftgröße")), QStringLiteral("48 pt"));
    EXPECT_EQ(valueText(view, QStringLiteral("Laufgeschwindigkeit")), QStringLiteral("0 pt/s"));
    EXPECT_EQ(valueText(view, QStringLiteral("Textbreite")), QStringLiteral("10 %"));

    auto* width = view.control<QSlider>(QStringLiteral("Textbreite"));
    ASSERT_NE(width, nullptr);
    // The range from 0.1 to 1.0 is cut into 1000 steps of 0.0009. Position 500 gives 0.1 + 0.45 =
    // 0.55 and 501 gives 0.5509. The label rounds that to 55 %, but the setting keeps the full
    // value.
    EXPECT_EQ(width->maximum() - width->minimum(), 1000);
    width->setValue(500);
    EXPECT_DOUBLE_EQ(model.settings().textWidth, 0.55);
    width->setValue(501);
    EXPECT_NEAR(model.settings().textWidth, 0.5509, 1e-12);
    EXPECT_EQ(valueText(view, QStringLiteral("Textbreite")), QStringLiteral("55 %"));

    // Nothing is clamped: a stored value outside the range shows as it is and stays.
    model.updateSettings([](PrompterSettings& s) { s.fontSize = 150; });
    EXPECT_EQ(valueText(view, QStringLiteral("Schriftgröße")), QStringLiteral("150 pt"));
    EXPECT_EQ(model.settings().fontSize, 150);
}

TEST_F(InspectorViewTest, BrightnessKeepsHueAndSaturationAndWritesThreeUpdates)
{
    // Brightness is the largest channel, and the others keep their ratio to it: 0.2, 0.4, 0.8 at
    // 0.4 is halved to 0.1, 0.2, 0.4. Black has no hue to keep, so it turns into an even grey.
    const struct {
        double red, green, blue;
        double brightness;
        double wantRed, wantGreen, wantBlue;
    } cases[] = {
        { 0, 0, 0, 0.5, 0.5, 0.5, 0.5 },
        { 1, 0, 0, 0.5, 0.5, 0, 0 },
        { 0.2, 0.4, 0.8, 0.4, 0.1, 0.2, 0.4 },
        { 0.3, 0.3, 0.3, 1.0, 1, 1, 1 },
    };
    for (const auto& c : cases) {
        model.updateSettings([&](PrompterSettings& s) {
            s.layout.backgroundRed = c.red;
            s.layout.backgroundGreen = c.green;
            s.layout.backgroundBlue = c.blue;
        });
        int changes = 0;
        const auto counting = QObject::connect(&model, &AppModel::libraryChanged, [&] { ++changes; });
        InspectorView::setBackgroundBrightness(model, c.brightness);
        // The lambda refers to a counter that lives for one pass of the loop. Left connected, it
        // would write to a dead variable when the next case updates the model.
        QObject::disconnect(counting);
        const ReadingLayout& layout = model.settings().layout;
        EXPECT_NEAR(layout.backgroundRed, c.wantRed, 1e-3) << c.brightness;
        EXPECT_NEAR(layout.backgroundGreen, c.wantGreen, 1e-3);
        EXPECT_NEAR(layout.backgroundBlue, c.wantBlue, 1e-3);
        EXPECT_NEAR(InspectorView::backgroundBrightness(layout), c.brightness, 1e-3);
        // Fewer than three is allowed because a channel may already have its value, as green and
        // blue do for pure red.
        EXPECT_LE(changes, 3);
    }
    model.updateSettings([](PrompterSettings& s) {
        s.layout.backgroundRed = 0.1;
        s.layout.backgroundGreen = 0.2;
        s.layout.backgroundBlue = 0.3;
    });
    int changes = 0;
    QObject::connect(&model, &AppModel::libraryChanged, [&] { ++changes; });
    // Tripling 0.1, 0.2, 0.3 changes each channel, so here the count is exact. As the channels are
    // written one after the other, all three results must be worked out from the colour before the
    // first write, or the hue would drift.
    InspectorView::setBackgroundBrightness(model, 0.9);
    EXPECT_EQ(changes, 3);
}

TEST_F(InspectorViewTest, PickersListTheirItems)
{
    InspectorView view(model, nullptr, ui);
    auto* countdown = view.control<QComboBox>(QStringLiteral("Start-Countdown"));
    ASSERT_NE(countdown, nullptr);
    QList<int> seconds;
    QStringList shown;
    for (int i = 0; i < countdown->count(); ++i) {
        // The number of seconds is stored as item data, so the wording of the entries can change
        // without touching what is written.
        seconds.append(countdown->itemData(i).toInt());
        shown.append(countdown->itemText(i));
    }
    EXPECT_EQ(seconds, (QList<int> { 0, 3, 5, 10 }));
    EXPECT_EQ(shown,
        (QStringList { QStringLiteral("Aus"), QStringLiteral("3 Sekunden"), QStringLiteral("5 Sekunden"),
            QStringLiteral("10 Sekunden") }));
    EXPECT_EQ(countdown->currentData().toInt(), 3);
    // Calling the signal directly leaves the current index where it was. The handler therefore has
    // to use the index it is given: entry 3 holds 10 seconds.
    countdown->activated(3);
    EXPECT_EQ(model.settings().countdownSeconds, 10);

    auto* modes = view.control<QComboBox>(QStringLiteral("Hervorhebung"));
    ASSERT_NE(modes, nullptr);
    QStringList titles;
    for (int i = 0; i < modes->count(); ++i)
        titles.append(modes->itemText(i));
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("Aktuelle Zeile"), QStringLiteral("Einzelnes Wort"),
            QStringLiteral("Lesefortschritt"), QStringLiteral("Zeile + Lesefortschritt"), QStringLiteral("Aus") }));
    auto* alignment = view.control<QComboBox>(QStringLiteral("Ausrichtung"));
    ASSERT_NE(alignment, nullptr);
    // Entry 3 must be stored as the name "justified", which is what EditorStyle compares against,
    // and not as its German label.
    alignment->activated(3);
    EXPECT_EQ(model.settings().layout.alignment, QStringLiteral("justified"));
}

TEST_F(InspectorViewTest, TheTickerResetsOnEitherChangeWhileItsSwitchIsShown)
{
    InspectorView view(model, nullptr, ui);
    view.resize(320, 900);
    view.show();
    auto* ticker = view.control<QCheckBox>(QStringLiteral("Horizontaler Ticker"));
    ASSERT_NE(ticker, nullptr);
    int resets = 0;
    QObject::connect(&model, &AppModel::resetIDChanged, [&] { ++resets; });

    // Closed section: the switch is not on screen, so nothing rewinds.
    model.updateSettings([](PrompterSettings& s) { s.layout.horizontal = true; });
    EXPECT_EQ(resets, 0);

    view.setExpanded(Section::layout, true);
    ASSERT_TRUE(ticker->isVisible());
    model.setProgress(0.4);
    // The switch is on at this point, so the click turns it off. It must lead to one reset and not
    // two, although the click and the model change it causes both concern the ticker.
    ticker->click();
    EXPECT_FALSE(model.settings().layout.horizontal);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.progress(), 0.0);
    // The change now comes from the model and not from the switch. As the switch is visible, this
    // rewinds as well.
    model.updateSettings([](PrompterSettings& s) { s.layout.horizontal = true; });
    EXPECT_EQ(resets, 2);
    // A change to another setting must not rewind the text.
    model.updateSettings([](PrompterSettings& s) { s.fontSize = 70; });
    EXPECT_EQ(resets, 2);
}

TEST_F(InspectorViewTest, HeadingSizeIsDisabledWhileHeadingsAreOffAndKeepsItsValue)
{
    InspectorView view(model, nullptr, ui);
    model.updateSettings([](PrompterSettings& s) { s.headingStyle.scale = 1.3; });
    auto* headings = view.control<QCheckBox>(QStringLiteral("Kapitelüberschriften im Lauftext anzeigen"));
    auto* scale = view.control<SettingSlider>(QStringLiteral("Überschriften-Größe"));
    ASSERT_NE(headings, nullptr);
    ASSERT_NE(scale, nullptr);
    EXPECT_TRUE(scale->isEnabled());
    // Headings are on by default, so this click turns them off. The slider is disabled but goes on
    // showing the stored 130 %, which is there again when headings return.
    headings->click();
    EXPECT_FALSE(model.settings().showChapterHeadings);
    EXPECT_FALSE(scale->isEnabled());
    EXPECT_EQ(model.settings().headingStyle.scale, 1.3);
    EXPECT_EQ(scale->valueText(), QStringLiteral("130 %"));
}

TEST_F(InspectorViewTest, CentringWorksWhileTheRingLightIsLocked)
{
    InspectorView view(model, nullptr, ui);
    ui.setRingLightX(0.2);
    ui.setRingLightY(0.9);
    view.control<QCheckBox>(QStringLiteral("Ringlicht sperren"))->click();
    EXPECT_TRUE(ui.ringLightLocked());
    // The lock must not block this button, and pressing it must not release the lock either.
    view.control<QPushButton>(QStringLiteral("Auf die Mitte setzen"))->click();
    EXPECT_EQ(ui.ringLightX(), 0.5);
    EXPECT_EQ(ui.ringLightY(), 0.5);
    EXPECT_TRUE(ui.ringLightLocked());
    view.control<GlassSegmented>(QStringLiteral("Form"))->activate(1);
    EXPECT_FALSE(ui.ringLightRound());
    auto* size = view.control<SettingSlider>(QStringLiteral("Ringlicht/Größe"));
    ASSERT_NE(size, nullptr);
    // Set from outside the view, so the label has to follow GlassUIState as other labels follow
    // the model.
    ui.setRingLightSize(1.25);
    EXPECT_EQ(size->valueText(), QStringLiteral("125 %"));
}

TEST_F(InspectorViewTest, TheSpeechTabSelectsNoSegmentAndTheNotchTabShowsItsPanel)
{
    InspectorView view(model, nullptr, ui);
    view.show();
    EXPECT_TRUE(view.tabPicker()->isSelected(0));
    // The picker has segments for the text and notch tabs. Speech has none, so both must be off
    // while its panel is shown, instead of the last one staying lit.
    ui.setInspectorTab(InspectorTab::speech);
    EXPECT_FALSE(view.tabPicker()->isSelected(0));
    EXPECT_FALSE(view.tabPicker()->isSelected(1));
    EXPECT_NE(qobject_cast<SpeechOptionsView*>(view.tabContent()), nullptr);
    view.tabPicker()->activate(1);
    EXPECT_EQ(ui.inspectorTab(), InspectorTab::notch);
    EXPECT_TRUE(view.tabPicker()->isSelected(1));
    EXPECT_NE(qobject_cast<NotchOptionsView*>(view.tabContent()), nullptr);
    view.tabPicker()->activate(0);
    EXPECT_EQ(view.tabContent()->objectName(), QStringLiteral("textTab"));
    EXPECT_TRUE(view.tabContent()->isVisible());
}

TEST_F(InspectorViewTest, TheTextAndNotchTabsFitTheColumnWithAndWithoutAScrollBar)
{
    InspectorView view(model, nullptr, ui);
    // Restricted to direct children, because a scroll area nested deeper in the content could
    // otherwise be found first.
    auto* scroll = view.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroll, nullptr);
    // At 900 the content fits; at 260 a vertical scroll bar appears and takes width from the
    // viewport, which is the harder case for the column.
    for (const int height : { 900, 260 }) {
        view.resize(320, height);
        view.show();
        for (const InspectorTab tab : { InspectorTab::text, InspectorTab::notch }) {
            SCOPED_TRACE(testing::Message() << "height " << height << ", tab " << int(tab));
            ui.setInspectorTab(tab);
            // The first pass can bring in the scroll bar and so queue another layout; the second
            // lets that settle before anything is measured.
            QApplication::processEvents();
            QApplication::processEvents();
            // Nothing is cut off at the right: the body is no wider than what shows of it,
            // and the content keeps 14 points to either side.
            EXPECT_EQ(scroll->widget()->width(), scroll->viewport()->width());
            EXPECT_LE(view.tabContent()->minimumSizeHint().width(), scroll->viewport()->width() - 28);
            // QRect::right() is left + width - 1, hence the extra 1 after the margin of 14.
            EXPECT_EQ(view.tabContent()->geometry().right(), scroll->widget()->width() - 14 - 1);
        }
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), height < 400);
    }
}

TEST_F(InspectorViewTest, OnlySchriftUndFarbeIsOpenInEveryNewViewAndHeadersSayTheirState)
{
    {
        // This view ends with the inner block. The next one is built from the same model and ui,
        // so starting afresh shows that neither of them remembers the open sections.
        InspectorView view(model, nullptr, ui);
        view.show();
        EXPECT_EQ(view.expanded(), (std::set<Section> { Section::typography }));
        EXPECT_TRUE(view.sectionContent(Section::typography)->isVisible());
        EXPECT_FALSE(view.sectionContent(Section::highlight)->isVisible());
        QAbstractButton* header = view.sectionHeader(Section::highlight);
        EXPECT_EQ(header->height(), 38);
        EXPECT_EQ(header->accessibleDescription(), QStringLiteral("Geschlossen"));
        header->click();
        // Under reduce-motion the section is open at once, with no animation in between.
        EXPECT_TRUE(view.sectionContent(Section::highlight)->isVisible());
        // An upper limit left over from the animation would cut off content that grows later, so
        // it has to be lifted again.
        EXPECT_EQ(view.sectionContent(Section::highlight)->maximumHeight(), QWIDGETSIZE_MAX);
        EXPECT_EQ(header->accessibleDescription(), QStringLiteral("Geöffnet"));
        // Typography was still open when highlight was opened, so sections fold independently of
        // each other. This click closes it and leaves highlight alone.
        view.sectionHeader(Section::typography)->click();
        EXPECT_EQ(view.expanded(), (std::set<Section> { Section::highlight }));
        // Leaving the text tab and coming back must not reset the sections, unlike hiding the
        // whole column.
        ui.setInspectorTab(InspectorTab::notch);
        ui.setInspectorTab(InspectorTab::text);
        EXPECT_EQ(view.expanded(), (std::set<Section> { Section::highlight }));
    }
    InspectorView again(model, nullptr, ui);
    EXPECT_EQ(again.expanded(), (std::set<Section> { Section::typography }));
}

TEST_F(InspectorViewTest, WithMotionASectionOpensOverAShortAnimation)
{
    // Replaces the fixture's setting for this test. The object is local, so the pointer is put
    // back to reduced at the end, before moving goes out of scope.
    platform::FixedAccessibilitySettings moving { false, false };
    GlassEnvironment::setAccessibility(&moving);
    InspectorView view(model, nullptr, ui);
    view.show();
    view.sectionHeader(Section::reading)->click();
    QWidget* content = view.sectionContent(Section::reading);
    EXPECT_TRUE(content->isVisible());
    // The content is visible from the start while its maximum height grows. Having no limit again
    // marks the end of the animation.
    EXPECT_LT(content->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_TRUE(test::spinUntil([&] { return content->maximumHeight() == QWIDGETSIZE_MAX; }, 2000));
    view.sectionHeader(Section::reading)->click();
    // On closing, the content is hidden only once the animation has run, so the test waits instead
    // of checking at once.
    EXPECT_TRUE(test::spinUntil([&] { return !content->isVisible(); }, 2000));
    GlassEnvironment::setAccessibility(&reduced);
}

TEST_F(InspectorViewTest, ADraggedSliderSavesOnceAfterItStops)
{
    InspectorView view(model, nullptr, ui);
    // Writes the file once, so that there is a stored size to compare with during the drag.
    model.save();
    const QString path = model.file().path;
    const auto stored = [&] {
        QFile file(path);
        // Reads the size back from disk and not from the model. -1.0 marks a file that could not
        // be opened, a value no slider position gives.
        return file.open(QIODevice::ReadOnly) ? LibraryFile::decode(file.readAll()).settings.fontSize : -1.0;
    };
    const double before = stored();
    auto* size = view.control<QSlider>(QStringLiteral("Schriftgröße"));
    // Eleven moves with 10 ms after each make a drag of about 110 ms, longer than either model
    // timing. Each move has to put off the save, or the file would change in the middle of the
    // drag.
    for (int position = 100; position <= 300; position += 20) {
        size->setValue(position);
        test::spin(10);
        EXPECT_EQ(stored(), before);
    }
    EXPECT_TRUE(test::spinUntil([&] { return stored() != before; }, 2000));
    // The slider runs from 20 to 120 in 1000 steps, so its last position, 300, is 20 + 30 = 50.
    // Seeing that value first shows that no position in between was saved.
    EXPECT_DOUBLE_EQ(stored(), 20 + 100 * 0.3);
}

TEST_F(InspectorViewTest, HidingTheColumnClosesEverySectionButSchriftUndFarbe)
{
    InspectorView view(model, nullptr, ui);
    view.show();
    // Starts from the opposite of the expected state, so the reset has to close one section and
    // also reopen another.
    view.setExpanded(Section::ringLight, true);
    view.setExpanded(Section::typography, false);
    // The column is hidden and shown again through the setting in the model, which the view has to
    // watch; the test never hides the widget itself.
    model.updateSettings([](PrompterSettings& s) { s.rightPanelVisible = false; });
    model.updateSettings([](PrompterSettings& s) { s.rightPanelVisible = true; });
    EXPECT_EQ(view.expanded(), (std::set<Section> { Section::typography }));
    EXPECT_TRUE(view.sectionContent(Section::typography)->isVisible());
    EXPECT_FALSE(view.sectionContent(Section::ringLight)->isVisible());
}

TEST_F(InspectorViewTest, TheFontPickersAreTheEditorsPickers)
{
    InspectorView view(model, nullptr, ui);
    auto* family = view.control<QComboBox>(QStringLiteral("Schriftart"));
    auto* face = view.control<QComboBox>(QStringLiteral("Schriftschnitt"));
    ASSERT_NE(family, nullptr);
    ASSERT_NE(face, nullptr);
    // The first entries are those the editor's family and face pickers put in front, the ones that
    // stand for an empty stored value.
    EXPECT_EQ(family->itemText(0), QStringLiteral("Systemschrift"));
    EXPECT_EQ(face->itemText(0), QStringLiteral("Standard"));
}
