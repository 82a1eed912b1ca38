/*
 * Builds and slices a string with its format runs, and moves it to and from a QTextDocument. New
 * runs enter through append, which extends the last run or adds one behind it, so the list stays
 * sorted without a sort. The lookup in formatAt relies on that order. fromDocument and writeTo
 * work span by span, so text without attributes takes the same path as formatted text.
 */
#include "model/attributed_text.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace mirovane {

namespace {

bool carriesAttributes(const QTextCharFormat& format)
{
    return !format.properties().isEmpty();
}

} // namespace

AttributedText::AttributedText(const QString& plain, const QTextCharFormat& format)
{
    append(plain, format);
}

void AttributedText::append(const QString& characters, const QTextCharFormat& format)
{
    if (characters.isEmpty())
        return;
    // Taken before the text grows: the old size is where the new run begins.
    const auto start = static_cast<int>(text.size());
    text += characters;
    if (!carriesAttributes(format))
        return;
    if (!runs.isEmpty()) {
        auto& last = runs.last();
        // Both tests are needed: "ab" and "cd" in one format become a single run of length 4, but
        // plain text between them keeps two runs.
        if (last.start + last.length == start && last.format == format) {
            last.length += static_cast<int>(characters.size());
            return;
        }
    }
    runs.append({ start, static_cast<int>(characters.size()), format });
}

void AttributedText::append(const AttributedText& other)
{
    other.forEachSpan([&](qsizetype start, qsizetype length, const QTextCharFormat& format) {
        append(other.text.mid(start, length), format);
    });
}

AttributedText AttributedText::mid(qsizetype position, qsizetype length) const
{
    const qsizetype from = std::clamp<qsizetype>(position, 0, text.size());
    // Clamping against what is left after `from` avoids adding the raw arguments, so a huge length
    // cannot overflow.
    const qsizetype to = from + std::clamp<qsizetype>(length, 0, text.size() - from);
    AttributedText result;
    result.text = text.mid(from, to - from);
    for (const auto& run : runs) {
        // Runs are cut to the window and shifted to its start: a run over 2 to 6 seen through
        // mid(4, 5) becomes start 0, length 2.
        const qsizetype start = std::max<qsizetype>(run.start, from);
        const qsizetype end = std::min<qsizetype>(run.start + run.length, to);
        if (start < end)
            result.runs.append({ static_cast<int>(start - from), static_cast<int>(end - start), run.format });
    }
    return result;
}

QTextCharFormat AttributedText::formatAt(qsizetype position) const
{
    // Finds the first run that starts after `position`, so only the run before it can hold the
    // character.
    const auto after = std::upper_bound(runs.cbegin(), runs.cend(), position,
        [](qsizetype value, const QTextLayout::FormatRange& run) { return value < run.start; });
    if (after == runs.cbegin())
        return {};
    const auto& run = *(after - 1);
    return position < run.start + run.length ? run.format : QTextCharFormat();
}

AttributedText AttributedText::fromDocument(const QTextDocument& document)
{
    AttributedText result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The separator goes before each block but the first, so empty paragraphs count and no
        // "\n" trails.
        if (block != document.begin())
            result.append(QStringLiteral("\n"));
        // A block's length includes its paragraph separator, so 1 means an empty paragraph.
        if (block.length() <= 1)
            continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                result.append(fragment.text(), fragment.charFormat());
        }
    }
    return result;
}

void AttributedText::writeTo(QTextDocument& document) const
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // Plain spans pass their empty format explicitly; otherwise the cursor would carry on the
    // format of the preceding text.
    forEachSpan([&](qsizetype start, qsizetype length, const QTextCharFormat& format) {
        cursor.insertText(text.mid(start, length), format);
    });
    cursor.endEditBlock();
}

} // namespace mirovane
