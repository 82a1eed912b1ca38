/*
 * Runs the guided tour's overlay over a real window and checks what the user sees, clicks and
 * types. Setting a step on the tour drives the overlay, which looks up the step's control among
 * the anchors, cuts a spotlight hole around it and places the card. Hit tests with childAt show
 * who would get a click at a point. The last test adds the stage's key bindings and sends keys
 * through the window, to prove that the tour takes them only while it runs.
 */
#include "app/app_model.h"
#include "app/widgets/input_monitor.h"
#include "onboarding/guided_tour.h"
#include "onboarding/guided_tour_overlay.h"
#include "shell/tour_anchors.h"
#include "support/label_fit.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace mirovane::test {
namespace {

// A window content with a transport button near the bottom and the tour's slot over it all.
class GuidedTourOverlayTest : public ::testing::Test {
protected:
    GuidedTourOverlayTest()
    {
        content.resize(1536, 960);
        transport = new QPushButton(QStringLiteral("Start"), &content);
        transport->setGeometry(700, 880, 136, 44);
        slot = new QWidget(&content);
        // childAt passes over widgets with this attribute, so with no step shown a hit test on an
        // empty spot finds nothing.
        slot->setAttribute(Qt::WA_TransparentForMouseEvents);
        slot->setGeometry(content.rect());
        // The only anchor registered. Step 1 points at it; step 8 finds none and has to do without
        // a hole.
        anchors.registerAnchor(QStringLiteral("transport"), transport);
        overlay = new GuidedTourOverlay(tour, anchors, slot);
        content.show();
        QApplication::processEvents();
    }

    // Owns the button and the slot as their parent, so neither is deleted by hand.
    QWidget content;
    QPushButton* transport = nullptr;
    QWidget* slot = nullptr;
    GuidedTour tour;
    TourAnchors anchors;
    GuidedTourOverlay* overlay = nullptr;
};

TEST_F(GuidedTourOverlayTest, EmptyUnlessAStepIsShown)
{
    // No step, and the indexes just outside the valid 0 to 10, must all leave the overlay hidden.
    for (const std::optional<int> index : { std::optional<int>(), std::optional<int>(11), std::optional<int>(-1) }) {
        tour.setStepIndex(index);
        EXPECT_FALSE(overlay->isVisible());
        EXPECT_FALSE(overlay->card()->isVisible());
        EXPECT_EQ(content.childAt(300, 300), nullptr) << "clicks pass through";
    }
}

TEST_F(GuidedTourOverlayTest, SpotlightHoleTakesNoClicksAndTheScrimDoes)
{
    tour.setStepIndex(0);
    tour.setStepIndex(1);
    overlay->sync(false);
    ASSERT_TRUE(overlay->spotlight());
    // The button's rectangle grown by 7 on each side: 700 - 7 = 693 and 136 + 14 = 150.
    EXPECT_EQ(*overlay->spotlight(), QRectF(693, 873, 150, 58));
    EXPECT_EQ(content.childAt(768, 900), transport) << "the hole reaches the control beneath";
    EXPECT_EQ(content.childAt(300, 300), overlay);
    // Two pixels inside the spotlight's rectangle from both edges, yet outside its rounded shape,
    // so the hole must follow the curve and not the rectangle.
    EXPECT_EQ(content.childAt(695, 875), overlay) << "the rounded corner is the scrim's";
    EXPECT_TRUE(overlay->outline()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(overlay->card()->geometry().center().x(), 768);
    // Below the hole the centre would be at 931 + 112 = 1043, outside the 960 high window, so the
    // card goes above. The tolerance covers the rounding of an integer rectangle's centre.
    EXPECT_NEAR(overlay->card()->geometry().center().y(), 873 - 112, 1) << "above the spotlight";
    EXPECT_EQ(overlay->counterText(), "2/11");
    // isVisibleTo asks about the button relative to the card, so the answer does not depend on the
    // card itself being on screen.
    EXPECT_TRUE(overlay->backButton()->isVisibleTo(overlay->card()));
    EXPECT_EQ(overlay->forwardButton()->text(), "Weiter");
}

TEST_F(GuidedTourOverlayTest, StepWithoutAnchorIsCentredWithoutHole)
{
    tour.setStepIndex(8);
    EXPECT_FALSE(overlay->spotlight());
    EXPECT_EQ(overlay->card()->geometry().center(), QPoint(768, 480));
    // The same point reached the button in the spotlight test; without a hole the scrim covers it.
    EXPECT_EQ(content.childAt(768, 900), overlay);
    tour.setStepIndex(10);
    EXPECT_EQ(overlay->forwardButton()->text(), "Fertig");
    // On the last step the forward button ends the tour, which also hides the overlay.
    overlay->forwardButton()->click();
    EXPECT_EQ(tour.stepIndex(), std::nullopt);
    EXPECT_FALSE(overlay->isVisible());
}

// Every step's title and text fit the card, the title beside the counter, never under it.
TEST_F(GuidedTourOverlayTest, EveryStepShowsItsTitleAndTextInFull)
{
    for (int index = 0; index < tour.stepCount(); ++index) {
        tour.setStepIndex(index);
        overlay->sync(false);
        QWidget* card = overlay->card();
        auto* title = card->findChild<QLabel*>("tourTitle");
        auto* counter = card->findChild<QLabel*>("tourCounter");
        // The labels are found by object name, so renaming them in the overlay breaks this test.
        ASSERT_TRUE(title && counter) << "named labels";
        EXPECT_TRUE(showsAllOfItsText(*title)) << title->text().toStdString();
        EXPECT_LT(title->geometry().right(), counter->geometry().left()) << index;
        const QFontMetrics metrics(title->font());
        // When title, counter and a gap of 24 fit side by side, the title has no reason to wrap.
        // Its height must then stay under two lines, which catches a label squeezed too narrow by
        // the layout.
        if (metrics.horizontalAdvance(title->text()) + counter->width() + 24 < card->layout()->contentsRect().width()) {
            EXPECT_LT(title->height(), 2 * metrics.lineSpacing()) << "room for one line: " << index;
        }
        for (QLabel* label : card->findChildren<QLabel*>()) {
            EXPECT_TRUE(showsAllOfItsText(*label)) << index << ": " << label->text().toStdString();
            EXPECT_TRUE(card->layout()->contentsRect().contains(label->geometry())) << index;
        }
    }
}

// Wrapped at the card's width, no line of a step's text ends on a slash ("↑/" above "↓").
TEST_F(GuidedTourOverlayTest, SlashedPairsStayOnOneLine)
{
    for (int index : { 1, 5 }) {
        tour.setStepIndex(index);
        overlay->sync(false);
        auto* text = overlay->card()->findChild<QLabel*>("tourText");
        ASSERT_TRUE(text) << index;
        // Guards against an empty pass: if the text lost its slash, the loop below would have
        // nothing to find.
        ASSERT_TRUE(text->text().contains('/')) << index;
        // Breaks the text again with the label's own font and width, because a QLabel does not
        // tell where its lines end.
        QTextLayout layout(text->text(), text->font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(text->contentsRect().width());
            const QString shown = text->text().mid(line.textStart(), line.textLength()).trimmed();
            // U+2060 is an invisible word joiner that trimmed() leaves in place, so a line ending
            // in a slash plus joiner looks just as wrong and is checked too.
            EXPECT_FALSE(shown.endsWith('/') || shown.endsWith(QStringLiteral("/\u2060")))
                << index << ": " << shown.toStdString();
        }
        layout.endLayout();
    }
}

TEST_F(GuidedTourOverlayTest, FirstStepHasNoBackButton)
{
    tour.setStepIndex(0);
    EXPECT_FALSE(overlay->backButton()->isVisibleTo(overlay->card()));
    EXPECT_EQ(overlay->counterText(), "1/11");
}

} // namespace
} // namespace mirovane::test

