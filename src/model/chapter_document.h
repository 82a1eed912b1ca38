#pragma once

#include "model/text_range.h"

#include <QList>
#include <QString>

namespace mirovane {

struct Chapter {
    QString title;
    qsizetype start = 0; // UTF-16 offset in the reading text; also the chapter's identity

    qsizetype id() const { return start; }
    bool operator==(const Chapter&) const = default;
};

// The reading text of a script's source with its chapters and heading ranges.
struct ChapterDocument {
    QString text;
    QList<Chapter> chapters;
    QList<TextRange> headingRanges;

    ChapterDocument() = default;
    explicit ChapterDocument(const QString& source);

    bool operator==(const ChapterDocument&) const = default;
};

// Line classification of the source format, shared by the parser, rich rendering and the editor.
namespace ScriptLine {
enum class Kind { ordinary, stageDirection, heading };
Kind classify(const QString& line);
// The title of a heading line (empty when the marker stands alone).
QString headingTitle(const QString& line);
} // namespace ScriptLine

namespace ScriptImport {
struct Result {
    QString title;
    QString text;
};
Result split(const QString& source, const QString& fallbackTitle);
} // namespace ScriptImport

namespace ScriptNotes {
struct Result {
    TextRange range;
    QString replacement;
};
Result toggle(const QString& source, TextRange selection);
} // namespace ScriptNotes

} // namespace mirovane
