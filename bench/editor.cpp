#include "app/app_model.h"
#include "editor/script_editor.h"
#include "editor/script_text_view.h"
#include "model/rtf_writer.h"
#include "platform/file_chooser/file_chooser.h"
#include "prompter/prepared_prompter_text.h"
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

// Answers the open panel with one file.
class OneFile final : public platform::FileChooser {
public:
    explicit OneFile(QString path)
        : m_path(std::move(path))
    {
    }
    QStringList chooseFilesToOpen(const QList<FileType>&) override { return { m_path }; }
    QString chooseSaveFile(FileType, const QString&) override { return {}; }

private:
    QString m_path;
};

// "Text importieren …" with an RTF file of about this many MiB, until the script is in the
// editor and laid out for the stage: what decides the largest RTF file the import takes.
void importRichFile(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gross.rtf"));
    {
        // Some 9 bytes of RTF per word in the editor's shape; the dense shape, as a word processor
        // writes it, changes the format at every word.
        const bool dense = state.range(1) != 0;
        const int words = int(state.range(0) * 1024 * 1024 / (dense ? 16 : 9));
        AttributedText rich;
        if (dense) {
            QTextCharFormat plain;
            plain.setFontPointSize(15);
            QTextCharFormat bold = plain;
            bold.setFontWeight(QFont::Bold);
            const QStringList lines = bench::promptScript(words).split(QLatin1Char('\n'));
            for (const QString& line : lines) {
                const QStringList parts = line.split(QLatin1Char(' '));
                for (qsizetype i = 0; i < parts.size(); ++i)
                    rich.append(parts.at(i) + QLatin1Char(' '), i % 2 == 0 ? bold : plain);
                rich.append(QStringLiteral("\n"), plain);
            }
        } else {
            rich = richScript(words);
        }
        const QByteArray rtf = RtfWriter::write(rich);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(rtf);
        state.counters["MiB"] = double(rtf.size()) / (1024 * 1024);
    }
    FrameTimes times;
    for (auto _ : state) {
        QTemporaryDir storage;
        AppModel model(storage.path(), AppModel::Timing { std::chrono::hours(1) });
        model.setFileChooser(std::make_unique<OneFile>(path));
        times.start();
        model.importText();
        ScriptEditor editor(model);
        editor.resize(1200, 800);
        editor.show();
        editor.view().viewport()->repaint();
        PreparedPrompterText stage;
        stage.prepare(model.settings(), model.document(), model.richTextData(), 1880);
        benchmark::DoNotOptimize(stage.textHeight());
        times.stop();
    }
    times.report(state);
}

} // namespace

BENCHMARK(importRichFile)->ArgsProduct({ { 1, 2, 4 }, { 0, 1 } })->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(keystroke)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(openScript)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(fontSizeStep)->Arg(10'000)->Unit(benchmark::kMillisecond);
