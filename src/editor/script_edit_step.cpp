/*
 * Keeps one replaced range with its text before and after, and undoes or redoes it by passing
 * position, length, text and selection to the m_apply callback.
 */
#include "editor/script_edit_step.h"

namespace mirovane {

ScriptEditStep::ScriptEditStep(int position, AttributedText removed, AttributedText inserted, TextSelection before,
    TextSelection after, bool typing, Apply apply)
    : m_position(position)
    , m_removed(std::move(removed))
    , m_inserted(std::move(inserted))
    , m_before(before)
    , m_after(after)
    , m_typing(typing)
    , m_apply(std::move(apply))
{
}

// With "abc" typed at 10, end() is 13: typing at 13 appends, and a backspace removing 12 to 13
// leaves "ab". m_before stays, so one undo returns to the selection before the first key.
bool ScriptEditStep::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const ScriptEditStep*>(other);
    if (!next || !m_open || !m_typing || !next->m_typing)
        return false;
    if (next->m_removed.isEmpty() && next->m_position == end()) {
        // Typing on.
        m_inserted.append(next->m_inserted);
    } else if (next->m_inserted.isEmpty() && next->m_position + int(next->m_removed.size()) == end()
        && next->m_removed.size() <= m_inserted.size()) {
        // Backspace over what this step typed.
        m_inserted = m_inserted.mid(0, m_inserted.size() - next->m_removed.size());
    } else {
        return false;
    }
    m_after = next->m_after;
    return true;
}

// Compares characters, not formats. The length check matters for an empty insertion, whose
// comparison succeeds even beyond the end of the text.
bool ScriptEditStep::canUndo(const QString& text) const
{
    return text.mid(m_position, m_inserted.size()) == m_inserted.text && m_position + m_inserted.size() <= text.size();
}

bool ScriptEditStep::canRedo(const QString& text) const
{
    return text.mid(m_position, m_removed.size()) == m_removed.text && m_position + m_removed.size() <= text.size();
}

void ScriptEditStep::undo()
{
    // Typing after an undo starts a new step, even once this one is redone.
    m_open = false;
    m_apply(m_position, int(m_inserted.size()), m_removed, m_before);
}

// QUndoStack::push calls redo() at once; that first call only sets m_pushed.
void ScriptEditStep::redo()
{
    // The change itself is already in the document when the step is pushed.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    m_apply(m_position, int(m_removed.size()), m_inserted, m_after);
}

} // namespace mirovane
