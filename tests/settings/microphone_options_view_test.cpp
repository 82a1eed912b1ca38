/*
 * Checks the microphone panel in two layers: first its static functions that turn numbers into
 * threshold, verdict and readout, then the panel itself over the fakes of PanelFixture. Levels are
 * pushed in with showLevels, while sensitivity and microphone choice travel through the model's
 * settings and come back as changed texts or new device queries. The panel tests also guard that
 * new levels cause no layout requests and that switching off the help hints hides nothing else.
 */
#include "app/mirovane_theme.h"
#include "settings/microphone_options_view.h"
#include "settings/panel_fixture.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/large_level_meter.h"
#include "shell/glass/setting_slider.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <cmath>
#include <limits>

namespace mirovane::test {
namespace {

class MicrophonePanel : public PanelFixture { };

TEST(MicrophoneValues, ThresholdIsTheVoiceGate)
{
    // The points lie on a line from −30 at 0 to −65 at 1, rounded to whole numbers: 0.5 gives
    // −47.5 and so −48, 0.2 gives −37.
    const std::pair<double, int> cases[] = { { 0.0, -30 }, { 1.0, -65 }, { 0.5, -48 }, { 0.2, -37 }, { 0.8, -58 } };
    for (const auto& [sensitivity, threshold] : cases)
        EXPECT_EQ(MicrophoneOptionsView::threshold(sensitivity), threshold) << sensitivity;
}

TEST(MicrophoneValues, VerdictBoundariesFirstMatchWins)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        bool monitoring;
        bool clipping;
        double hold;
        const char* text;
    };
    // Each limit belongs to the louder band: −3.0 is still very loud and −3.1 is not. Before the
    // level comes clipping, which wins even at −40 or NaN, and before clipping comes a monitor
    // that is off. Without clipping, NaN counts as too quiet.
    const Case cases[] = {
        { true, false, -3.0, "sehr laut" },
        { true, false, -3.1, "gut" },
        { true, false, -12.0, "gut" },
        { true, false, -12.5, "etwas leise" },
        { true, false, -24.0, "etwas leise" },
        { true, false, -24.1, "zu leise" },
        { true, false, -60, "zu leise" },
        { true, false, nan, "zu leise" },
        { true, true, -40, "übersteuert" },
        { true, true, nan, "übersteuert" },
        { false, true, -1, "Mikrofon aus" },
        { false, false, -10, "Mikrofon aus" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MicrophoneOptionsView::verdict(c.monitoring, c.clipping, c.hold).text, QString::fromUtf8(c.text))
            << c.hold << " " << c.clipping << " " << c.monitoring;
    }
    EXPECT_EQ(MicrophoneOptionsView::verdict(false, false, 0).colour, MirovaneTheme::muted());
}

