// Start-up to the first painted main window, in process: library load, model, UI state, menus,
// then events until the window's stage, list and bar have been painted once.
#include "app/widgets/mirovane_glass_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QSet>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <gst/gst.h>

namespace {

// Notes each widget of the main window that received a paint event.
class PaintWatch final : public QObject {
public:
    bool painted(const char* name) const { return m_painted.contains(QByteArray(name)); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !watched->objectName().isEmpty())
            m_painted.insert(watched->objectName().toUtf8());
        return false;
    }

private:
    QSet<QByteArray> m_painted;
};

} // namespace

static void BM_StartupToFirstWindow(benchmark::State& state)
{
    // The bench's fresh cache folder holds no GStreamer registry: the first start would build it
    // (some 400 ms), which a user's start finds built.
    gst_init(nullptr, nullptr);
    int unpainted = 0;
    for (auto _ : state) {
        PaintWatch watch;
        qApp->installEventFilter(&watch);
        QElapsedTimer timer;
        timer.start();
        {
            mirovane::MirovaneGlassApp app;
            app.openMainWindow();
            QApplication::processEvents();
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            state.PauseTiming();
            unpainted += !(watch.painted("stage") || watch.painted("canvas")) || !watch.painted("scripts")
                || !watch.painted("studioBar");
            qApp->removeEventFilter(&watch);
        }
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // Start-ups whose first pass of events left the stage, the list or the bar unpainted.
    state.counters["unpainted"] = unpainted;
}
BENCHMARK(BM_StartupToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
