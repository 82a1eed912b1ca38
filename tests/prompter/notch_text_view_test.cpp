/*
 * Tests the visible notch bar: its buttons, hover and pin behaviour, layout and labels, and
 * finally a real panel window. Most tests share a fixture whose view sits on a rig with a fake
 * panel, so pointer and button actions go through the view into the controller or model and are
 * read back there. Opening and closing are delayed work, which is why those tests advance the
 * scheduler to just before and just after a deadline. The last two tests stand alone: one checks
 * the numbers of the controls' transition, the other uses a real panel and screen layer.
 */
#include "platform/screen/qt_screen_layer.h"
#include "prompter/notch_test_support.h"
#include "prompter/widgets/notch_button.h"
#include "prompter/widgets/notch_controls_transition.h"
#include "prompter/widgets/notch_panel.h"
#include "prompter/widgets/notch_speech_canvas.h"
#include "prompter/widgets/notch_text_view.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace mirovane::test;

namespace {

class NotchTextViewTest : public ::testing::Test {
protected:
    NotchRig rig;
    std::unique_ptr<NotchTextView> view;

    void SetUp() override
    {
        // Three chapters with one short sentence each; the headings are part of the spoken text
        // and count as words.
        rig.setText(QStringLiteral("## Anfang\nEins zwei drei vier.\n## Mitte\nFünf sechs sieben.\n## Ende\nAcht."));
        // The fake panel only records the content size it is given and builds no view, so the view
        // created next is the only one reacting to the controller.
        rig.controller->setEnabled(true, *rig.model);
        view = std::make_unique<NotchTextView>(*rig.model, *rig.controller);
        view->resize(660, 108);
    }

    bool expanded() const { return rig.controller->expanded(); }
};

} // namespace

TEST_F(NotchTextViewTest, TheBarOpensAfterTheHoverDelayAndClosesAfterLeaving)
{
    rig.settings([](PrompterSettings& s) { s.notch.hoverDelay = 0.15; });
    view->setHovering(true);
    // 0.14 s is just short of the 0.15 s delay, and the next step reaches 0.16 s. Checking both
    // sides pins the delay itself, not merely the fact that the bar opens.
    rig.scheduler->advance(0.14);
    EXPECT_FALSE(expanded());
    rig.scheduler->advance(0.02);
    EXPECT_TRUE(expanded());

    view->setHovering(false);
    // Closing has its own delay of 0.3 s, independent of hoverDelay.
    rig.scheduler->advance(0.29);
    EXPECT_TRUE(expanded());
    rig.scheduler->advance(0.02);
    EXPECT_FALSE(expanded());
}

TEST_F(NotchTextViewTest, WithoutDelayTheBarOpensAtOnceAndAQuickPassChangesNothing)
{
    rig.settings([](PrompterSettings& s) { s.notch.hoverDelay = 0; });
    view->setHovering(true);
    // Even without delay the opening may go through the scheduler; advancing by 0 runs whatever is
    // due now.
    rig.scheduler->advance(0);
    EXPECT_TRUE(expanded());

    view->setHovering(false);
    rig.scheduler->advance(0.1);
    // The pointer is back after 0.1 s, before the 0.3 s are over. The pending collapse must be
    // dropped, or the bar would close under the pointer during the next second.
    view->setHovering(true);
    rig.scheduler->advance(1);
    EXPECT_TRUE(expanded());
}

TEST_F(NotchTextViewTest, ThePopoverKeepsTheBarOpen)
{
    view->setShowOptions(true);
    // No advance() before this check: the popover opens the bar at once, whatever the hover delay.
    EXPECT_TRUE(expanded());
    ASSERT_NE(view->optionsPopover(), nullptr);
    EXPECT_EQ(view->optionsPopover()->size(), NotchTextView::popoverSize);
    EXPECT_TRUE(view->optionsPopover()->isVisible());
    view->setHovering(false);
    rig.scheduler->advance(1);
    EXPECT_TRUE(expanded());

    // Closing it with the pointer outside collapses the bar 0.3 s later.
    view->optionsPopover()->close();
    // Closing the popover directly, as a click elsewhere would, must also reset the view's own
    // state; otherwise the bar would stay held open.
    EXPECT_FALSE(view->showOptions());
    rig.scheduler->advance(0.29);
    EXPECT_TRUE(expanded());
    rig.scheduler->advance(0.02);
    EXPECT_FALSE(expanded());
}

TEST_F(NotchTextViewTest, PinningExpandsAtOnceAndUnpinningCollapsesLater)
{
    view->pinButton()->click();
    EXPECT_TRUE(rig.model->settings().notch.alwaysExpanded);
    // The click reaches the bar through the stored setting, and the symbol follows that setting
    // too.
    EXPECT_TRUE(expanded());
    EXPECT_EQ(view->pinButton()->symbol(), QStringLiteral("pin.fill"));

    view->pinButton()->click();
    EXPECT_FALSE(rig.model->settings().notch.alwaysExpanded);
    EXPECT_EQ(view->pinButton()->symbol(), QStringLiteral("pin"));
    // The pointer was never reported over the bar, so nothing but the pin held it open and the
    // usual 0.3 s apply.
    rig.scheduler->advance(0.29);
    EXPECT_TRUE(expanded());
    rig.scheduler->advance(0.02);
    EXPECT_FALSE(expanded());
}

