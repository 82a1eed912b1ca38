/*
 * Pins down the look and behaviour of the single glass pieces: round buttons, chips, panels with
 * their shadows, and the continuous corner shape. Rules for colours and sizes are checked through
 * static functions and small value types; the drawing itself is checked by rendering a widget into
 * an image and reading chosen pixels. Transparency and motion settings reach the pieces through
 * GlassEnvironment, which holds one process-wide source and optional ones for single widget trees.
 * The process-wide source is shared by all tests here, so the fixture clears it after each one.
 */
#include "app/mirovane_theme.h"
#include "fakes/fake_accessibility_settings.h"
#include "glass_test_support.h"
#include "shell/glass/continuous_shape.h"
#include "shell/glass/glass_chip.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/glass_icon_button.h"
#include "shell/glass/glass_look.h"
#include "shell/glass/glass_panel.h"
#include "support/event_loop.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

// Tests hand GlassEnvironment the address of settings on their own stack, so the pointer must not
// stay set for the next test.
class GlassPieces : public ::testing::Test {
protected:
    void SetUp() override { initGlassResources(); }
    void TearDown() override { GlassEnvironment::setAccessibility(nullptr); }
};

// QColor::rgb() sets the alpha to 255, so a pixel equal to this is the right colour and fully
// opaque as well.
QRgb opaque(const QColor& colour)
{
    return colour.rgb();
}

TEST_F(GlassPieces, IconOfAFortyFourPointButtonIsEighteenPointFortyEight)
{
    // The icon takes 0.42 of the diameter: 44 * 0.42 = 18.48. Its frame stays the full 44 by 44
    // whichever flag is passed.
    EXPECT_DOUBLE_EQ(GlassIconButton::iconPoints(44), 18.48);
    EXPECT_EQ(GlassIconButton::iconFrame(44, true), QSizeF(44, 44));
    EXPECT_EQ(GlassIconButton::iconFrame(44, false), QSizeF(44, 44));
    GlassIconButton button(QStringLiteral("play.fill"), QStringLiteral("Abspielen"), 44);
    EXPECT_EQ(button.size(), QSize(44, 44));
    EXPECT_EQ(button.property("symbol").toString(), QStringLiteral("play.fill"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Abspielen"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Abspielen"));
}

TEST_F(GlassPieces, IconColourPrefersProminentThenIconTintThenRing)
{
    const QColor blue = MirovaneTheme::blue();
    const QColor red(Qt::red);
    // All three sources are set here and white still wins. The next lines remove one source at a
    // time; an invalid QColor counts as not set, and with none left the colour is white at 0.85.
    EXPECT_EQ(GlassIconButton::iconColour(true, blue, red), QColor(Qt::white));
    EXPECT_EQ(GlassIconButton::iconColour(false, blue, red), blue);
    EXPECT_EQ(GlassIconButton::iconColour(false, QColor(), red), red);
    EXPECT_EQ(GlassIconButton::iconColour(false, QColor(), QColor()), GlassLook::white(0.85));
}

TEST_F(GlassPieces, ButtonSurfaceFillsAndBorders)
{
    GlassButtonSurface plain;
    EXPECT_EQ(plain.fill(), GlassLook::white(0.08));
    EXPECT_EQ(plain.border(), GlassLook::white(0.12));
    EXPECT_EQ(plain.borderWidth(), 1.0);
    // The first colour fills the surface, the second one draws the border and widens it from 1 to
    // 1.5.
    GlassButtonSurface prominent { true, MirovaneTheme::blue(), QColor(Qt::red) };
    EXPECT_EQ(prominent.fill(), MirovaneTheme::blue());
    EXPECT_EQ(prominent.border(), QColor(Qt::red));
    EXPECT_EQ(prominent.borderWidth(), 1.5);
}

