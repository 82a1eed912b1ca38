/*
 * Times how long the bar's text canvas takes to redraw while reading, while browsing by hand and
 * as a ticker, and times the edge fade by itself. The three frame benchmarks differ only in the
 * flags they pass to drawFrames, which builds model and canvas before the timed loop, then renders
 * and composites one bitmap per iteration.
 */
#include "app/app_model.h"
#include "platform/image/image_ops.h"
#include "prompter/widgets/notch_speech_canvas.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace mirovane;

namespace {

QString script()
{
    const QString paragraph
        = QStringLiteral("Guten Abend und herzlich willkommen zu unserer Sendung. Heute sprechen wir über die Frage, "
                         "wie sich unsere Städte in den nächsten zwanzig Jahren verändern werden, welche Rolle der "
                         "Verkehr spielt und was jeder Einzelne dazu beitragen kann.\n\n");
    QString text;
    for (int i = 0; i < 40; ++i)
        text += paragraph;
    return text;
}

// A model with a long script and a canvas the size of the whole bar, read in the middle.
struct Frame {
    // Members are destroyed in reverse order: the canvas goes before the model it was built on,
    // and the folder is removed last.
    QTemporaryDir folder;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<NotchSpeechCanvas> canvas;

    explicit Frame(bool horizontal)
    {
        model = std::make_unique<AppModel>(folder.path());
        model->updateText(script());
        model->updateSettings([horizontal](PrompterSettings& s) { s.notch.horizontal = horizontal; });
        canvas = std::make_unique<NotchSpeechCanvas>(*model);
        canvas->resize(660, 108);
        canvas->synchronize();
        model->setCurrentReadingCharacter(model->document().text.size() / 2);
        model->seek(0.5);
        // The reading position and the seek change the model after the first synchronize, so the
        // canvas is synchronized again before any frame is drawn.
        canvas->synchronize();
    }
};

// One redraw as the view does it: the text window into a 2× bitmap, the edge fade, and the
// bitmap drawn into the view's backing store.
void drawFrames(benchmark::State& state, bool horizontal, bool browsing)
{
    Frame frame(horizontal);
    if (browsing)
        frame.canvas->scrollManually(1);
    // 660 × 108 logical points at ratio 2 give 1320 × 216 pixels, so the rectangle drawn below
    // covers the whole image.
    QImage backing(1320, 216, QImage::Format_ARGB32_Premultiplied);
    backing.setDevicePixelRatio(2);
    for (auto _ : state) {
        const QImage bitmap = frame.canvas->renderFrame(2);
        // Drawing blends source-over; without the fill, translucent pixels would mix with the
        // previous frame.
        backing.fill(Qt::black);
        QPainter painter(&backing);
        painter.drawImage(QRectF(0, 0, 660, 108), bitmap);
        painter.end();
        benchmark::DoNotOptimize(backing.constBits());
    }
}

void BM_NotchFrame(benchmark::State& state)
{
    drawFrames(state, false, false);
}
BENCHMARK(BM_NotchFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_NotchFrameBrowsing(benchmark::State& state)
{
    drawFrames(state, false, true);
}
BENCHMARK(BM_NotchFrameBrowsing)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_NotchFrameTicker(benchmark::State& state)
{
    drawFrames(state, true, false);
}
BENCHMARK(BM_NotchFrameTicker)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The edge fade alone, on a bitmap of the bar's size at 2×.
void BM_NotchEdgeFade(benchmark::State& state)
{
    QImage source(1320, 216, QImage::Format_ARGB32_Premultiplied);
    source.fill(QColor(255, 255, 255, 200));
    for (auto _ : state) {
        // A deep copy per iteration keeps the fade from working on already faded pixels; its cost
        // is part of the measured time.
        QImage image = source.copy();
        platform::ImageOps::fadeEdges(image, 96, 6);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_NotchEdgeFade)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