TEST_F(NotchTextViewTest, ControlsCarryTheirTexts)
{
    struct Case {
        NotchButton* button;
        QString label;
        QString help;
    };
    // Label and tooltip are checked separately because they differ for restart and pin, and the
    // play button has no tooltip at all.
    const Case cases[] = {
        { view->restartButton(), QStringLiteral("Text neu starten"),
            QStringLiteral("Text an den Anfang zurücksetzen") },
        { view->optionsButton(), QStringLiteral("Notch-Einstellungen"), QStringLiteral("Notch-Einstellungen") },
        { view->pinButton(), QStringLiteral("Notch dauerhaft geöffnet halten"),
            QStringLiteral("Dauerhaft geöffnet halten") },
        { view->backButton(), QStringLiteral("Vorheriges Kapitel"), QStringLiteral("Vorheriges Kapitel") },
        { view->playButton(), QStringLiteral("Start"), QString() },
        { view->forwardButton(), QStringLiteral("Nächstes Kapitel"), QStringLiteral("Nächstes Kapitel") },
        { view->closeButton(), QStringLiteral("Notch ausschalten"), QStringLiteral("Notch ausschalten") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->accessibleName(), c.label);
        EXPECT_EQ(c.button->toolTip(), c.help) << c.label.toStdString();
    }
    EXPECT_EQ(view->backButton()->symbol(), QStringLiteral("backward.end.fill"));
    EXPECT_EQ(view->closeButton()->size(), QSize(28, 34));
    EXPECT_EQ(view->playButton()->size(), QSize(42, 42));
    EXPECT_EQ(view->restartButton()->size(), QSize(24, 24));
}

TEST_F(NotchTextViewTest, PlayShowsTheTransportStateAndPrefersTheOverride)
{
    rig.model->setPlaying(true);
    // The button shows what a click will do, not the current state: while playing it offers the
    // pause.
    EXPECT_EQ(view->playButton()->symbol(), QStringLiteral("pause.fill"));
    EXPECT_EQ(view->playButton()->accessibleName(), QStringLiteral("Pause"));
    view->playButton()->click();
    EXPECT_FALSE(rig.model->playing());
    EXPECT_EQ(view->playButton()->symbol(), QStringLiteral("play.fill"));

    int overridden = 0;
    rig.model->setActionOverrides({ { ControlAction::togglePlayback, [&] { ++overridden; } } });
    view->playButton()->click();
    EXPECT_EQ(overridden, 1);
    // The override replaces the built-in action instead of running beside it; otherwise this click
    // would have started playback.
    EXPECT_FALSE(rig.model->playing());
}

TEST_F(NotchTextViewTest, RestartKeepsThePlaybackState)
{
    for (const bool playing : { true, false }) {
        rig.model->setPlaying(playing);
        rig.model->setCurrentReadingCharacter(20);
        // The position alone could not prove a reset that other parts can notice, so the test also
        // demands a new ID for each click.
        const QUuid before = rig.model->resetID();
        view->restartButton()->click();
        EXPECT_NE(rig.model->resetID(), before);
        EXPECT_EQ(rig.model->currentReadingCharacter(), 0);
        EXPECT_EQ(rig.model->playing(), playing);
    }
}

TEST_F(NotchTextViewTest, ChapterButtonsAndCloseReachTheModelAndController)
{
    view->forwardButton()->click();
    EXPECT_EQ(rig.model->currentChapterIndex(), 1);
    view->forwardButton()->click();
    view->forwardButton()->click();
    // Three clicks from chapter 0 end at 2, the last one, as the third has nowhere to go and must
    // not wrap round.
    EXPECT_EQ(rig.model->currentChapterIndex(), 2);
    view->backButton()->click();
    EXPECT_EQ(rig.model->currentChapterIndex(), 1);

    view->closeButton()->click();
    EXPECT_FALSE(rig.controller->visible());
    // Closing also clears the stored setting, so that setting and bar agree.
    EXPECT_FALSE(rig.model->settings().notchEnabled);
}

TEST_F(NotchTextViewTest, TheCanvasIsLabelledWithTheComingWords)
{
    rig.settings([](PrompterSettings& s) { s.notch.wordCount = 3; });
    // The heading's word counts towards the three, but its ## marks do not appear.
    EXPECT_EQ(view->canvas()->accessibleName(), QStringLiteral("Kommender Sprechtext: Anfang Eins zwei"));
    const qsizetype sechs = rig.model->document().text.indexOf(QStringLiteral("sechs"));
    rig.model->setCurrentReadingCharacter(sechs);
    // The window runs on across the chapter border, and punctuation stays with its word.
    EXPECT_EQ(view->excerpt(), QStringLiteral("sechs sieben. Ende"));
    // Six characters cover "Anfang". The reading position is still at "sechs", so a known speech
    // position takes precedence over it.
    rig.model->setSpeechRange(TextRange { 0, 6 });
    EXPECT_EQ(view->excerpt(), QStringLiteral("Anfang Eins zwei"));
}

