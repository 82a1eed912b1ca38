/*
 * Drives the real onboarding window, its view and its deck of five cards against fake defaults and
 * fake media permissions. A test sets the fakes first, then shows the window with present(), acts
 * through key events, button clicks or posted notifications, and reads back the card index, the
 * button titles, the stored flag and the callback counters. The tour starts only some time after
 * the window has closed, and permission answers may come from another thread, so those tests turn
 * the event loop until the result is there. Other tests check the deck's geometry and how often it
 * renders card pixmaps.
 */
#include "fakes/fake_defaults.h"
#include "fakes/fake_media_permissions.h"
#include "onboarding/deck_geometry.h"
#include "onboarding/guided_tour.h"
#include "onboarding/onboarding.h"
#include "onboarding/onboarding_card.h"
#include "onboarding/onboarding_deck.h"
#include "onboarding/onboarding_window.h"
#include "shell/tab_chain.h"
#include "support/event_loop.h"
#include "support/label_fit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The cards' symbols, as the application has them.
static void initOnboardingResources()
{
    // The macro declares the resource's initializer in the scope where it stands, so it has to be
    // used outside any namespace; inside one, linking would fail.
    Q_INIT_RESOURCE(ui);
}

namespace mirovane::test {
namespace {

using Status = platform::MediaPermissions::Status;

// Lists the titles in child order, so comparing them with a list also fixes the order in which a
// card's buttons were added.
QStringList buttonTitles(QWidget* card)
{
    QStringList titles;
    for (QPushButton* b : card->findChildren<QPushButton*>())
        titles.append(b->text());
    return titles;
}

// The services point to the defaults and the tour held here. The window is declared last and so
// destroyed first, while everything it may still reach exists.
class OnboardingWindowTest : public ::testing::Test {
public:
    OnboardingWindowTest()
    {
        initOnboardingResources();
        services.defaults = &defaults;
        services.permissions = permissions;
        services.refreshCameras = [this] { ++refreshes; };
        services.openMainWindow = [this] { ++mainOpened; };
        services.tour = &tour;
    }

    // Builds the window on first use, so that a test can still change permissions or services
    // beforehand. Later calls return the same window, also after it was closed.
    OnboardingWindow& window()
    {
        if (!m_window)
            m_window = std::make_unique<OnboardingWindow>(services);
        return *m_window;
    }

    OnboardingView& view() { return *window().view(); }

    // Delivered straight to the window, so it works without the window being active; which button
    // it presses is left to the window's own key handling.
    void pressReturn()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&window(), &press);
    }

    QString cardTitle(int position) { return view().deck()->card(position)->findChild<QLabel*>("title")->text(); }

    FakeDefaults defaults;
    std::shared_ptr<FakeMediaPermissions> permissions = std::make_shared<FakeMediaPermissions>();
    GuidedTour tour;
    OnboardingServices services;
    int refreshes = 0;
    int mainOpened = 0;
    std::unique_ptr<OnboardingWindow> m_window;
};

// Only the distance of position from index counts: 4 on index 3 looks just like 1 on index 0. Each
// step back takes 0.05 off the scale and adds 16 to the rise; the third step back is no longer
// drawn. A card already passed, such as 0 on index 1, keeps scale 1 and rise 0 but is invisible.
// Only the card at the index is live.
TEST(DeckLayerTest, ByPositionAndIndex)
{
    struct Case {
        int position, index;
        double scale, rise, opacity;
        bool drawn, live;
    };
    const Case cases[] = {
        { 0, 0, 1.0, 0, 1.0, true, true },
        { 1, 0, 0.95, 16, 0.33, true, false },
        { 2, 0, 0.90, 32, 0.21, true, false },
        { 3, 0, 0.85, 48, 0, false, false },
        { 0, 1, 1.0, 0, 0, false, false },
        { 4, 3, 0.95, 16, 0.33, true, false },
        { 4, 4, 1.0, 0, 1.0, true, true },
        { 3, 4, 1.0, 0, 0, false, false },
    };
    for (const Case& c : cases) {
        const DeckLayer layer = DeckLayer::at(c.position, c.index);
        EXPECT_NEAR(layer.scale, c.scale, 1e-9) << c.position << "/" << c.index;
        EXPECT_NEAR(layer.rise, c.rise, 1e-9) << c.position << "/" << c.index;
        EXPECT_NEAR(layer.opacity, c.opacity, 1e-9) << c.position << "/" << c.index;
        EXPECT_EQ(layer.drawn, c.drawn) << c.position << "/" << c.index;
        EXPECT_EQ(layer.live, c.live) << c.position << "/" << c.index;
    }
}

