#include "app/app_model.h"
#include "editor/script_editor.h"
#include "editor/script_text_view.h"
#include "model/rtf_writer.h"
#include "prompter_script.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

using namespace mirovane;

namespace {

// A script of that many words with a stage direction every few paragraphs and some bold words.
AttributedText richScript(int words)
{
    const QStringList lines = bench::promptScript(words).split(QLatin1Char('\n'));
    AttributedText rich;
    QTextCharFormat plain;
    plain.setFontPointSize(15);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            rich.append(QStringLiteral("\n"), plain);
        if (i % 9 == 4)
            rich.append(QStringLiteral("> Kurz zur Kamera schauen\n"), plain);
        const QString& line = lines.at(i);
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space > 0 && !line.startsWith(QLatin1String("##"))) {
            rich.append(line.left(space), bold);
            rich.append(line.mid(space), plain);
        } else {
            rich.append(line, plain);
        }
    }
    return rich;
}

struct Fixture {
    QTemporaryDir folder;
    AppModel model { folder.path() };
    std::unique_ptr<ScriptEditor> editor;

    explicit Fixture(int words)
    {
        model.add(QStringLiteral("Bench"), QString());
        model.updateRichText(richScript(words));
    }
    void open()
    {
        editor = std::make_unique<ScriptEditor>(model);
        editor->resize(1200, 800);
        editor->show();
    }
    void paint() { editor->view().viewport()->repaint(); }
};

void report(benchmark::State& state, std::vector<double>& times)
{
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}

// One typed character in the middle of a line: insertion, the incremental pass, the save into
// the model with its RTF, and the repaint of the viewport.
void keystroke(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    fixture.open();
    ScriptTextView& view = fixture.editor->view();
    QTextCursor cursor(view.document());
    cursor.setPosition(int(fixture.editor->viewText().size() / 2));
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::NextWord);
    view.setTextCursor(cursor);
    view.ensureCursorVisible();
    fixture.paint();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&view, &press);
        fixture.paint();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["restyled_blocks"] = fixture.editor->lastRestyledBlocks();
    report(state, times);
}

// Opening a rich script: reading its RTF, the full pass and the first painted viewport.
void openScript(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    std::vector<double> times;
    for (auto _ : state) {
        fixture.editor.reset();
        const auto start = std::chrono::steady_clock::now();
        fixture.open();
        fixture.paint();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    report(state, times);
}

// One step of the font-size slider: the full pass at the new size and the repaint.
void fontSizeStep(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    fixture.open();
    fixture.paint();
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        const double size = 48 + (step++ % 2 ? 0.5 : 0.0);
        const auto start = std::chrono::steady_clock::now();
        fixture.model.updateSettings([&](PrompterSettings& settings) { settings.fontSize = size; });
        fixture.paint();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    report(state, times);
}

} // namespace

BENCHMARK(keystroke)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(openScript)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(fontSizeStep)->Arg(10'000)->Unit(benchmark::kMillisecond);
