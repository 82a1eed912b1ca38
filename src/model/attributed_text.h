#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

class QTextDocument;

namespace mirovane {

// A string with character formats over ranges of it: the value form of rich text that the RTF
// codec reads and writes, the prompter lays out (its runs are QTextLayout format ranges) and the
// editor's QTextDocument converts to and from. Unlike a QTextDocument it keeps every character
// as it is: "\n" separates paragraphs, and carriage returns or U+2029 stay ordinary characters.
struct AttributedText {
    QString text;
    // Sorted, non-overlapping, non-empty, inside `text`; characters outside every run carry no
    // attributes. Neighbouring runs never share one format (append merges them).
    QList<QTextLayout::FormatRange> runs;

    AttributedText() = default;
    explicit AttributedText(const QString& plain, const QTextCharFormat& format = {});

    qsizetype size() const { return text.size(); }
    bool isEmpty() const { return text.isEmpty(); }

    // An empty format appends characters without attributes.
    void append(const QString& characters, const QTextCharFormat& format = {});
    void append(const AttributedText& other);

    // The characters at [position, position + length), cut to the text, with their formats.
    AttributedText mid(qsizetype position, qsizetype length) const;

    // The format of the character at `position`; an empty format outside every run.
    QTextCharFormat formatAt(qsizetype position) const;

    // Calls visit(start, length, format) for every stretch of the text in order: each run with
    // its format, and each stretch between runs with an empty format.
    template <typename Visit> void forEachSpan(Visit&& visit) const
    {
        qsizetype position = 0;
        for (const auto& run : runs) {
            if (run.start > position)
                visit(position, run.start - position, QTextCharFormat());
            visit(qsizetype(run.start), qsizetype(run.length), run.format);
            position = run.start + run.length;
        }
        if (position < text.size())
            visit(position, text.size() - position, QTextCharFormat());
    }

    // Paragraphs of the document joined with "\n"; every other character as the document holds it.
    static AttributedText fromDocument(const QTextDocument& document);
    // Replaces the document's content. A QTextDocument turns "\n", "\r", "\r\n" and U+2029 into
    // paragraph breaks, so only text without "\r" and U+2029 comes back unchanged.
    void writeTo(QTextDocument& document) const;

    bool operator==(const AttributedText& other) const { return text == other.text && runs == other.runs; }
};

} // namespace mirovane