TEST_F(OnboardingWindowTest, OpensOnTheFirstCard)
{
    window().present();
    EXPECT_EQ(window().objectName(), "onboarding");
    EXPECT_EQ(window().windowTitle(), "Erste Schritte");
    EXPECT_EQ(window().size(), QSize(540, 500));
    EXPECT_EQ(view().counterText(), "1/5");
    EXPECT_FALSE(view().backButton()->isVisible());
    // Read while the first card is on top, so the deck must already hold its last card.
    EXPECT_EQ(cardTitle(4), "Alles bereit!");
}

TEST_F(OnboardingWindowTest, ButtonsPerStatus)
{
    struct Case {
        Status status;
        QStringList buttons;
        QString defaultTitle;
        bool check;
    };
    // The default is the button that moves on, whatever the status, so Return alone neither asks
    // for access nor opens the settings. A restricted status offers the same buttons as an
    // undecided one.
    const Case cases[] = {
        { Status::notDetermined, { "Zugriff erlauben", "Später – weiter" }, "Später – weiter", false },
        { Status::restricted, { "Zugriff erlauben", "Später – weiter" }, "Später – weiter", false },
        { Status::denied, { "Einstellungen öffnen", "Später – weiter" }, "Später – weiter", false },
        { Status::authorized, { "Weiter" }, "Weiter", true },
    };
    for (const Case& c : cases) {
        permissions->microphone = c.status;
        permissions->camera = c.status;
        // A new view for each status: the cards have to reflect the permissions from construction
        // on, without being shown in a window.
        OnboardingView fresh(services);
        for (int position : { 1, 2 }) {
            OnboardingCard* card = fresh.deck()->card(position);
            EXPECT_EQ(buttonTitles(card), c.buttons) << int(c.status) << "/" << position;
            EXPECT_EQ(card->defaultButton()->text(), c.defaultTitle) << int(c.status);
            EXPECT_EQ(card->findChild<QLabel*>("check") != nullptr, c.check) << int(c.status);
            const QString text = card->findChild<QLabel*>("text")->text();
            EXPECT_EQ(text.contains("Einstellungen des Desktops"), c.status == Status::denied) << text.toStdString();
        }
    }
}

TEST_F(OnboardingWindowTest, WithoutACameraItsCardShowsNoCheckMark)
{
    // Linux grants camera access whether or not a camera is there.
    permissions->microphone = Status::authorized;
    permissions->camera = Status::authorized;
    bool present = false;
    // Reads the local variable at each call, so setting it to true further down changes the answer
    // without touching the window. It has to be set before window() first builds the window from
    // the services.
    services.hasCamera = [&present] { return present; };
    window().present();
    OnboardingCard* card = view().deck()->card(2);
    EXPECT_EQ(card->findChild<QLabel*>("check"), nullptr);
    EXPECT_EQ(buttonTitles(card), QStringList { "Weiter" }) << "nothing to allow";
    EXPECT_EQ(card->findChild<QLabel*>("text")->text(),
        QStringLiteral("Keine Kamera gefunden. Ohne Kamera bleibt Mirovane ein klassischer Prompter."));
    EXPECT_NE(view().deck()->card(1)->findChild<QLabel*>("check"), nullptr) << "the microphone keeps its own";

    // Plugged in while the window was away: the next showing earns the check mark.
    present = true;
    window().hide();
    window().present();
    // Looked up again because a new showing may replace the cards and leave the earlier pointer
    // stale.
    card = view().deck()->card(2);
    EXPECT_NE(card->findChild<QLabel*>("check"), nullptr);
}

TEST_F(OnboardingWindowTest, EscapeClosesTheDeckAsSkipDoes)
{
    // Cleared first, so that the true read below can only come from closing with Escape.
    defaults.remove("onboardingShownV1");
    window().present();
    view().jump(2);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window(), &escape);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(defaults.value("onboardingShownV1").toBool().value_or(false), true);
    EXPECT_EQ(mainOpened, 0);
}

