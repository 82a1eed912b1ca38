#pragma once

#include "model/attributed_text.h"

#include <QUndoCommand>
#include <functional>

namespace mirovane {

// A caret or selection: anchor and position, as QTextCursor keeps them.
struct TextSelection {
    int anchor = 0;
    int position = 0;
    bool operator==(const TextSelection&) const = default;
};

// One user change of the script: at `position`, `removed` gave way to `inserted` (for a format
// change the same characters with other formats). Undo and redo put back only this range, so a
// change made elsewhere meanwhile stays. Typing steps merge while they continue one another.
class ScriptEditStep : public QUndoCommand {
public:
    // Replaces [position, position + length) with the text and selects as given.
    using Apply = std::function<void(int position, int length, const AttributedText& text, TextSelection selection)>;

    ScriptEditStep(int position, AttributedText removed, AttributedText inserted, TextSelection before,
        TextSelection after, bool typing, Apply apply);

    int id() const override { return m_typing ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override;
    void undo() override;
    void redo() override;

    // Whether the characters this step would replace are still where it left them in `text`.
    bool canUndo(const QString& text) const;
    bool canRedo(const QString& text) const;

    int position() const { return m_position; }
    const AttributedText& removed() const { return m_removed; }
    const AttributedText& inserted() const { return m_inserted; }
    // Where typing goes on when it continues this step.
    int end() const { return m_position + int(m_inserted.size()); }
    // The next typed step may still merge; cleared when the caret moves elsewhere.
    void closeMerging() { m_open = false; }

private:
    int m_position;
    AttributedText m_removed;
    AttributedText m_inserted;
    TextSelection m_before;
    TextSelection m_after;
    bool m_typing;
    bool m_open = true;
    bool m_pushed = false;
    Apply m_apply;
};

} // namespace mirovane