TEST_F(NotchTextViewTest, SettingAndScreenChangesRefreshTheGeometry)
{
    rig.settings([](PrompterSettings& s) { s.notch.width = 500; });
    EXPECT_DOUBLE_EQ(rig.panel->frames.last().width(), 500);
    // Changing the fake alone tells nobody; the stored callback below stands for the system's
    // notice. The new centre is 1000 / 2 = 500, where the old screen had 960.
    rig.screens->main = makeScreen(QStringLiteral("moved"), QRectF(0, 0, 1000, 700));
    ASSERT_TRUE(rig.screens->changed);
    rig.screens->changed();
    EXPECT_DOUBLE_EQ(rig.panel->frames.last().center().x(), 500);
}

TEST_F(NotchTextViewTest, TheCanvasSitsBetweenHeaderAndTransportRow)
{
    view->show();
    const QRect canvas = view->canvas()->geometry();
    EXPECT_EQ(canvas.left(), 24);
    EXPECT_EQ(canvas.top(), 32);
    EXPECT_EQ(canvas.width(), 660 - 48);
    // 108.1 less 40 leaves 68.1, but widget geometry is in whole points, hence the tolerance.
    EXPECT_NEAR(canvas.height(), 68.1, 0.6);
    // QRect::right() is left + width - 1, so the 1 gives the true edge, 20 points from the view's
    // side.
    EXPECT_EQ(view->optionsButton()->geometry().right() + 1, 660 - 20);
    // Asks whether the row would show within the view, which a collapsed bar must deny.
    EXPECT_FALSE(view->transportRow()->isVisibleTo(view.get()));
    EXPECT_DOUBLE_EQ(view->silhouetteHeight(), 108.1);
}

TEST(NotchControlsTransition, HiddenStateBlursScalesAndRaisesUnlessMotionIsReduced)
{
    NotchControlsTransition transition;
    transition.setHidden(1);
    EXPECT_DOUBLE_EQ(transition.opacity(), 0);
    EXPECT_DOUBLE_EQ(transition.blur(), 5);
    EXPECT_DOUBLE_EQ(transition.scale(), 0.94);
    // Negative is upwards, as y grows downwards in Qt.
    EXPECT_DOUBLE_EQ(transition.offset(), -5);
    // With reduced motion only the opacity still changes; blur, scale and offset keep their
    // resting values even when fully hidden.
    transition.setReduceMotion(true);
    EXPECT_DOUBLE_EQ(transition.opacity(), 0);
    EXPECT_DOUBLE_EQ(transition.blur(), 0);
    EXPECT_DOUBLE_EQ(transition.scale(), 1);
    EXPECT_DOUBLE_EQ(transition.offset(), 0);
    transition.setHidden(0);
    EXPECT_DOUBLE_EQ(transition.opacity(), 1);
}

TEST(NotchPanel, HangsCentredFromTheTopOfTheScreenWithoutTakingFocus)
{
    NotchRig rig;
    // Both replacements must be in place before setEnabled(), which is when the controller creates
    // and positions its panel.
    rig.controller->setScreenLayer(std::make_shared<platform::QtScreenLayer>());
    rig.controller->setPanelFactory([] { return std::make_unique<NotchPanel>(); });
    rig.controller->setEnabled(true, *rig.model);

    auto* panel = dynamic_cast<NotchPanel*>(rig.controller->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    const Qt::WindowFlags flags = panel->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Mirovane Notch-Leiste"));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(panel->geometry().top(), screen.top());
    // The centre of an integer QRect is rounded, so odd and even widths can differ by one.
    EXPECT_NEAR(panel->geometry().center().x(), screen.center().x(), 1);
    ASSERT_NE(panel->view(), nullptr);
    EXPECT_EQ(panel->view()->geometry(), panel->rect());

    // Each switch-on brings a fresh view; the panel stays.
    QPointer<NotchTextView> first = panel->view();
    rig.controller->setEnabled(false, *rig.model);
    EXPECT_FALSE(panel->isVisible());
    rig.controller->setEnabled(true, *rig.model);
    EXPECT_EQ(rig.controller->panel(), panel);
    // Compared before the deferred deletion runs: while the old view still exists, the new one
    // cannot have received its address.
    EXPECT_NE(panel->view(), first.data());
    // deleteLater() waits for the event loop, which this test does not enter, so the deletion is
    // forced here. The QPointer then turns null by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    rig.model->setScreenSharingPrivacyEnabled(true);
    // Enabling stores the choice and this call carries it to the existing panel, which must then
    // be left out of screen captures.
    rig.model->applyScreenSharingPrivacy();
    EXPECT_EQ(panel->sharingType(), platform::SharingType::none);
}
