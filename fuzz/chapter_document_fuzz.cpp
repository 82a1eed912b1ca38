/*
 * Cuts raw fuzzer bytes into a selection and a UTF-16 text and sends the text through the chapter
 * parser, the script import, the note toggle and the heading reader. The three check functions
 * test results against rules that hold for any text, such as sorted positions and a toggle that
 * undoes itself. A broken rule ends in broken(), which names it on stderr before the process
 * stops.
 */
#include "model/chapter_document.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace mirovane;

namespace {

// Aborts instead of returning an error, because libFuzzer treats the abort as a crash and keeps
// the input that caused it.
[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void checkDocument(const QString& source)
{
    const ChapterDocument document(source);
    const qsizetype length = document.text.size();
    // Starting at -1 lets the first chapter begin at 0, while the test below still refuses two
    // chapters with the same start.
    qsizetype previous = -1;
    for (const Chapter& chapter : document.chapters) {
        if (chapter.start < 0 || chapter.start >= length)
            broken("chapter start outside the text");
        if (chapter.start <= previous)
            broken("chapters not sorted");
        previous = chapter.start;
    }
    for (const TextRange& range : document.headingRanges) {
        if (range.location < 0 || range.length <= 0 || range.end() > length)
            broken("heading range outside the text");
    }
    // Every chapter but a leading "Anfang" has the heading range at its start, holding its title.
    const qsizetype implicit = document.chapters.size() - document.headingRanges.size();
    // The sizes are signed, so too few chapters show up as well: 3 chapters with 2 ranges give 1,
    // but 2 chapters with 3 ranges give -1 and fail.
    if (implicit != 0 && implicit != 1)
        broken("chapters and heading ranges do not match");
    if (implicit == 1 && (document.chapters.front().start != 0 || document.chapters.front().title != u"Anfang"))
        broken("implicit chapter is not the beginning");
    for (qsizetype i = 0; i < document.headingRanges.size(); ++i) {
        // With an implicit first chapter the lists are shifted by one: range 0 belongs to chapter
        // 1.
        const Chapter& chapter = document.chapters.at(i + implicit);
        const TextRange& range = document.headingRanges.at(i);
        if (chapter.start != range.location || document.text.mid(range.location, range.length) != chapter.title)
            broken("heading range does not hold the chapter title");
    }
    if (!(ChapterDocument(source) == document))
        broken("parse is not deterministic");
}

void checkImport(const QString& source)
{
    const ScriptImport::Result result = ScriptImport::split(source, QStringLiteral("Datei"));
    if (result.title.isEmpty())
        broken("import gave an empty title");
    if (!result.text.isEmpty()) {
        // Only spaces and tabs count as blank; an empty line is blank too, since the loop never
        // runs.
        auto blank = [](QStringView line) {
            for (QChar c : line) {
                if (c != u' ' && c != u'\t')
                    return false;
            }
            return true;
        };
        const qsizetype firstBreak = result.text.indexOf(u'\n');
        const qsizetype lastBreak = result.text.lastIndexOf(u'\n');
        // Without a line break the whole text is the first line. For "a\nb" the break is at 1 and
        // the line is "a".
        if (blank(QStringView(result.text).left(firstBreak < 0 ? result.text.size() : firstBreak)))
            broken("import kept a leading blank line");
        // Without a line break lastBreak is -1, so the slice starts at 0 and covers the whole
        // text.
        if (blank(QStringView(result.text).sliced(lastBreak + 1)))
            broken("import kept a trailing blank line");
    }
}

// The selection comes in unfiltered and may be negative or lie past the end; the range that comes
// back must still fit the source, because it is used for the replacement below.
void checkToggle(const QString& source, TextRange selection)
{
    const ScriptNotes::Result result = ScriptNotes::toggle(source, selection);
    if (result.range.location < 0 || result.range.length < 0 || result.range.end() > source.size())
        broken("toggle range outside the source");
    QString toggled = source;
    toggled.replace(result.range.location, result.range.length, result.replacement);
    // Adding markers and toggling the new block again gives the source back.
    if (result.replacement.size() > result.range.length) {
        // A replacement longer than its range is taken as markers added. The second selection
        // covers exactly the new block.
        const ScriptNotes::Result back
            = ScriptNotes::toggle(toggled, TextRange { result.range.location, result.replacement.size() });
        QString restored = toggled;
        restored.replace(back.range.location, back.range.length, back.replacement);
        if (restored != source)
            broken("toggling twice does not restore the source");
    }
}

} // namespace

// The first four bytes choose a selection (location may be negative); the rest is UTF-16 text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::int16_t location = 0;
    std::uint16_t length = 0;
    std::memcpy(&location, data, 2);
    std::memcpy(&length, data + 2, 2);
    // An odd last byte is dropped: 9 bytes leave 5 for the text, which makes 2 units.
    const std::size_t units = (size - 4) / 2;
    QString source(static_cast<qsizetype>(units), Qt::Uninitialized);
    std::memcpy(source.data(), data + 4, units * 2);

    checkDocument(source);
    checkImport(source);
    checkToggle(source, TextRange { location, length });
    // The result is not looked at; each line only has to pass without a crash.
    for (const QString& line : source.split(u'\n'))
        ScriptLine::headingTitle(line);
    return 0;
}
