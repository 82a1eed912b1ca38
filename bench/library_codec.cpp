#include "model/library_file.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace mirovane;

namespace {

// 1,000 scripts of about 10 KB of German text with chapters and notes: about 10 MB on disk.
Library largeLibrary()
{
    const QString paragraph
        = QStringLiteral("Guten Abend und herzlich willkommen. Heute sprechen wir über Größe, Maß und Übung/Praxis – "
                         "und darüber, wie „gute“ Vorträge entstehen.\n");
    Library library;
    for (int i = 0; i < 1000; ++i) {
        Script script;
        script.id = QUuid::createUuid();
        script.title = QStringLiteral("Skript %1").arg(i);
        QString text;
        text.reserve(10'300);
        int chapter = 0;
        while (text.size() < 10'000) {
            text += QStringLiteral("## Teil %1\n> Pause, lächeln\n").arg(++chapter);
            for (int p = 0; p < 6; ++p)
                text += paragraph;
        }
        script.text = text;
        library.scripts.append(script);
    }
    library.selectedID = library.scripts.front().id;
    return library;
}

const Library& library()
{
    static const Library value = largeLibrary();
    return value;
}

const QByteArray& bytes()
{
    static const QByteArray value = LibraryFile::encode(library());
    return value;
}

void BM_LibraryEncode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LibraryFile::encode(library()));
    state.SetBytesProcessed(state.iterations() * bytes().size());
    state.counters["MB"] = double(bytes().size()) / 1e6;
}

void BM_LibraryDecode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LibraryFile::decode(bytes()));
    state.SetBytesProcessed(state.iterations() * bytes().size());
}

// A whole save of the 10 MB library over the one this object wrote before: the check that the
// file on disk is still ours (read and hashed), the encoding, the synced write and the rename.
void BM_LibrarySave(benchmark::State& state)
{
    QTemporaryDir folder;
    const LibraryFile file { folder.filePath(QStringLiteral("library.json")) };
    file.save(library());
    for (auto _ : state)
        file.save(library());
    state.SetBytesProcessed(state.iterations() * bytes().size());
}

} // namespace

BENCHMARK(BM_LibraryEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibrarySave)->Unit(benchmark::kMillisecond);
