// Hostile scripts: one paragraph without a single break opportunity, laid out at the stage's
// width (vertical) and as the ticker, from nothing to lines and chapters.

#include "app/app_model.h"
#include "editor/script_editor.h"
#include "editor/script_text_view.h"
#include "model/chapter_document.h"
#include "prompter/prepared_prompter_text.h"
#include "prompter/prompter_text_layout.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace mirovane;

namespace {

void prepareUnbroken(benchmark::State& state, bool horizontal)
{
    const ChapterDocument document(QString(qsizetype(state.range(0)), u'x'));
    PrompterSettings settings;
    settings.fontFamily = QStringLiteral("DejaVu Sans");
    settings.layout.horizontal = horizontal;
    for (auto _ : state) {
        PreparedPrompterText text;
        text.prepare(settings, document, std::nullopt, 1880);
        benchmark::DoNotOptimize(text.textHeight());
    }
    state.counters["characters"] = double(state.range(0));
}
BENCHMARK_CAPTURE(prepareUnbroken, vertical, false)
    ->Arg(40 * 1024)
    ->Arg(400 * 1024)
    ->Arg(4 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(prepareUnbroken, ticker, true)
    ->Arg(4 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The layout alone, as the notch bar makes it, at its usual font.
void layOutUnbroken(benchmark::State& state)
{
    StyledText text;
    text.string = QString(qsizetype(state.range(0)), u'x');
    if (state.range(1) != 0) {
        for (qsizetype i = 5; i < text.string.size(); i += 6)
            text.string[i] = u' ';
    }
    QTextCharFormat format;
    format.setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
    text.formats.append({ 0, int(text.string.size()), format });
    for (auto _ : state) {
        PrompterTextLayout layout(text, 600);
        benchmark::DoNotOptimize(layout.usedRect());
    }
}
// Second argument 1: a blank after every five characters, for comparison.
BENCHMARK(layOutUnbroken)
    ->Args({ 4 * 1024 * 1024, 0 })
    ->Args({ 4 * 1024 * 1024, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The editor opening such a script at the given font size and painting its first view; the
// layout is finished, as scrolling to the end would.
// What the editor showed after opening the selected script and painting it once.
struct EditorOpening {
    double height = 0;
    double scale = 0;
};

EditorOpening openEditorEachIteration(benchmark::State& state, AppModel& model)
{
    EditorOpening opened;
    for (auto _ : state) {
        ScriptEditor editor(model);
        editor.resize(1200, 800);
        editor.show();
        editor.view().viewport()->repaint();
        opened.height = editor.view().document()->size().height();
        opened.scale = editor.styler().scale();
    }
    return opened;
}

void editUnbroken(benchmark::State& state)
{
    QTemporaryDir folder;
    AppModel model(folder.path());
    QString text(qsizetype(state.range(0)), u'x');
    if (state.range(1) != 0) {
        for (qsizetype i = 5; i < text.size(); i += 6)
            text[i] = u' ';
    }
    model.updateSettings([&](PrompterSettings& settings) { settings.fontSize = double(state.range(2)); });
    model.add(QStringLiteral("Lang"), text);
    const EditorOpening opened = openEditorEachIteration(state, model);
    state.counters["height"] = opened.height;
    state.counters["shown_pt"] = opened.scale * double(state.range(2));
}
// Third argument: the prompter's font size. 4 MiB is the largest plain text a script takes in.
BENCHMARK(editUnbroken)
    ->ArgsProduct({ { 40 * 1024, 3 * 1024 * 1024, 4 * 1024 * 1024 }, { 0, 1 }, { 48, 120 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A script of nothing but line breaks: as many paragraphs as characters.
void editEmptyLines(benchmark::State& state)
{
    QTemporaryDir folder;
    AppModel model(folder.path());
    model.add(QStringLiteral("Leer"), QString(qsizetype(state.range(0)), u'\n'));
    state.counters["height"] = openEditorEachIteration(state, model).height;
}
BENCHMARK(editEmptyLines)->Arg(400 * 1024)->Arg(4 * 1024 * 1024)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
