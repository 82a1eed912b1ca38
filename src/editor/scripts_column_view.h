#pragma once

#include "model/chapter_document.h"
#include "shell/glass/glass_panel.h"

#include <QInputDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QUuid>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace mirovane {

class AppModel;
class GlassChip;
class GlassUIState;
class ScriptListModel;
class ScriptRowDelegate;

// The library column at the left of the main window: the scripts with a live search, the
// chapters of the selected script, and the switch between stage and editor. It keeps no copy of
// the library; every action is a call on the model or a change of the window's editing state.
// Its own state is the search and its two dialogs, which start anew with every column.
class ScriptsColumnView final : public GlassPanel {
    Q_OBJECT
public:
    ScriptsColumnView(AppModel& model, GlassUIState& ui, QWidget* parent = nullptr);
    ~ScriptsColumnView() override;

    QLineEdit* searchField() const { return m_search; }
    QListView* scriptList() const { return m_list; }
    ScriptListModel& listModel() const { return *m_rows; }
    QAbstractButton* importButton() const;
    QAbstractButton* newScriptButton() const;
    QAbstractButton* newChapterButton() const;
    QAbstractButton* editButton() const;
    QLabel* noMatchesLabel() const { return m_noMatches; }
    QLabel* noChaptersLabel() const { return m_noChapters; }
    QList<QAbstractButton*> chapterRows() const { return m_chapterRows; }

    // The items of a script's actions menu, which its context menu shares.
    std::unique_ptr<QMenu> rowMenu(const QUuid& id);
    // The rectangle of a row's actions button in the list's viewport.
    QRect actionsRect(int row) const;
    // Open while asked; none otherwise.
    QMessageBox* deleteConfirmation() const { return m_confirmation; }
    QInputDialog* newChapterDialog() const { return m_newChapter; }
    // Rows the list has drawn so far.
    int paintedRows() const;

    // The actions, as the buttons and menus run them.
    void editScript(const QUuid& id);
    void exportScript(const QUuid& id);
    void askToDelete(const QUuid& id);
    void askForChapter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followColumn();
    void showEmptyState();
    void showChapters();
    void markCurrentChapter();
    void showEditing();
    void confirmDelete(const QUuid& id);

    AppModel& m_model;
    GlassUIState& m_ui;
    ScriptListModel* m_rows = nullptr;
    ScriptRowDelegate* m_delegate = nullptr;
    QToolButton* m_import = nullptr;
    QToolButton* m_newScript = nullptr;
    QLineEdit* m_search = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_noMatches = nullptr;
    QToolButton* m_newChapterButton = nullptr;
    QVBoxLayout* m_chapterLayout = nullptr;
    QList<QAbstractButton*> m_chapterRows;
    QList<Chapter> m_shownChapters;
    QLabel* m_noChapters = nullptr;
    GlassChip* m_editChip = nullptr;
    QToolButton* m_edit = nullptr;
    bool m_columnShown = true;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QInputDialog> m_newChapter;
};

} // namespace mirovane
