#pragma once

#include "editor/script_edit_step.h"
#include "editor/script_styler.h"
#include "model/attributed_text.h"

#include <QUndoStack>
#include <QUuid>
#include <QWidget>
#include <optional>

namespace mirovane {

class AppModel;
class ScriptHighlighter;
class ScriptTextView;

// The rich-text editor of the selected script: loads it into its text view, keeps the styling
// pass running, records every user change as one undo step of its own stack and writes every
// change back to the model as plain text and RTF. Main thread only.
class ScriptEditor : public QWidget {
    Q_OBJECT
public:
    explicit ScriptEditor(AppModel& model, QWidget* parent = nullptr);
    ~ScriptEditor() override;

    ScriptTextView& view() const { return *m_view; }
    QUndoStack& undoStack() { return m_undo; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    const ScriptStyler& styler() const { return m_styler; }

    // The width of the window whose text column the editor reproduces; negative: its own.
    void setReferenceWidth(double width);
    double referenceWidth() const { return m_referenceWidth; }

    // The view's string, in the form the model keeps.
    const QString& viewText() const { return m_shadow.text; }
    const AttributedText& viewRichText() const { return m_shadow; }
    // Blocks the last incremental pass restyled.
    int lastRestyledBlocks() const { return m_lastRestyled; }

    // Brings the view in step with the model: settings, inset, and a reload when the script or
    // its text changed elsewhere.
    void update();

    // Shrinks the view's text first if `added` would make it too tall for its scale.
    void makeRoomFor(const QString& added);

    void undo();
    void redo();

    // Texts as a QTextDocument holds them: its paragraph breaks all become "\n".
    static QString documentForm(const QString& text);
    static bool sameText(const QString& view, const QString& model);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Guard;
    void reload(bool sameScript);
    void applySettings(const PrompterSettings& settings, double scale);
    // The display scale at which `text` stays short enough for Qt to lay out in the view.
    double scaleFor(const QString& text, const PrompterSettings& settings) const;
    // Takes the scale the view's current text and width need.
    void rescale();
    // Gives the view the editor's size and the inset, shrinking the text first where needed.
    void fitColumn();
    void restyle(int from, int to);
    void contentsChange(int position, int removed, int added);
    void contentsChanged();
    void cursorMoved();
    void save();
    void apply(int position, int length, const AttributedText& text, TextSelection selection);
    void setInset(const PrompterSettings& settings);
    TextSelection selection() const;
    AttributedText documentRange(int position, int length) const;
    void settle(int from, int to);

    AppModel& m_model;
    ScriptTextView* m_view = nullptr;
    ScriptHighlighter* m_highlighter = nullptr;
    ScriptStyler m_styler;
    QUndoStack m_undo;
    // The view's text as last seen, kept in step with every change, to read what a change removed.
    AttributedText m_shadow;
    std::optional<QUuid> m_scriptID;
    bool m_loaded = false;
    double m_referenceWidth = -1;
    // One guard for the whole coordinator: while set, document signals neither record nor save.
    int m_busy = 0;
    bool m_saving = false;
    TextSelection m_selection;
    int m_changedFrom = -1;
    int m_changedTo = -1;
    bool m_changed = false;
    int m_lastRestyled = 0;
};

} // namespace mirovane