TEST_F(OnboardingWindowTest, TabRingsTheButtonsAsOnScreenAndReturnPressesTheRingedOne)
{
    permissions->microphone = Status::notDetermined;
    window().present();
    // Tab moves the focus, and focusWidget() is null while no window of the application is active,
    // so the test cannot go on without activation.
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_EQ(QApplication::focusWidget(), &window()) << "no button has the focus unringed";
    view().jump(1);
    // Presses Tab or Shift+Tab and returns the title of the button reached, or an empty text if
    // the focus is not on a button. Each press also checks that the ring is visible and around
    // that very button.
    const auto tab = [&](bool next) {
        QTest::keyClick(window().windowHandle(), next ? Qt::Key_Tab : Qt::Key_Backtab,
            next ? Qt::NoModifier : Qt::ShiftModifier);
        auto* focus = qobject_cast<QPushButton*>(QApplication::focusWidget());
        const auto* ring = window().findChild<FocusRing*>();
        EXPECT_TRUE(ring && ring->isVisible() && ring->target() == focus) << "a ring on what Tab reached";
        return focus ? focus->text() : QString();
    };
    // The card top to bottom, then the bar from left to right, and round.
    const QStringList order { "Zugriff erlauben", "Später – weiter", "Überspringen", "Zurück" };
    QStringList reached;
    // One press more than there are buttons: four reach each of them once, the fifth has to come
    // round to the first. A step back from there then lands on the last.
    for (qsizetype i = 0; i <= order.size(); ++i)
        reached << tab(true);
    EXPECT_EQ(reached, order + QStringList { order.first() });
    EXPECT_EQ(tab(false), order.last());

    // Return presses the ringed button, not the card's default; "Zurück" goes on the first card
    // and takes the focus along, so that the next Return is that card's, not "Überspringen".
    QTest::keyClick(window().windowHandle(), Qt::Key_Return);
    EXPECT_EQ(view().counterText(), "1/5");
    EXPECT_EQ(QApplication::focusWidget(), &window()) << "the window keeps the focus";
    EXPECT_TRUE(window().findChild<FocusRing*>()->isHidden());
    QTest::keyClick(window().windowHandle(), Qt::Key_Return);
    EXPECT_EQ(view().counterText(), "2/5");
    ASSERT_TRUE(spinUntil([&] { return !view().deck()->isAnimating(); }, 2000));

    // So does a button leaving with its card.
    EXPECT_EQ(tab(true), "Zugriff erlauben");
    EXPECT_EQ(tab(true), "Später – weiter");
    QTest::keyClick(window().windowHandle(), Qt::Key_Return);
    EXPECT_EQ(view().counterText(), "3/5");
    EXPECT_EQ(QApplication::focusWidget(), &window()) << "the window keeps the focus";
    // The button pressed before belonged to the card that left, so this Return has to reach the
    // new card's default and lead from 3/5 to 4/5.
    QTest::keyClick(window().windowHandle(), Qt::Key_Return);
    EXPECT_EQ(view().counterText(), "4/5");
    // Had the focus slid on to "Überspringen", that Return would have closed the window.
    EXPECT_TRUE(window().isVisible());
}

TEST_F(OnboardingWindowTest, DeniedOpensPrivacySettingsOnly)
{
    permissions->microphone = Status::denied;
    permissions->camera = Status::denied;
    window().present();
    for (int position : { 1, 2 }) {
        // click() also works on a card behind the top one, so both cards can be tried from index
        // 0. The index staying 0 shows that opening the settings does not move the deck.
        for (QPushButton* b : view().deck()->card(position)->findChildren<QPushButton*>()) {
            if (b->text() == "Einstellungen öffnen")
                b->click();
        }
    }
    EXPECT_EQ(permissions->privacyAnchors, (QStringList { "Privacy_Microphone", "Privacy_Camera" }));
    EXPECT_EQ(view().index(), 0);
}

