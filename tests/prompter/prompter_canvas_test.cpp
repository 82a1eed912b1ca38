/*
 * Checks the prompter widget on top of a real model and a running Qt event loop. The fixture fills
 * the model first and then creates the canvas on it; requests made to the model arrive at the
 * canvas while the loop spins. Some tests send key and wheel events to the widget, others compare
 * pixels of a frame rendered by the canvas alone with a grab of the window that contains it.
 */
#include "app/app_model.h"
#include "prompter/widgets/prompter_canvas.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

class PrompterCanvasTest : public ::testing::Test {
protected:
    PrompterCanvasTest()
        : model(test::makeTempDir())
    {
        // The wheel test depends on this mode, in which a plain wheel changes the speed and Alt
        // makes it scroll.
        model.updateSettings([](PrompterSettings& s) {
            s.fontFamily = QStringLiteral("DejaVu Sans");
            s.wheelMode = WheelMode::speed;
        });
        QStringList lines;
        // Enough lines to run past the 500 points of canvas height, so there is room to scroll.
        for (int i = 0; i < 60; ++i)
            lines.append(QStringLiteral("Zeile %1 des Textes").arg(i));
        model.updateText(lines.join(u'\n'));
        canvas = std::make_unique<PrompterCanvas>(model);
        canvas->resize(800, 500);
    }

    AppModel model;
    // Works on the model by reference. Being declared after it, the canvas is destroyed first.
    std::unique_ptr<PrompterCanvas> canvas;
};

TEST_F(PrompterCanvasTest, FrameClockRunsOnlyWhileShown)
{
    EXPECT_FALSE(canvas->frameClockRunning());
    canvas->show();
    EXPECT_TRUE(canvas->frameClockRunning());
    EXPECT_TRUE(model.mainWindow() != nullptr);
    // Without a countdown, playback begins at once and the offset can move within the time allowed
    // below.
    model.updateSettings([](PrompterSettings& s) { s.countdownSeconds = 0; });
    model.togglePlayback();
    EXPECT_TRUE(test::spinUntil([&] { return model.scrollEngine().offset > 1; }, 3000));
    EXPECT_TRUE(model.scrollEngine().running);
    canvas->hide();
    EXPECT_FALSE(canvas->frameClockRunning());
    const double stopped = model.scrollEngine().offset;
    // Runs the event loop a little longer to show that no late frame moves the text once the
    // canvas is hidden.
    test::spin(60);
    EXPECT_EQ(model.scrollEngine().offset, stopped);
}

TEST_F(PrompterCanvasTest, ModelRequestsReachTheCanvasThroughItsSignals)
{
    // The canvas has not been shown, so no frame clock is running. The request has to arrive
    // through the event loop alone.
    model.seek(0.5);
    EXPECT_TRUE(test::spinUntil([&] { return model.scrollEngine().offset > 0; }));
    EXPECT_NEAR(model.scrollEngine().offset, canvas->controller().text().textHeight() * 0.5, 1e-6);
    EXPECT_EQ(model.progress(), 0.5);
}

