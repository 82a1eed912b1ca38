/*
 * Turns toolbar commands, keys and pastes into edits of the view's QTextDocument. The document
 * keeps no undo history of its own; undo and redo go to the ScriptEditor given by setEditor and do
 * nothing without one. Keys that are not commands, and input method events, run with m_typing
 * raised, so that a listener to the resulting change can tell typing from a command. A paste also
 * asks the editor for room and for the base font before its text goes in.
 */
#include "editor/script_text_view.h"

#include "editor/script_editor.h"
#include "model/attributed_text.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace mirovane {

const QString ScriptTextView::notePlaceholder = QStringLiteral("Regiehinweis hier schreiben");

namespace {

// Sets the flag for the lifetime of the scope.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    // Puts back the earlier value rather than false, so when two scopes nest the inner one leaves
    // the flag raised for the outer.
    ~ScopedFlag() { m_flag = m_was; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

} // namespace

ScriptTextView::ScriptTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    setAccessibleName(QStringLiteral("Skript mit Regiehinweisen"));
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A second history in the document would run beside the editor's, which undo() and redo() use.
    document()->setUndoRedoEnabled(false);
    document()->setDocumentMargin(0);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

// A cursor reports the format of the character before it, so a selection from 5 to 9 is read at
// position 6. Call it only with a selection; without one there may be no next position.
QTextCharFormat ScriptTextView::formatAtSelectionStart() const
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat();
}

// Without a selection nothing happens. A mixed selection ends up uniform: if its first character
// is not bold, all of it becomes bold. `trait` is compared as a whole value and not as bits, so 3
// matches neither constant and changes nothing.
void ScriptTextView::format(int trait)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    const QTextCharFormat first = formatAtSelectionStart();
    QTextCharFormat change;
    if (trait == boldTrait)
        change.setFontWeight(first.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    else if (trait == italicTrait)
        change.setFontItalic(!first.fontItalic());
    else
        return;
    cursor.mergeCharFormat(change);
}

void ScriptTextView::formatAttribute(int property, const QVariant& value)
{
    QTextCharFormat change;
    change.setProperty(property, value);
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(change);
    else
        mergeCurrentCharFormat(change);
}

void ScriptTextView::toggleUnderline()
{
    const QTextCharFormat current = textCursor().hasSelection() ? formatAtSelectionStart() : currentCharFormat();
    const bool underlined = current.underlineStyle() != QTextCharFormat::NoUnderline;
    formatAttribute(QTextFormat::TextUnderlineStyle,
        int(underlined ? QTextCharFormat::NoUnderline : QTextCharFormat::SingleUnderline));
}

void ScriptTextView::toggleHighlight(const QColor& colour)
{
    const QTextCharFormat current = textCursor().hasSelection() ? formatAtSelectionStart() : currentCharFormat();
    const QBrush background = current.background();
    // Switching off stores a fully transparent brush, since merging a format cannot remove a
    // property. The property alone therefore does not mean a visible highlight, and the alpha has
    // to be tested too: 0.3 counts as on, 0 as off.
    const bool on = current.hasProperty(QTextFormat::BackgroundBrush) && background.style() != Qt::NoBrush
        && background.color().alphaF() > 0.01f;
    QColor highlight = colour;
    if (on)
        highlight = QColor(0, 0, 0, 0);
    else
        highlight.setAlphaF(0.3f);
    formatAttribute(QTextFormat::BackgroundBrush, QBrush(highlight));
}

QString ScriptTextView::linePrefix(int position) const
{
    if (position <= 0)
        return {};
    const QChar before = document()->characterAt(position - 1);
    // The document reports the end of a paragraph as a paragraph separator, which is why that is
    // tested beside the plain line feed.
    return before == QChar::ParagraphSeparator || before == QLatin1Char('\n') ? QString() : QStringLiteral("\n");
}