TEST_F(OnboardingWindowTest, AnswerFromAnotherThreadReReadsBothStatuses)
{
    permissions->microphone = Status::notDetermined;
    permissions->camera = Status::notDetermined;
    // Holds the answer back until the test releases it, which leaves time to change both statuses
    // between the click and the reply.
    permissions->deferAnswers = true;
    window().present();
    view().jump(2);
    for (QPushButton* b : view().deck()->card(2)->findChildren<QPushButton*>()) {
        if (b->text() == "Zugriff erlauben")
            b->click();
    }
    ASSERT_EQ(permissions->deferredCount(), 1);
    // Meanwhile the microphone was refused elsewhere and the camera given.
    permissions->microphone = Status::denied;
    permissions->camera = Status::authorized;
    permissions->answerDeferredOnAnotherThread();
    // The answer is given on another thread; waiting for the camera refresh lets this thread's
    // event loop take it in before the view is read.
    ASSERT_TRUE(spinUntil([&] { return refreshes == 1; }));
    // Only the camera was asked for, yet the microphone's refusal shows up too: both statuses come
    // from a new reading, not from the answer itself.
    EXPECT_EQ(view().micStatus(), Status::denied);
    EXPECT_EQ(view().cameraStatus(), Status::authorized);
    EXPECT_EQ(buttonTitles(view().deck()->card(2)), QStringList { "Weiter" });
    EXPECT_TRUE(buttonTitles(view().deck()->card(1)).contains("Einstellungen öffnen"));
    EXPECT_EQ(view().index(), 2) << "the card does not move on by itself";
}

TEST_F(OnboardingWindowTest, ReturnWalksTheDeckAndStartsTheTour)
{
    permissions->microphone = Status::notDetermined;
    window().present();
    // Four presses lead from 1/5 to 5/5; the fifth, further down, finishes the deck.
    const QStringList counters { "2/5", "3/5", "4/5", "5/5" };
    for (const QString& counter : counters) {
        pressReturn();
        EXPECT_EQ(view().counterText(), counter);
    }
    EXPECT_TRUE(view().backButton()->isVisible());
    // Walking through the cards stores nothing; the flag is written only when the deck is
    // finished.
    EXPECT_FALSE(defaults.value("onboardingShownV1").toBool().has_value());
    QElapsedTimer clock;
    // Started before the last press, so the measured time can only be longer than the tour's
    // delay. The lower bound of 380 ms therefore holds on a slow machine too.
    clock.start();
    pressReturn();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(defaults.value("onboardingShownV1").toBool(), true);
    EXPECT_EQ(mainOpened, 1);
    // The tour must not have begun within the key press; its first step comes later, from the
    // event loop.
    EXPECT_EQ(tour.stepIndex(), std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return tour.stepIndex().has_value(); }, 2000));
    EXPECT_GE(clock.elapsed(), 380);
    EXPECT_EQ(tour.stepIndex(), 0);
}

TEST_F(OnboardingWindowTest, HeldReturnPressesOnce)
{
    window().present();
    pressReturn();
    for (int i = 0; i < 6; ++i) {
        // The last argument marks the press as an auto-repeat. Were repeats taken as presses,
        // three would lead from 2/5 to 5/5 and the fourth would close the window, so six are
        // enough to show it.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&window(), &repeat);
    }
    EXPECT_EQ(view().counterText(), "2/5");
    EXPECT_TRUE(window().isVisible());
}