TEST_F(GlassPieces, TheWholeCircleClicksAndNothingOutsideIt)
{
    GlassIconButton button(QStringLiteral("xmark"), QStringLiteral("Schließen"), 40);
    test::SignalCount clicked(&button, &QAbstractButton::clicked);
    // The circle has its centre at (20, 20) and radius 20. (20, 2) is 18 away and hits; (1, 1) is
    // about 27 away and misses, although it is inside the widget's square.
    test::click(button, QPoint(20, 2));
    test::click(button, QPoint(1, 1));
    EXPECT_EQ(clicked.count, 1);
}

TEST_F(GlassPieces, ProminentButtonDrawsItsTintAndAWhiteIcon)
{
    GlassIconButton button(QStringLiteral("stop.fill"), QStringLiteral("Stopp"), 44);
    button.setProminent(true);
    button.setTint(MirovaneTheme::blue());
    const QImage image = test::renderedAlone(button);
    EXPECT_EQ(image.pixel(22, 22), QColor(Qt::white).rgba()); // the icon's middle
    // 16 left of the centre: beyond the icon, which reaches about 9, but still within the radius
    // of 22.
    EXPECT_EQ(image.pixel(6, 22), opaque(MirovaneTheme::blue()));
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0); // outside the circle
}

TEST_F(GlassPieces, DisabledPiecesDrawAtZeroPointFortyFive)
{
    GlassChip chip(true, false);
    chip.resize(80, 28);
    const int enabled = qAlpha(test::renderedAlone(chip).pixel(40, 14));
    chip.setEnabled(false);
    const int disabled = qAlpha(test::renderedAlone(chip).pixel(40, 14));
    // An active chip has an alpha of about 217, so the disabled one should be near 98; the 2
    // allows for rounding to whole steps.
    EXPECT_NEAR(disabled, enabled * 0.45, 2);
}

TEST_F(GlassPieces, ReduceTransparencyMakesInactiveChipsAndPanelsSolidWhileActiveChipsStayBlue)
{
    test::FakeAccessibilitySettings settings;
    GlassEnvironment::setAccessibility(&settings);
    GlassChip inactive(false, false);
    inactive.resize(80, 28);
    GlassChip active(true, false);
    active.resize(80, 28);
    GlassPanel panel(20);
    panel.resize(120, 80);

    EXPECT_LT(qAlpha(test::renderedAlone(inactive).pixel(40, 14)), 255);
    EXPECT_LT(qAlpha(test::renderedAlone(panel).pixel(60, 40)), 255);
    // The widgets were built before this change, so they have to ask for the setting when they
    // draw and not remember it from their construction.
    settings.setReduceTransparency(true);
    EXPECT_EQ(test::renderedAlone(inactive).pixel(40, 14), opaque(MirovaneTheme::fallbackSolid()));
    EXPECT_EQ(test::renderedAlone(panel).pixel(60, 40), opaque(MirovaneTheme::fallbackSolid()));
    const QColor blue = test::renderedAlone(active).pixelColor(40, 14);
    EXPECT_NEAR(blue.alphaF(), 0.85, 0.01);
    EXPECT_EQ(GlassChip::fill(true, true), GlassChip::fill(true, false));
}

TEST_F(GlassPieces, AChangeOfTheSettingsRepaintsTheWindows)
{
    test::FakeAccessibilitySettings settings;
    GlassEnvironment::setAccessibility(&settings);
    QWidget window;
    window.resize(120, 60);
    auto* chip = new GlassChip(&window);
    chip->setGeometry(10, 10, 80, 28);
    window.show();
    // Lets the first paints pass, so that the counter below sees only those caused by the change.
    test::spin(20);
    int paints = 0;
    struct Counter : QObject {
        int* paints;
        explicit Counter(int* count)
            : paints(count)
        {
        }
        // Returning false lets the event go on to the chip, which still paints itself.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*paints;
            return false;
        }
    } counter(&paints);
    chip->installEventFilter(&counter);
    settings.setReduceTransparency(true);
    EXPECT_TRUE(test::spinUntil([&] { return paints > 0; }, 2000));
}

