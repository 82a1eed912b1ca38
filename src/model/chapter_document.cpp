/*
 * Turns script source into reading text with chapters, splits an imported file into title and
 * body, and toggles stage-direction marks on selected lines. One classifier decides what a line is
 * for both the parser and the ScriptLine functions. The parser drops directions and strips heading
 * markers, so its offsets refer to the reading text and not to the source. Toggling works on the
 * source itself and returns a range with its replacement, leaving the caller to apply it.
 */
#include "model/chapter_document.h"

#include <QCoreApplication>
#include <QStringView>
#include <algorithm>

namespace mirovane {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Narrower than QStringView::trimmed(), which also strips carriage returns and other white space.
QStringView trimSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// "## Teil" and "##" match, while "##Teil" and "### Teil" do not. The size test comes first so
// that the index behind the marker exists.
bool isMarked(QStringView trimmed, QStringView marker)
{
    // The marker alone, or the marker followed by a blank.
    if (!trimmed.startsWith(marker))
        return false;
    return trimmed.size() == marker.size() || trimmed[marker.size()] == QLatin1Char(' ');
}

ScriptLine::Kind classifyTrimmed(QStringView trimmed)
{
    if (isMarked(trimmed, u">"))
        return ScriptLine::Kind::stageDirection;
    if (isMarked(trimmed, u"##"))
        return ScriptLine::Kind::heading;
    return ScriptLine::Kind::ordinary;
}

// Expects a line already classified as a heading; the slice needs its two marker characters.
QStringView titleOfTrimmedHeading(QStringView trimmed)
{
    return trimSpacesAndTabs(trimmed.sliced(2));
}

bool isLineTerminator(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

// Start of the line that holds `position`, the way NSString finds line bounds; a position between
// the two characters of "\r\n" belongs to the line that the pair ends.
qsizetype lineStart(QStringView text, qsizetype position)
{
    qsizetype p = position;
    // In "ab\r\ncd", position 3 is the "\n". Without the step back, the "\r" before it would end
    // the search at 3 instead of 0.
    if (p > 0 && p < text.size() && text[p] == QLatin1Char('\n') && text[p - 1] == QLatin1Char('\r'))
        --p;
    while (p > 0 && !isLineTerminator(text[p - 1].unicode()))
        --p;
    return p;
}

// End of the line that holds `position`, past its terminator ("\r\n" counted as one).
qsizetype lineEnd(QStringView text, qsizetype position)
{
    qsizetype p = position;
    while (p < text.size() && !isLineTerminator(text[p].unicode()))
        ++p;
    if (p < text.size()) {
        const bool crlf = text[p] == QLatin1Char('\r') && p + 1 < text.size() && text[p + 1] == QLatin1Char('\n');
        p += crlf ? 2 : 1;
    }
    return p;
}

} // namespace

namespace ScriptLine {

Kind classify(const QString& line)
{
    return classifyTrimmed(QStringView(line).trimmed());
}

QString headingTitle(const QString& line)
{
    const QStringView trimmed = QStringView(line).trimmed();
    if (classifyTrimmed(trimmed) != Kind::heading)
        return {};
    return titleOfTrimmedHeading(trimmed).toString();
}

} // namespace ScriptLine

// "Hallo\n> x\n## Teil\nEnde" becomes "Hallo\nTeil\nEnde", with chapters at 0 and 6 and the
// heading range at 6, length 4.
ChapterDocument::ChapterDocument(const QString& source)
{
    text.reserve(source.size());
    bool textBeforeFirstHeading = false;
    bool anyKept = false;
    const QString beginning = QStringLiteral("Anfang");

    for (const QStringView line : QStringView(source).tokenize(u'\n')) {
        const QStringView trimmed = line.trimmed();
        const ScriptLine::Kind kind = classifyTrimmed(trimmed);
        // Skipped before the separator is written, so a direction leaves no empty line behind.
        if (kind == ScriptLine::Kind::stageDirection)
            continue;
        // A flag rather than a test for empty text: a blank first line is kept too and needs its
        // "\n" before the next line.
        if (anyKept)
            text += QLatin1Char('\n');
        anyKept = true;
        // Read after the separator, so the offset points at the line's first character.
        const qsizetype offset = text.size();
        if (kind == ScriptLine::Kind::heading) {
            QString title = titleOfTrimmedHeading(trimmed).toString();
            if (title.isEmpty())
                title = QCoreApplication::translate("Mirovane", "Kapitel");
            // Only non-blank text ahead of the first heading earns an opening chapter; it starts
            // at 0, even if blank lines come first.
            if (chapters.isEmpty() && textBeforeFirstHeading)
                chapters.append(Chapter { beginning, 0 });
            chapters.append(Chapter { title, offset });
            headingRanges.append(TextRange { offset, title.size() });
            text += title;
        } else {
            if (chapters.isEmpty() && !trimmed.isEmpty())
                textBeforeFirstHeading = true;
            // The untrimmed line is added, so indentation survives.
            text += line;
        }
    }
    // Source without headings gets one chapter, and source with only blank lines or directions
    // gets none.
    if (chapters.isEmpty() && textBeforeFirstHeading)
        chapters.append(Chapter { beginning, 0 });
}

namespace ScriptImport {

// The title must be the first non-blank line and begin with "# " at its very start. "\n#
// Titel\n\nA\n\n" gives the title "Titel" and the text "A"; blank lines inside the body stay.
Result split(const QString& source, const QString& fallbackTitle)
{
    QString normalized = source;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // These views point into `normalized`, which must stay unchanged while they are used.
    const QList<QStringView> lines = QStringView(normalized).split(u'\n');
    auto isBlank = [](QStringView line) { return trimSpacesAndTabs(line).isEmpty(); };

    qsizetype first = 0;
    qsizetype last = lines.size();
    while (first < last && isBlank(lines[first]))
        ++first;

    Result result { fallbackTitle, QString() };
    if (first < last && lines[first].startsWith(u"# ")) {
        const QStringView title = trimSpacesAndTabs(lines[first].sliced(2));
        if (!title.isEmpty())
            result.title = title.toString();
        // The title line is consumed even if only blanks follow the "#"; the fallback title then
        // stays.
        ++first;
        while (first < last && isBlank(lines[first]))
            ++first;
    }
    while (last > first && isBlank(lines[last - 1]))
        --last;

    for (qsizetype i = first; i < last; ++i) {
        if (i > first)
            result.text += QLatin1Char('\n');
        result.text += lines[i];
    }
    return result;
}

} // namespace ScriptImport

namespace ScriptNotes {

Result toggle(const QString& source, TextRange selection)
{
    const QStringView text(source);
    const qsizetype length = text.size();
    // The start is clamped first, since the length is limited by what remains behind it.
    const qsizetype location = std::clamp<qsizetype>(selection.location, 0, length);
    const qsizetype selected = std::clamp<qsizetype>(selection.length, 0, length - location);

    const qsizetype blockStart = lineStart(text, location);
    // Looks at the last selected character, so in "a\nb" a selection of "a\n" does not pull in the
    // line "b".
    const qsizetype blockEnd = selected > 0 ? lineEnd(text, location + selected - 1) : lineEnd(text, location);
    const QStringView block = text.sliced(blockStart, blockEnd - blockStart);

    const bool endsWithNewline = block.endsWith(u'\n');
    QList<QStringView> lines = block.split(u'\n');
    // A closing "\n" makes split yield an extra empty piece, which would otherwise get a mark of
    // its own.
    if (endsWithNewline)
        lines.removeLast();

    // Marks are removed only if every line has one. In a mixed block each line gains another, so
    // "> a" becomes "> > a" and a second toggle restores it.
    const bool allNotes = !lines.isEmpty() && std::all_of(lines.cbegin(), lines.cend(), [](QStringView line) {
        return line == u">" || line.startsWith(u"> ");
    });

    QString replacement;
    replacement.reserve(block.size() + 2 * lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            replacement += QLatin1Char('\n');
        if (allNotes) {
            if (lines[i] != u">")
                replacement += lines[i].sliced(2);
        } else {
            replacement += QStringLiteral("> ");
            replacement += lines[i];
        }
    }
    if (endsWithNewline)
        replacement += QLatin1Char('\n');
    return Result { TextRange { blockStart, blockEnd - blockStart }, replacement };
}

} // namespace ScriptNotes

} // namespace mirovane