TEST_F(OnboardingWindowTest, ClosingPaths)
{
    struct Case {
        const char* name;
        std::function<void(OnboardingWindowTest&)> close;
        bool shown;
    };
    // Clicks the first button with this title that is not hidden within the window. A title that
    // is not found fails the test, since otherwise a case could go on without having closed
    // anything.
    const auto click = [](OnboardingWindowTest& t, const char* title) {
        for (QPushButton* b : t.window().findChildren<QPushButton*>()) {
            if (b->text() == QString::fromUtf8(title) && b->isVisibleTo(&t.window())) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << title;
    };
    const Case cases[] = {
        { "skip", [&](OnboardingWindowTest& t) { click(t, "Überspringen"); }, true },
        { "without tour",
            [&](OnboardingWindowTest& t) {
                t.view().jump(4);
                click(t, "Ohne Tour schließen");
            },
            true },
        { "title bar", [](OnboardingWindowTest& t) { t.window().close(); }, false },
    };
    for (const Case& c : cases) {
        // All cases share one window and one store. Without clearing the flag, the true left by
        // the earlier cases would still be there for the title bar, which must store nothing.
        defaults.remove("onboardingShownV1");
        window().present();
        c.close(*this);
        EXPECT_FALSE(window().isVisible()) << c.name;
        EXPECT_EQ(defaults.value("onboardingShownV1").toBool().value_or(false), c.shown) << c.name;
    }
    EXPECT_EQ(mainOpened, 0);
    // After the last card's Return the tour needs at least 380 ms, as tested above. Waiting 450 ms
    // gives a tour wrongly started by one of these paths the time to appear.
    spin(450);
    EXPECT_EQ(tour.stepIndex(), std::nullopt);
}

TEST_F(OnboardingWindowTest, EveryOpeningIsFreshAndCardsJumpOnlyWhileOpen)
{
    // Posted before window() has built anything. Further down the same is tried with a window that
    // exists but is closed; both jumps must be dropped rather than kept for the next opening.
    Onboarding::postCard(3);
    window().present();
    EXPECT_EQ(view().index(), 0) << "a jump before opening is lost";
    // Clamped on the way: 9 becomes index 4, shown as 5/5, and -3 becomes index 0.
    Onboarding::postCard(9);
    EXPECT_EQ(view().counterText(), "5/5");
    Onboarding::postCard(-3);
    EXPECT_EQ(view().index(), 0);
    view().jump(2);
    window().present();
    EXPECT_EQ(view().index(), 2) << "raising an open window keeps its card";
    window().close();
    Onboarding::postCard(4);
    window().present();
    EXPECT_EQ(view().index(), 0);
}

// The longest titles (the microphone's with its check mark) must neither be cut nor run under the
// check mark, and the deck must not change size as "Zurück" comes and goes.
TEST_F(OnboardingWindowTest, TitlesShowInFullOnADeckOfOneSize)
{
    window().present();
    // Layouts settle through posted events, so geometry is read only after these have run, here
    // and after each jump.
    QApplication::processEvents();
    const QRect deck = view().deck()->geometry();
    for (int index = 0; index < OnboardingDeck::count; ++index) {
        view().jump(index);
        QApplication::processEvents();
        EXPECT_EQ(view().deck()->geometry(), deck) << index;
        OnboardingCard* card = view().deck()->topCard();
        ASSERT_TRUE(card) << index;
        auto* title = card->findChild<QLabel*>("title");
        EXPECT_TRUE(showsAllOfItsText(*title)) << title->text().toStdString();
        EXPECT_TRUE(card->layout()->contentsRect().contains(title->geometry())) << index;
        auto* check = card->findChild<QLabel*>("check");
        const QFontMetrics metrics(title->font());
        // The height is checked only if the title, plus 7 and the check mark's width where there
        // is one, is narrower than the card's contents. Such a title has to stay below the height
        // of two lines; a longer one may wrap.
        if (metrics.horizontalAdvance(title->text()) + (check ? 7 + check->width() : 0)
            < card->layout()->contentsRect().width()) {
            EXPECT_LT(title->height(), 2 * metrics.lineSpacing()) << "room for one line: " << index;
        }
        if (check) {
            EXPECT_GE(check->geometry().left(), title->geometry().right()) << index;
            // A pixmap's plain width counts device pixels and would be twice as large at a ratio
            // of 2, so the label is measured against the logical width.
            EXPECT_GE(check->width(), check->pixmap().deviceIndependentSize().width()) << index;
            EXPECT_TRUE(card->layout()->contentsRect().contains(check->geometry())) << index;
        }
    }
}

TEST_F(OnboardingWindowTest, DeckPaintsBehindCardsFromPixmapsMadeOnce)
{
    window().present();
    QApplication::processEvents();
    OnboardingDeck* deck = view().deck();
    QPixmap target(deck->size());
    // Several frames in a row: if the pixmaps were not kept, each frame would render the cards
    // behind again and the count would go beyond two.
    for (int i = 0; i < 3; ++i)
        deck->render(&target);
    const int first = deck->pixmapRenders();
    EXPECT_EQ(first, 2) << "the two cards behind the top one";
    deck->beginMove(0, 1);
    QPainter p(&target);
    // Some 60 frames of the move from card 0 to card 1 may add only two renders. Card 0 leaves the
    // top and now needs a pixmap; card 3, not drawn on index 0, comes in two steps behind card 1.
    // The pixmaps of cards 1 and 2 are used again.
    for (double t = 0; t < 0.5; t += 1.0 / 120)
        deck->paintFrame(p, t);
    EXPECT_EQ(deck->pixmapRenders(), first + 2) << "the top card and the one that joins";
}

} // namespace
} // namespace mirovane::test