TEST_F(PrompterCanvasTest, EscapeIsConsumedOutsideFullScreen)
{
    canvas->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Set to the opposite of what is expected, so the check can pass only if sending the event
    // changed it. The same goes for accept() below.
    escape.ignore();
    QApplication::sendEvent(canvas.get(), &escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_FALSE(canvas->isFullScreen());
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    other.accept();
    QApplication::sendEvent(canvas.get(), &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(PrompterCanvasTest, WheelEventsDriveTheController)
{
    const double before = model.settings().speed;
    // An angle delta of 120 is one wheel notch, and a notch changes the speed by 3.
    QWheelEvent notch(QPointF(300, 200), QPointF(300, 200), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas.get(), &notch);
    EXPECT_DOUBLE_EQ(model.settings().speed, before + 3);
    // Alt swaps to scrolling, even when Qt turns the wheel sideways for it.
    QWheelEvent sideways(QPointF(300, 200), QPointF(300, 200), QPoint(), QPoint(-240, 0), Qt::NoButton, Qt::AltModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas.get(), &sideways);
    EXPECT_DOUBLE_EQ(model.settings().speed, before + 3);
    // Depending on the smooth scrolling setting the move either glides or jumps, so the pending
    // target is taken if there is one. Two notches of 16 points make 32.
    const auto target = model.scrollEngine().seekTarget.value_or(model.scrollEngine().offset);
    EXPECT_DOUBLE_EQ(target, 32);
}

TEST_F(PrompterCanvasTest, BandsStayOnTheirLinesWhereverTheCanvasSitsInItsWindow)
{
    // A solid red band stands out from the black window and can be found by its colour.
    model.updateSettings([](PrompterSettings& s) {
        s.highlightMode = HighlightMode::currentLine;
        s.highlightRed = 1;
        s.highlightGreen = 0;
        s.highlightBlue = 0;
        s.highlightOpacity = 1;
    });
    QWidget window;
    window.resize(800, 580);
    window.setStyleSheet(QStringLiteral("background: black;"));
    // Placed 80 points down, the canvas has an origin that differs from the window's. A band
    // painted in the wrong coordinates would be off by that amount.
    canvas->setParent(&window);
    canvas->move(0, 80);
    window.show();
    const QImage alone = canvas->renderFrame().convertToFormat(QImage::Format_ARGB32);
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The band's rows, found left of the glyphs where only the band paints.
    auto bandRows = [](const QImage& image, int x, int from) {
        // Stays at -1 if no row matches, which the assertion on the first result catches.
        std::pair<int, int> rows { -1, -1 };
        for (int y = from; y < image.height(); ++y) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 200 && qGreen(pixel) < 40 && qAlpha(pixel) > 200) {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
            }
        }
        return rows;
    };
    const auto& first = canvas->controller().text().linePositions().first();
    const int x = int(canvas->controller().readingOrigin().x() + first.rect.left() - 4);
    const auto expected = bandRows(alone, x, 0);
    ASSERT_GE(expected.first, 0);
    const auto actual = bandRows(shown, x, 80);
    EXPECT_EQ(actual.first, expected.first + 80);
    EXPECT_EQ(actual.second, expected.second + 80);
    // At double scale row r covers rows 2r and 2r + 1, so the last row is expected at 2 * last +
    // 1. One row of tolerance allows for rounding at the edges.
    const auto doubled = bandRows(canvas->renderFrame(2.0).convertToFormat(QImage::Format_ARGB32), 2 * x, 0);
    EXPECT_NEAR(doubled.first, 2 * expected.first, 1);
    EXPECT_NEAR(doubled.second, 2 * expected.second + 1, 1);
    // The fixture's unique_ptr owns the canvas. Left as a child, it would also be deleted by the
    // window at the end of this test.
    canvas->setParent(nullptr);
}

TEST_F(PrompterCanvasTest, RingLightIsCutIntoTheCanvasLayerAlone)
{
    // A red stage behind the canvas.
    QWidget stage;
    stage.resize(800, 500);
    QPalette palette = stage.palette();
    palette.setColor(QPalette::Window, Qt::red);
    stage.setPalette(palette);
    stage.setAutoFillBackground(true);
    canvas->setParent(&stage);
    canvas->move(0, 0);
    RingLightSpec spec;
    spec.width = 40;
    canvas->setAppearance(spec, false);
    stage.show();
    const QImage image = stage.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const RingLightSpec::Frames frames = spec.frames(QRectF(canvas->rect()));
    // 20 points in is the middle of the 40-point ring, away from its edges.
    EXPECT_EQ(image.pixel(QPointF(frames.outer.center().x(), frames.outer.top() + 20).toPoint()), qRgb(255, 255, 255));
    // Outside the ring and in its hole the stage shows through.
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(QPointF(frames.inner.center().x(), frames.inner.top() + 20).toPoint()), qRgb(255, 0, 0));

    // Taken out of the stage for the same reason as above, and so that the next frame has nothing
    // behind it.
    canvas->setParent(nullptr);
    // With the second argument true the ring is still painted but the text is not, which leaves
    // the middle of the frame fully transparent.
    canvas->setAppearance(spec, true);
    const QImage hidden = canvas->renderFrame();
    EXPECT_EQ(
        hidden.pixel(QPointF(frames.outer.center().x(), frames.outer.top() + 20).toPoint()), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(hidden.pixel(QPointF(frames.inner.center()).toPoint())), 0); // no text
}

} // namespace
} // namespace mirovane