void ScriptTextView::insertNote()
{
    const int length = document()->characterCount() - 1;
    const int location = std::min(textCursor().selectionStart(), length);
    const QString prefix = linePrefix(location);
    if (!replaceScript(location, 0, prefix + QStringLiteral("> ") + notePlaceholder + QStringLiteral("\n")))
        return;
    QTextCursor cursor = textCursor();
    // replaceScript has selected the whole insertion; this narrows it to the placeholder, so that
    // typing replaces just that. Inserted at 10 in mid-line, the break takes one character and ">
    // " two, so the 27 characters from 13 to 40 are selected.
    cursor.setPosition(location + int(prefix.size()) + 2);
    cursor.setPosition(location + int(prefix.size()) + 2 + int(notePlaceholder.size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void ScriptTextView::insertChapter()
{
    if (isReadOnly())
        return;
    const int length = document()->characterCount() - 1;
    const int location = std::min(textCursor().selectionStart(), length);
    const QString prefix = linePrefix(location);
    const QString word = QStringLiteral("Kapitel");
    QTextCursor cursor(document());
    cursor.setPosition(location);
    cursor.insertText(prefix + QStringLiteral("## ") + word + QStringLiteral("\n"));
    // Skips the break, if any, and the three characters of "## ". At the start of the document
    // this selects 3 to 10, the word "Kapitel".
    cursor.setPosition(location + int(prefix.size()) + 3);
    cursor.setPosition(location + int(prefix.size()) + 3 + int(word.size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    setFocus();
}

bool ScriptTextView::replaceScript(int start, int length, const QString& text)
{
    if (isReadOnly())
        return false;
    const int end = document()->characterCount() - 1;
    // Out-of-range values are cut to the text: with 20 characters, start 18 and length 10 replace
    // the last two, and a start of 50 appends.
    start = std::clamp(start, 0, end);
    length = std::clamp(length, 0, end - start);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    cursor.setPosition(start);
    cursor.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    setFocus();
    ensureCursorVisible();
    return true;
}

void ScriptTextView::undo()
{
    if (m_editor)
        m_editor->undo();
}

void ScriptTextView::redo()
{
    if (m_editor)
        m_editor->redo();
}

namespace {

// The character commands every rich text view of the desktop offers.
bool isCharacterCommand(QKeyEvent* event)
{
    return event == QKeySequence::Bold || event == QKeySequence::Italic || event == QKeySequence::Underline;
}

} // namespace

bool ScriptTextView::event(QEvent* event)
{
    // Taken before any window shortcut on the same keys can claim them.
    if (event->type() == QEvent::ShortcutOverride && isCharacterCommand(static_cast<QKeyEvent*>(event))) {
        // Accepting only claims the key. It then arrives as an ordinary key press, and
        // keyPressEvent carries out the command.
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void ScriptTextView::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly() && isCharacterCommand(event)) {
        event->accept();
        return;
    }
    if (event == QKeySequence::Bold || event == QKeySequence::Italic) {
        format(event == QKeySequence::Bold ? boldTrait : italicTrait);
        event->accept();
        return;
    }
    if (event == QKeySequence::Underline) {
        toggleUnderline();
        event->accept();
        return;
    }
    if (event == QKeySequence::Undo) {
        undo();
        event->accept();
        return;
    }
    if (event == QKeySequence::Redo) {
        redo();
        event->accept();
        return;
    }
    // The commands above have returned by now, so their changes are not taken for typing.
    const ScopedFlag raised(m_typing);
    QTextEdit::keyPressEvent(event);
}

void ScriptTextView::inputMethodEvent(QInputMethodEvent* event)
{
    const ScopedFlag raised(m_typing);
    QTextEdit::inputMethodEvent(event);
}

bool ScriptTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText() || source->hasHtml();
}

void ScriptTextView::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly())
        return;
    // Pictures are not part of a script: rich text comes in with its character formats only.
    AttributedText pasted;
    // HTML wins when the data offers both. It is parsed in a scratch document, so that only text
    // and character formats reach the script.
    if (source->hasHtml()) {
        QTextDocument scratch;
        scratch.setHtml(source->html());
        pasted = AttributedText::fromDocument(scratch);
        AttributedText kept;
        pasted.forEachSpan([&](qsizetype start, qsizetype length, const QTextCharFormat& format) {
            if (format.isImageFormat())
                return;
            QString characters = pasted.text.mid(start, length);
            characters.remove(QChar::ObjectReplacementCharacter);
            kept.append(characters, format);
        });
        pasted = kept;
    } else if (source->hasText()) {
        pasted = AttributedText(source->text());
    }
    if (pasted.isEmpty())
        return;
    // Laid out before the styling pass runs, the text must already fit the layout's limit: the
    // script shrinks first where needed, and pasted runs come in at the base font.
    if (m_editor)
        m_editor->makeRoomFor(pasted.text);
    QTextCursor cursor = textCursor();
    // Holds the removal and all inserted spans together as a single change of the document.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Read after the removal, so it is the format at the place where the text goes in.
    const QTextCharFormat typed = cursor.charFormat();
    pasted.forEachSpan([&](qsizetype start, qsizetype length, const QTextCharFormat& format) {
        // A span without properties, such as plain text, takes on the surrounding format. Others
        // keep their own, but runFont replaces family and size and leaves just bold and italic of
        // their font.
        QTextCharFormat run = format.properties().isEmpty() ? typed : format;
        if (m_editor)
            run.merge(m_editor->styler().runFont(run, std::nullopt));
        cursor.insertText(pasted.text.mid(start, length), run);
    });
    cursor.endEditBlock();
    // textCursor() returned a copy, so the view's own cursor has yet to be moved behind the pasted
    // text.
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace mirovane
