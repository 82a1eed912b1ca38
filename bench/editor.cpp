#include "app/app_model.h"
#include "editor/script_editor.h"
#include "editor/script_text_view.h"
#include "model/rtf_writer.h"
#include "prompter_script.h"
#include "support/frame_times.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <memory>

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
    FrameTimes times;
    for (auto _ : state) {
        times.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&view, &press);
        fixture.paint();
        times.stop();
    }
    state.counters["restyled_blocks"] = fixture.editor->lastRestyledBlocks();
    times.report(state);
}

// Opening a rich script: reading its RTF, the full pass and the first painted viewport.
void openScript(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    FrameTimes times;
    for (auto _ : state) {
        fixture.editor.reset();
        times.start();
        fixture.open();
        fixture.paint();
        times.stop();
    }
    times.report(state);
}

// One step of the font-size slider: the full pass at the new size and the repaint.
void fontSizeStep(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    fixture.open();
    fixture.paint();
    FrameTimes times;
    int step = 0;
    for (auto _ : state) {
        const double size = 48 + (step++ % 2 ? 0.5 : 0.0);
        times.start();
        fixture.model.updateSettings([&](PrompterSettings& settings) { settings.fontSize = size; });
        fixture.paint();
        times.stop();
    }
    times.report(state);
}

} // namespace

BENCHMARK(keystroke)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(openScript)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(fontSizeStep)->Arg(10'000)->Unit(benchmark::kMillisecond);
