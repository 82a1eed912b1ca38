/*
 * Turns a script into its reading form by walking the source line by line while keeping each
 * line's offset in the whole text. That offset ties a line back to the format runs, which are
 * stored by absolute position, and appendSlice() copies the matching stretch with its formats. One
 * run cursor is shared by all slices of a rendering, so slices must be requested from front to
 * back.
 */
#include "model/rich_script.h"

#include "model/chapter_document.h"

#include <algorithm>

namespace mirovane {

namespace {

// Appends [from, from + length) of `source` with its formats. Slices are asked for in rising
// order, so `run` remembers where the search through the runs stopped last time and the whole
// rendering stays linear in the number of runs.
void appendSlice(AttributedText& target, const AttributedText& source, qsizetype from, qsizetype length, qsizetype& run)
{
    const qsizetype to = from + length;
    const auto& runs = source.runs;
    while (run < runs.size() && runs[run].start + runs[run].length <= from)
        ++run;
    qsizetype position = from;
    // Walks on with a copy of `run`, because the last run touched may reach beyond this slice and
    // be needed again by the next one.
    for (qsizetype i = run; i < runs.size() && runs[i].start < to; ++i) {
        const qsizetype start = std::max<qsizetype>(runs[i].start, from);
        const qsizetype end = std::min<qsizetype>(runs[i].start + runs[i].length, to);
        if (start > position)
            target.append(source.text.mid(position, start - position));
        target.append(source.text.mid(start, end - start), runs[i].format);
        position = end;
    }
    if (position < to)
        target.append(source.text.mid(position, to - position));
}

} // namespace

AttributedText RichScript::rendered(const AttributedText& rich)
{
    AttributedText result;
    const QString& source = rich.text;
    qsizetype offset = 0;
    qsizetype run = 0;
    bool appended = false;
    for (const QStringView view : QStringView(source).split(u'\n')) {
        const QString line = view.toString();
        const qsizetype length = line.size();
        const ScriptLine::Kind kind = ScriptLine::classify(line);
        if (kind != ScriptLine::Kind::stageDirection) {
            // Asks the flag and not whether `result` is empty, so that an empty first line that is
            // kept still gets its line feed.
            if (appended)
                result.append(QStringLiteral("\n"));
            if (kind == ScriptLine::Kind::heading) {
                const QString title = ScriptLine::headingTitle(line);
                const qsizetype found = title.isEmpty() ? -1 : line.lastIndexOf(title);
                if (found >= 0)
                    appendSlice(result, rich, offset + found, title.size(), run);
                else
                    result.append(title.isEmpty() ? QStringLiteral("Kapitel") : title);
            } else {
                appendSlice(result, rich, std::min(offset, source.size()), length, run);
            }
            appended = true;
        }
        // Dropped lines count too, plus one for the line feed that split() removed; otherwise
        // later slices would pick up the wrong formats.
        offset += length + 1;
    }
    return result;
}

} // namespace mirovane
