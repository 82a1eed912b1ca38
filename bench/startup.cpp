// Start-up to the first shown main window, in process: library load, model, UI state, menus.
#include "app/widgets/mirovane_glass_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

static void BM_StartupToFirstWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            mirovane::MirovaneGlassApp app(QApplication::arguments());
            app.openMainWindow();
            QApplication::processEvents();
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            state.PauseTiming();
        }
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
