#pragma once

#include <QColor>
#include <QTextCharFormat>
#include <QTextEdit>

namespace mirovane {

class ScriptEditor;

// The editor's text view, carrying the formatting and structure commands of the toolbar. Every
// change it makes goes through the document, where its editor records it as one undo step.
class ScriptTextView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int boldTrait = 2;
    static constexpr int italicTrait = 1;
    static const QString notePlaceholder;

    explicit ScriptTextView(QWidget* parent = nullptr);

    void setEditor(ScriptEditor* editor) { m_editor = editor; }
    // While a key or an input method types; such changes merge into one undo step.
    bool typing() const { return m_typing; }

    // Toggles bold or italic over the selection; the first selected character decides the way.
    void format(int trait);
    // Sets a character property over the selection, or for what is typed next when none.
    void formatAttribute(int property, const QVariant& value);
    void toggleUnderline();
    // Switches the highlight off with a clear colour, or on in `colour` at 0.3.
    void toggleHighlight(const QColor& colour);
    void insertNote();
    void insertChapter();
    // Replaces a range, selects the new text and shows it; false when the view is read-only.
    bool replaceScript(int start, int length, const QString& text);

    // What a paste or a drop of that data does.
    void insert(const QMimeData* source) { insertFromMimeData(source); }

    // The space between the view's edges and its text, on both sides alike.
    QMargins textInset() const { return viewportMargins(); }
    void setTextInset(const QMargins& inset) { setViewportMargins(inset); }

public Q_SLOTS:
    // Slots, so that the menu's text commands reach the editor's own undo stack, not the document's.
    void undo();
    void redo();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The line-start prefix for a line inserted at `position`: a break unless it is at a line start.
    QString linePrefix(int position) const;
    QTextCharFormat formatAtSelectionStart() const;

    ScriptEditor* m_editor = nullptr;
    bool m_typing = false;
};

} // namespace mirovane
