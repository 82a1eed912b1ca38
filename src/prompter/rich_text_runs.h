#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <functional>
#include <optional>

namespace mirovane {

// A script's rich text in its reading form: the rendered plain string and the character formats
// of its runs, as the rich-text reader gave them. Font sizes are the rich text's own point
// sizes (QTextCharFormat::fontPointSize), relative to a 15-point base.
struct RichTextRuns {
    QString text;
    QList<QTextLayout::FormatRange> runs;
};

// Reads a script's RTF bytes into their reading form; absent when they cannot be read.
using RichTextRenderer = std::function<std::optional<RichTextRuns>(const QByteArray& rtf)>;

} // namespace mirovane