namespace mirovane::test {
namespace {

// Counts the keys that reach it, as the stage would act on them.
class KeyCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int keys = 0;

protected:
    // The base class is not called, so the event stays accepted and does not travel on to the
    // parent.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

TEST_F(GuidedTourOverlayTest, ReturnAndArrowsWalkTheTourAndEscapeEndsItWithoutReachingTheWindow)
{
    // The stage's bindings watch the whole application from start-up on, as in the program.
    AppModel model(makeTempDir());
    // Three chapters leave room for one arrow press before the tour and one after it: 0 to 1, then
    // 1 to 2.
    model.add(QStringLiteral("Rede"), QStringLiteral("## Eins\nA\n## Zwei\nB\n## Drei\nC\n"));
    InputMonitor bindings(model);
    bindings.install();
    bindings.setMainWindow(&content);
    auto* stage = new KeyCounter(&content);
    stage->setFocusPolicy(Qt::StrongFocus);
    stage->setGeometry(0, 0, 200, 200);
    // A child added to a window that is already shown stays hidden until it is shown itself.
    stage->show();
    int escapes = 0;
    auto* fullScreen = new QShortcut(QKeySequence(Qt::Key_Escape), &content);
    QObject::connect(fullScreen, &QShortcut::activated, [&escapes] { ++escapes; });
    QApplication::setActiveWindow(&content);
    // Shortcuts and keyboard focus need an active window, so the test stops here if it does not
    // become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&content));
    stage->setFocus();
    // Through the window, as the desktop delivers keys: shortcuts and the bindings see them too.

    QTest::keyClick(content.windowHandle(), Qt::Key_Right);
    EXPECT_EQ(model.currentChapterIndex(), 1) << "no tour: the keys are the stage's";
    QTest::keyClick(content.windowHandle(), Qt::Key_Return);
    // One key after two presses: the bindings took the right arrow before it got to the stage,
    // while Return came through.
    EXPECT_EQ(stage->keys, 1);

    tour.setStepIndex(0);
    // Each press starts from the step the previous one left: 0, 1, 2, 3, back to 2, then the end.
    // Reordering the rows changes the expected steps.
    const struct {
        Qt::Key key;
        std::optional<int> step;
    } presses[] = {
        { Qt::Key_Return, 1 },
        { Qt::Key_Right, 2 },
        { Qt::Key_Enter, 3 },
        { Qt::Key_Left, 2 },
        { Qt::Key_Escape, std::nullopt },
    };
    for (const auto& p : presses) {
        QTest::keyClick(content.windowHandle(), p.key);
        EXPECT_EQ(tour.stepIndex(), p.step) << QKeySequence(p.key).toString().toStdString();
    }
    // Still the single Return from before the tour; none of the five presses came through.
    EXPECT_EQ(stage->keys, 1);
    EXPECT_EQ(model.currentChapterIndex(), 1) << "the arrows moved the tour, not the chapters";
    EXPECT_EQ(escapes, 0) << "Escape ended the tour only";
    EXPECT_FALSE(overlay->isVisible());

    // Over: the keys belong to the window again.
    QTest::keyClick(content.windowHandle(), Qt::Key_Right);
    EXPECT_EQ(model.currentChapterIndex(), 2);
    QTest::keyClick(content.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
}

} // namespace
} // namespace mirovane::test
