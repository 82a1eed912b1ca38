#pragma once

#include "shell/glass/glass_panel.h"

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <optional>

class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

namespace mirovane {

class AppModel;
class ColourWell;
class EditorToolbar;
class GlassUIState;
class ScriptEditor;
class ScriptTextView;

// The editing pane shown while editing mode is on: header with title, storage status, word
// count and "Fertig", the toolbar, the editor and a reminder of the source format.
class EditorView : public GlassPanel {
    Q_OBJECT
public:
    EditorView(AppModel& model, GlassUIState& ui, QWidget* parent = nullptr);
    ~EditorView() override;

    // The width of the window's workspace; negative: the pane's own width.
    void setReferenceWidth(double width);

    ScriptEditor& editor() const { return *m_editor; }
    EditorToolbar& toolbar() const { return *m_toolbar; }
    bool showStyles() const { return m_showStyles; }
    void setShowStyles(bool show);
    QWidget* stylesPopover() const { return m_popover; }
    QColor editorColour() const { return m_editorColour; }
    QString countText() const;

    // The count label: words, then " Wörter · ≈ ", then the reading time at `rate` words a second.
    static QString countLabel(qsizetype words, double rate);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* formattingTools();
    QWidget* typographyTools();
    QWidget* structureTools();
    QWidget* exportMenu();
    QToolButton* tool(const QString& symbol, const QString& title, const std::function<void(ScriptTextView&)>& action);
    void refresh();
    void refreshCount();
    void toggleNote();

    AppModel& m_model;
    GlassUIState& m_ui;
    ScriptEditor* m_editor = nullptr;
    EditorToolbar* m_toolbar = nullptr;
    QLineEdit* m_title = nullptr;
    QLabel* m_storage = nullptr;
    QLabel* m_count = nullptr;
    QSlider* m_size = nullptr;
    QLabel* m_sizeValue = nullptr;
    ColourWell* m_colourWell = nullptr;
    QToolButton* m_stylesButton = nullptr;
    QPointer<QWidget> m_popover;
    bool m_showStyles = false;
    QColor m_editorColour = Qt::white;
    double m_referenceWidth = -1;
    QTimer m_countTimer;
    // The script last shown; a change (a new script) puts the focus into the text.
    std::optional<QUuid> m_shownScript;
};

} // namespace mirovane
