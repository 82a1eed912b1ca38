#include "model/library_file.h"
#include "model/rich_script.h"
#include "model/rtf_reader.h"
#include "model/rtf_writer.h"

#include <QColor>
#include <QFile>
#include <benchmark/benchmark.h>

using mirovane::AttributedText;

namespace {

// A long script in the shape the editor produces: paragraphs of German text with a bold word,
// a coloured word, chapter headings and stage directions, about 3,000 lines.
AttributedText longScript()
{
    QTextCharFormat plain;
    plain.setFontFamilies({ QStringLiteral("DejaVu Sans") });
    plain.setFontPointSize(15);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red = plain;
    red.setForeground(QColor(255, 0, 0));
    AttributedText text;
    for (int i = 0; i < 1000; ++i) {
        if (i % 50 == 0)
            text.append(QStringLiteral("## Kapitel %1\n").arg(i / 50), bold);
        text.append(QStringLiteral("Guten Abend, meine Damen und Herren, schön, dass Sie "), plain);
        text.append(QStringLiteral("heute"), bold);
        text.append(QStringLiteral(" wieder dabei sind. Die Grüße gehen an "), plain);
        text.append(QStringLiteral("alle"), red);
        text.append(QStringLiteral(" Zuschauer.\n> Kamera zwei\n\n"), plain);
    }
    return text;
}

void BM_ReadLongScript(benchmark::State& state)
{
    const QByteArray rtf = mirovane::RtfWriter::write(longScript());
    for (auto _ : state)
        benchmark::DoNotOptimize(mirovane::RtfReader::read(rtf));
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ReadLongScript)->Unit(benchmark::kMillisecond);

void BM_ReadWordDocument(benchmark::State& state)
{
    QFile file(QStringLiteral(MIROVANE_TEST_DATA "/rtf/word.rtf"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("word.rtf is missing");
        return;
    }
    const QByteArray rtf = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(mirovane::RtfReader::read(rtf));
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ReadWordDocument)->Unit(benchmark::kMicrosecond);

void BM_WriteLongScript(benchmark::State& state)
{
    const AttributedText text = longScript();
    for (auto _ : state)
        benchmark::DoNotOptimize(mirovane::RtfWriter::write(text));
}
BENCHMARK(BM_WriteLongScript)->Unit(benchmark::kMillisecond);

void BM_RenderLongScript(benchmark::State& state)
{
    const AttributedText text = longScript();
    for (auto _ : state)
        benchmark::DoNotOptimize(mirovane::RichScript::rendered(text));
}
BENCHMARK(BM_RenderLongScript)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// What importing an RTF file of this many MiB costs on the main thread: reading it, the RTF copy
// the script keeps, the rendered text the views show and the library file's bytes. `dense`: a
// format change every word, the worst shape a word processor writes; else the editor's own shape.
void BM_ImportRtfOfSize(benchmark::State& state)
{
    const qint64 target = state.range(0) * 1024 * 1024 / 4;
    const bool dense = state.range(1) != 0;
    QTextCharFormat plain;
    plain.setFontFamilies({ QStringLiteral("DejaVu Sans") });
    plain.setFontPointSize(15);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    AttributedText text;
    const AttributedText paragraph = longScript();
    while (mirovane::RtfWriter::write(text).size() < target) {
        if (dense) {
            for (int i = 0; i < 20000; ++i)
                text.append(QStringLiteral("Wort "), i % 2 == 0 ? bold : plain);
            text.append(QStringLiteral("\n"), plain);
        } else {
            text.append(paragraph);
        }
    }
    // Quadrupled at the end, so that the loop above writes small texts only.
    QByteArray rtf = mirovane::RtfWriter::write(text);
    {
        AttributedText four = text;
        for (int i = 0; i < 3; ++i)
            four.append(text);
        rtf = mirovane::RtfWriter::write(four);
    }
    for (auto _ : state) {
        const AttributedText read = mirovane::RtfReader::read(rtf);
        const QByteArray copy = mirovane::RtfWriter::write(read);
        benchmark::DoNotOptimize(mirovane::RichScript::rendered(read));
        mirovane::Library library;
        library.scripts.append({ QUuid::createUuid(), QStringLiteral("Import"), read.text, copy });
        benchmark::DoNotOptimize(mirovane::LibraryFile::encode(library));
    }
    state.counters["MiB"] = double(rtf.size()) / (1024 * 1024);
}
BENCHMARK(BM_ImportRtfOfSize)
    ->ArgsProduct({ { 1, 2, 4, 8 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
