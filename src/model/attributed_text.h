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

    // Paragraphs of the document joined with "\n"; every other character as the document holds it.
    static AttributedText fromDocument(const QTextDocument& document);
    // Replaces the document's content. A QTextDocument turns "\n", "\r", "\r\n" and U+2029 into
    // paragraph breaks, so only text without "\r" and U+2029 comes back unchanged.
    void writeTo(QTextDocument& document) const;

    bool operator==(const AttributedText& other) const { return text == other.text && runs == other.runs; }
};

} // namespace mirovane