TEST_F(GlassPieces, OwnSettingsOfATreeOutrankTheProcessWide)
{
    test::FakeAccessibilitySettings global;
    test::FakeAccessibilitySettings own;
    own.setReduceTransparency(true);
    GlassEnvironment::setAccessibility(&global);
    QWidget root;
    auto* inside = new GlassChip(&root);
    QWidget outside;
    // Only root gets its own settings. The chip inside finds them through its parent, while the
    // widget outside falls back to the process-wide ones.
    GlassEnvironment::setAccessibility(&root, &own);
    EXPECT_TRUE(GlassEnvironment::reduceTransparency(inside));
    EXPECT_FALSE(GlassEnvironment::reduceTransparency(&outside));
    global.setReduceMotion(true);
    EXPECT_TRUE(GlassEnvironment::reduceMotion(&outside));
    // Without a process-wide source the answer is false, even though global still asks for reduced
    // motion.
    GlassEnvironment::setAccessibility(nullptr);
    EXPECT_FALSE(GlassEnvironment::reduceMotion(&outside));
}

TEST_F(GlassPieces, PanelShadowLiesOutsideTheShapeAndFollowsThePanel)
{
    QWidget parent;
    parent.resize(400, 400);
    auto* panel = new GlassPanel(20, &parent);
    panel->setGeometry(50, 60, 200, 150);
    parent.show();
    test::spin(10);
    QWidget* shadow = panel->shadow();
    ASSERT_NE(shadow, nullptr);
    // The shadow reaches 18 beyond the panel on the left and right. Moved 8 down, it reaches 18 -
    // 8 = 10 above and 18 + 8 = 26 below, which again makes 36 in height.
    EXPECT_EQ(shadow->geometry(), QRect(50 - 18, 60 - 10, 200 + 36, 150 + 36));
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_TRUE(shadow->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Below the panel in the stacking order.
    const QObjectList& children = parent.children();
    // Sibling widgets are stacked in the order of this list, the first at the bottom.
    EXPECT_LT(children.indexOf(shadow), children.indexOf(panel));

    // No events are processed between the move and the check, so the shadow has to follow at once.
    panel->move(10, 20);
    EXPECT_EQ(shadow->geometry().topLeft(), QPoint(10 - 18, 20 - 10));
    panel->hide();
    EXPECT_FALSE(shadow->isVisible());
    panel->show();
    EXPECT_TRUE(shadow->isVisible());

    const QImage image = test::renderedAlone(*shadow);
    // Darker below the shape than above it (8 points downwards), nothing under the shape.
    EXPECT_GT(
        qAlpha(image.pixel(shadow->width() / 2, shadow->height() - 14)), qAlpha(image.pixel(shadow->width() / 2, 4)));
    EXPECT_EQ(qAlpha(image.pixel(shadow->width() / 2, shadow->height() / 2)), 0);

    // The shadow is a child of the parent, not of the panel, so the panel has to take it along
    // when it is deleted.
    delete panel;
    EXPECT_EQ(parent.findChildren<QWidget*>().size(), 0);
}

TEST_F(GlassPieces, NineSliceShadowOfALargePanelHasNoSeams)
{
    QWidget parent;
    auto* large = new GlassPanel(20, &parent);
    large->setGeometry(40, 40, 320, 700);
    parent.resize(400, 800);
    parent.show();
    test::spin(10);
    const QImage image = test::renderedAlone(*large->shadow());
    EXPECT_EQ(image.size(), QSize(356, 736));
    // Left and right edges mirror each other.
    for (int y : { 5, 40, 300, 720 })
        EXPECT_NEAR(qAlpha(image.pixel(3, y)), qAlpha(image.pixel(image.width() - 4, y)), 1) << y;
    // The shadow fades out smoothly along the bottom edge: no seam between slices.
    int previous = -1;
    for (int x = 0; x < image.width() / 2; ++x) {
        // Walking from the left corner to the middle, the alpha may drop by at most 1 from one
        // pixel to the next; a seam would show as a larger dip.
        const int alpha = qAlpha(image.pixel(x, image.height() - 10));
        EXPECT_GE(alpha + 1, previous) << x;
        previous = alpha;
    }
}

TEST_F(GlassPieces, PanelOverItsShadowLooksAsEachDrawnOnItsOwn)
{
    // A stage painted as a window paints it: the shadow may bring the panel's glass along. The
    // picture must be that of the shadow and then the panel blended one by one, give or take a
    // rounding step where the two meet along the shape's edge.
    QWidget stage;
    // Together with rendering only the children, this keeps the stage from painting over the test
    // background.
    stage.setAttribute(Qt::WA_NoSystemBackground);
    stage.resize(420, 800);
    auto* panel = new GlassPanel(20, &stage);
    panel->setGeometry(40, 30, 320, 700);
    stage.show();
    test::spin(10);
    QWidget* shadow = panel->shadow();
    ASSERT_NE(shadow, nullptr);

    QImage background(stage.size(), QImage::Format_ARGB32_Premultiplied);
    // The colour changes from pixel to pixel, so a blending mistake cannot hide behind one flat
    // colour.
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, (x * y) % 256));
    }
    for (const bool enabled : { true, false }) {
        panel->setEnabled(enabled);
        QImage together = background;
        stage.render(&together, QPoint(), QRegion(), QWidget::DrawChildren);
        QImage apart = background;
        shadow->render(&apart, shadow->pos(), QRegion(), QWidget::DrawChildren);
        panel->render(&apart, panel->pos(), QRegion(), QWidget::DrawChildren);
        // Two pictures in which nothing was drawn would also be equal; this rules that out.
        ASSERT_NE(together, background) << enabled;
        int differing = 0;
        int largest = 0;
        for (int y = 0; y < together.height(); ++y) {
            for (int x = 0; x < together.width(); ++x) {
                const QRgb a = together.pixel(x, y);
                const QRgb b = apart.pixel(x, y);
                if (a == b)
                    continue;
                ++differing;
                largest = std::max({ largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)) });
            }
        }
        EXPECT_LE(largest, 1) << enabled;
        // Only along the edge: far fewer pixels than the shape's outline has.
        EXPECT_LT(differing, 2 * (320 + 700)) << enabled;
        // A disabled panel gets no tolerance: both ways of drawing must agree in every pixel.
        if (!enabled) {
            EXPECT_EQ(differing, 0);
        }
    }
    // Drawn alone, the panel still shows its glass and the shadow only the shadow.
    panel->setEnabled(true);
    EXPECT_GT(qAlpha(test::renderedAlone(*panel).pixel(160, 350)), 0);
    EXPECT_EQ(qAlpha(test::renderedAlone(*shadow).pixel(shadow->width() / 2, shadow->height() / 2)), 0);
}

