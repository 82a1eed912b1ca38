#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "editor/inspector_view.h"
#include "editor/script_list_model.h"
#include "editor/scripts_column_view.h"
#include "fakes/fake_defaults.h"
#include "support/frame_times.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace mirovane;

namespace {

// 1,000 scripts of 1,000 words each, drawn from a vocabulary of 3,000 made-up German-looking words,
// with a chapter heading every 200 words.
Library largeLibrary()
{
    QRandomGenerator random(17);
    const QStringList syllables
        = { QStringLiteral("ver"), QStringLiteral("sam"), QStringLiteral("lung"), QStringLiteral("ab"),
              QStringLiteral("end"), QStringLiteral("grü"), QStringLiteral("ßen"), QStringLiteral("tag"),
              QStringLiteral("haus"), QStringLiteral("über"), QStringLiteral("zu"), QStringLiteral("kunft"),
              QStringLiteral("wei"), QStringLiteral("ter"), QStringLiteral("spre"), QStringLiteral("chen"),
              QStringLiteral("mor"), QStringLiteral("gen"), QStringLiteral("licht"), QStringLiteral("feld") };
    QStringList vocabulary;
    for (int i = 0; i < 3000; ++i) {
        QString word;
        for (int s = 0; s < 3; ++s)
            word += syllables.at(random.bounded(syllables.size()));
        vocabulary.append(word);
    }
    Library library;
    for (int i = 0; i < 1000; ++i) {
        QString text;
        for (int w = 0; w < 1000; ++w) {
            if (w % 200 == 0)
                text += QStringLiteral("## Teil %1\n").arg(w / 200 + 1);
            text += vocabulary.at(random.bounded(vocabulary.size()));
            text += (w % 12 == 11) ? QStringLiteral(".\n") : QStringLiteral(" ");
        }
        library.scripts.append({ QUuid::createUuid(), QStringLiteral("Skript %1").arg(i), text, {} });
    }
    library.selectedID = library.scripts.front().id;
    return library;
}

struct Window {
    Window()
        : folder(QDir::tempPath() + QStringLiteral("/mirovane-bench-list-XXXXXX"))
        , model(folder.path())
        , ui(defaults)
        , column(model, ui)
        , inspector(model, nullptr, ui)
    {
        model.setLibrary(largeLibrary());
        // Written now, so that the debounced save does not land inside a measured keystroke.
        model.save();
        column.resize(320, 900);
        inspector.resize(320, 900);
        column.show();
        inspector.show();
        QApplication::processEvents();
    }

    QTemporaryDir folder;
    test::FakeDefaults defaults;
    AppModel model;
    GlassUIState ui;
    ScriptsColumnView column;
    InspectorView inspector;
};

std::unique_ptr<Window> made;

Window& window()
{
    if (!made) {
        made = std::make_unique<Window>();
        // Gone while the application still stands, so its widgets close cleanly and its folder goes.
        qAddPostRoutine([] { made.reset(); });
    }
    return *made;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Typing a word into the search field and deleting it again, one keystroke at a time; each
// keystroke filters the library, updates the list model and lets the list repaint.
void BM_SearchKeystroke(benchmark::State& state)
{
    Window& w = window();
    const QString word = QStringLiteral("übersamlung");
    QStringList steps;
    for (int i = 1; i <= word.size(); ++i)
        steps.append(word.left(i));
    for (int i = word.size() - 1; i >= 0; --i)
        steps.append(word.left(i));
    FrameTimes times;
    // Per step of the word, so that one slow keystroke is not hidden in the median of all.
    std::vector<std::vector<double>> stepTimes(steps.size());
    qsizetype step = 0;
    for (auto _ : state) {
        times.start();
        w.column.searchField()->setText(steps.at(step));
        QApplication::processEvents();
        stepTimes[step].push_back(times.stop());
        step = (step + 1) % steps.size();
    }
    // The first keystroke after start folds every script, unless that was done before.
    state.counters["first_ms"] = stepTimes[0].empty() ? 0.0 : stepTimes[0].front();
    times.report(state);
    // The slowest step of the word, by its median.
    qsizetype slowest = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (median(stepTimes[i]) > median(stepTimes[slowest]))
            slowest = i;
    }
    state.counters["slowest_step_ms"] = median(stepTimes[slowest]);
    state.counters["slowest_step_letters"] = double(steps.at(slowest).size());
    state.counters["rows"] = w.column.listModel().rowCount();
}
BENCHMARK(BM_SearchKeystroke)->Iterations(220)->Unit(benchmark::kMillisecond);

// Repeats `change` (given its round) on the whole list and reports the rows repainted by the last.
void paintedRows(benchmark::State& state, const std::function<void(AppModel&, int)>& change)
{
    Window& w = window();
    w.column.searchField()->clear();
    QApplication::processEvents();
    int painted = 0;
    int round = 0;
    for (auto _ : state) {
        const int before = w.column.paintedRows();
        change(w.model, ++round);
        QApplication::processEvents();
        painted = w.column.paintedRows() - before;
    }
    state.counters["painted_rows"] = painted;
}

// One script's text changes, as a keystroke in the editor does: the library is published once and
// the list repaints the one row that shows the script.
void BM_OneScriptTextChange(benchmark::State& state)
{
    paintedRows(
        state, [](AppModel& model, int round) { model.updateText(model.text() + QStringLiteral(" x%1").arg(round)); });
}
BENCHMARK(BM_OneScriptTextChange)->Unit(benchmark::kMicrosecond);

// A slider step in the inspector: a settings-only change reaches the inspector and the list,
// which touches no row.
void BM_SettingsStep(benchmark::State& state)
{
    paintedRows(state, [](AppModel& model, int round) {
        model.updateSettings([round](PrompterSettings& s) { s.fontSize = 20 + (round % 100); });
    });
}
BENCHMARK(BM_SettingsStep)->Unit(benchmark::kMicrosecond);

} // namespace