TEST(MicrophoneValues, ReadoutRoundsHalvesAwayFromZero)
{
    struct Case {
        bool monitoring;
        double hold;
        const char* text;
    };
    // −6.5 becomes −7, where rounding halves up would give −6. −0.4 becomes a plain 0 without a
    // sign, and the minus is the typographic one, not a hyphen. NaN and a monitor that is off both
    // give the dash.
    const Case cases[] = {
        { true, -6.4, "−6" },
        { true, -6.5, "−7" },
        { true, 0.0, "0" },
        { true, -0.4, "0" },
        { true, std::numeric_limits<double>::quiet_NaN(), "–" },
        { false, -6.4, "–" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MicrophoneOptionsView::readout(c.monitoring, c.hold), QString::fromUtf8(c.text)) << c.hold;
}

TEST_F(MicrophonePanel, ShowsTheLevelTheThresholdAndTheFormat)
{
    settings([](PrompterSettings& s) {
        s.speechSensitivity = 0.2;
        s.microphoneID = QStringLiteral("usb");
    });
    MicrophoneOptionsView panel(model, voice, &camera, &audio, devices());
    EXPECT_EQ(panel.findChild<QScrollArea*>()->size(), QSize(420, 640));
    EXPECT_EQ(panel.thresholdText()->text(), QStringLiteral("Schwelle: −37 dBFS (Mittelwert)"));
    EXPECT_EQ(panel.readoutText(), "–"); // the monitor is off
    EXPECT_EQ(panel.verdictText()->text(), "Mikrofon aus");
    EXPECT_FALSE(panel.meter()->look().lamp);

    // The readout and the verdict use the held level −6.4, not the −8 beside it, which would read
    // −8.
    panel.showLevels(true, -8, -6.4, false);
    EXPECT_EQ(panel.readoutText(), "−6");
    EXPECT_EQ(panel.verdictText()->text(), "gut");
    // Clipping is set but the monitor is off, and off wins, just as in verdict().
    panel.showLevels(false, -8, -6.4, true);
    EXPECT_EQ(panel.readoutText(), "–");
    EXPECT_EQ(panel.verdictText()->text(), "Mikrofon aus");

    // The slider writes the sensitivity and nothing else; the format block follows the microphone.
    panel.show();
    // Building and showing the panel together ask for the device once.
    EXPECT_EQ(queries, QStringList { "usb" });
    // Calls valueChanged directly in place of a drag, so only the panel's reaction is tested.
    panel.sensitivitySlider()->valueChanged(0.5);
    EXPECT_DOUBLE_EQ(model.settings().speechSensitivity, 0.5);
    EXPECT_EQ(panel.thresholdText()->text(), QStringLiteral("Schwelle: −48 dBFS (Mittelwert)"));
    // Changing the sensitivity must not start the voice controller; the fixture's controller
    // counts activations for this.
    EXPECT_EQ(voice->activations, 0);
    settings([](PrompterSettings& s) { s.microphoneID = QStringLiteral("only48"); });
    // The list holds just one more entry, so the sensitivity change in between asked for nothing.
    EXPECT_EQ(queries, (QStringList { "usb", "only48" }));
    EXPECT_NE(panel.formatControls()->videoFormatPicker(), nullptr);
    EXPECT_NE(panel.formatControls()->audioOnlyPicker(), nullptr);
}

TEST_F(MicrophonePanel, ALevelPublicationNeedsNoLayoutPass)
{
    MicrophoneOptionsView panel(model, voice, &camera, &audio, devices());
    panel.show();
    // One publication goes ahead of the counting, so the switch from off to on is not part of what
    // is measured.
    panel.showLevels(true, -20, -18, false);
    // Showing posts layout requests of its own; they go first.
    QCoreApplication::processEvents();
    // The second round takes in events that were posted while the first one ran.
    QCoreApplication::processEvents();
    struct LayoutCounter : QObject {
        int requests = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::LayoutRequest)
                ++requests;
            // The events are only counted and go on to their widgets, so the panel behaves as
            // usual.
            return false;
        }
    } counter;
    const QList<QWidget*> all = panel.findChildren<QWidget*>();
    for (QWidget* widget : all)
        widget->installEventFilter(&counter);
    panel.installEventFilter(&counter);
    // The levels run through the verdict texts from clipping, as −2 is above −3, over good and
    // slightly quiet to too quiet. Texts of different length and a three-digit readout would ask
    // for a layout if the labels did not keep their size.
    for (double hold : { -2.0, -7.0, -13.0, -30.0, -100.0 }) {
        panel.showLevels(true, hold - 1, hold, hold > -3);
        QCoreApplication::processEvents();
    }
    panel.showLevels(false, -90, -90, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.requests, 0);
}

TEST_F(MicrophonePanel, WithoutHelpHintsOnlyTheSymbolsGo)
{
    // Set before the panel exists, so the hints have to read the value when they are built.
    defaults.set(HelpHint::key, false);
    MicrophoneOptionsView panel(model, voice, &camera, &audio, devices());
    panel.show();
    for (HelpHint* hint : panel.findChildren<HelpHint*>())
        EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(panel.thresholdText()->isVisible());
    EXPECT_TRUE(panel.readoutLabel()->isVisible());
}

} // namespace
} // namespace mirovane::test