TEST_F(GlassPieces, ContinuousCornersCutTheDiagonalLikeACircle)
{
    // 20 - 20 / √2 = 5.86, so on the diagonal (5, 5) is still cut off and (6.6, 6.6) is inside.
    const QPainterPath path = ContinuousShape::roundedRect(QRectF(0, 0, 200, 100), 20);
    // A circular corner of radius 20 reaches 5.86 into the diagonal; the continuous one as far.
    EXPECT_FALSE(path.contains(QPointF(5.0, 5.0)));
    EXPECT_TRUE(path.contains(QPointF(6.6, 6.6)));
    // It starts further along the edge than the circle would.
    EXPECT_FALSE(path.contains(QPointF(18, 0.3)));
    EXPECT_TRUE(path.contains(QPointF(25, 0.3)));
    const QPainterPath capsule = ContinuousShape::capsule(QRectF(10, 10, 100, 30));
    EXPECT_TRUE(capsule.contains(QPointF(25, 25)));
    // The end has radius 15 around (25, 25), and (11, 11) is about 19.8 away from it.
    EXPECT_FALSE(capsule.contains(QPointF(11, 11)));
    EXPECT_EQ(capsule.boundingRect(), QRectF(10, 10, 100, 30));
}

} // namespace
} // namespace mirovane
