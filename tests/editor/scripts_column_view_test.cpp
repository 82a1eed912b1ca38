/*
 * Drives the scripts column as a user would, with clicks, menu items, dialogs and typed searches,
 * and checks the effect on the AppModel and on the widgets. The fixture holds a library of two
 * scripts, "Rede" with two chapters and selected, and "Notiz" without headings. Tests build the
 * column on that AppModel and a GlassUIState, so selection, reading position and texts are read
 * from the AppModel and the editing state from the other. Where dialogs or repaints need the event
 * loop, the tests spin it before they go on.
 */
#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "editor/script_list_model.h"
#include "editor/scripts_column_view.h"
#include "fakes/fake_defaults.h"
#include "fakes/fake_file_chooser.h"
#include "model/inbox_importer.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace std::chrono_literals;

namespace {

// Sends press and release straight to the widget, both handled before the call returns. The
// position is in the widget's own coordinates.
void clickAt(QWidget* widget, const QPoint& pos)
{
    const QPointF local(pos);
    const QPointF global(widget->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The buttons held are given as none here, since on a release Qt no longer counts the released
    // button among them.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Compares the whole text, so the blank and the ellipsis in "Löschen …" belong to it. Without a
// match the result is null.
QAction* item(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Finds a button by its label because the box gives its own buttons custom texts, such as "Text
// löschen".
QAbstractButton* button(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* candidate : box->buttons()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

class ScriptsColumnViewTest : public ::testing::Test {
protected:
    ScriptsColumnViewTest()
        : folder(test::makeTempDir())
        , model(folder, AppModel::Timing { 50ms, 20ms })
        , ui(defaults)
    {
        // The AppModel takes over ownership, so the pointer is empty after the move.
        auto fake = std::make_unique<test::FakeFileChooser>();
        model.setFileChooser(std::move(fake));
        Library library;
        library.scripts = {
            { QUuid::createUuid(), QStringLiteral("Rede"), QStringLiteral("## Einstieg\nHallo\n## Schluss\nTschüss"),
                {} },
            { QUuid::createUuid(), QStringLiteral("Notiz"), QStringLiteral("Kurz und gut"), {} },
        };
        library.selectedID = library.scripts.first().id;
        model.setLibrary(library);
    }

    // Looks the position up in the library as it is now. After a deletion the same index can mean
    // another script or none, so tests keep the id in a variable before they delete.
    QUuid id(int index) const { return model.library().scripts.at(index).id; }

    // Moves the reading position away from the start, so that a rewind shows.
    void readOn()
    {
        model.setProgress(0.5);
        model.setElapsed(12);
    }

    // The order matters, as members are constructed in the order declared: the AppModel takes the
    // folder and the GlassUIState takes the defaults, so both must come first.
    QString folder;
    test::FakeDefaults defaults;
    AppModel model;
    GlassUIState ui;
};

} // namespace

TEST(ScriptsColumnViewEmpty, AnEmptyLibraryShowsBothPlaceholdersAndDisablesWhatNeedsASelection)
{
    AppModel model(test::makeTempDir(), AppModel::Timing { 50ms, 20ms });
    model.setLibrary(Library {});
    test::FakeDefaults defaults;
    GlassUIState ui(defaults);
    ScriptsColumnView column(model, ui);
    column.resize(320, 800);
    // A child widget reports itself visible only when its parents are shown, so without this the
    // visibility checks would fail.
    column.show();
    EXPECT_TRUE(column.noMatchesLabel()->isVisible());
    EXPECT_EQ(column.noMatchesLabel()->text(), QStringLiteral("Keine Treffer"));
    EXPECT_TRUE(column.noChaptersLabel()->isVisible());
    EXPECT_EQ(column.noChaptersLabel()->text(), QStringLiteral("Kapitel im Editor mit ## anlegen"));
    EXPECT_FALSE(column.newChapterButton()->isEnabled());
    EXPECT_FALSE(column.editButton()->isEnabled());
    EXPECT_TRUE(column.newScriptButton()->isEnabled());
}

TEST_F(ScriptsColumnViewTest, TheSearchFieldNarrowsTheListAndSaysWhenNothingMatches)
{
    ScriptsColumnView column(model, ui);
    column.show();
    // Finds "Notiz" through its text "Kurz und gut", in spite of the capitals.
    column.searchField()->setText(QStringLiteral("KURZ"));
    EXPECT_EQ(column.listModel().rowCount(), 1);
    EXPECT_FALSE(column.noMatchesLabel()->isVisible());
    column.searchField()->setText(QStringLiteral("nirgends"));
    EXPECT_TRUE(column.noMatchesLabel()->isVisible());
    EXPECT_FALSE(column.scriptList()->isVisible());
}

TEST_F(ScriptsColumnViewTest, PlusAddsNeuerTextSelectsItAndStartsEditing)
{
    ScriptsColumnView column(model, ui);
    // The button adds, selects and starts editing in one click. The new script goes to the end and
    // begins with an empty text.
    column.newScriptButton()->click();
    ASSERT_EQ(model.library().scripts.size(), 3);
    EXPECT_EQ(model.library().scripts.last().title, QStringLiteral("Neuer Text"));
    EXPECT_EQ(model.library().scripts.last().text, QString());
    EXPECT_EQ(model.library().selectedID, model.library().scripts.last().id);
    EXPECT_TRUE(ui.editing());
    EXPECT_EQ(column.editButton()->text(), QStringLiteral("Bearbeiten beenden"));
    // The same button ends editing again, and its label follows the state.
    column.editButton()->click();
    EXPECT_FALSE(ui.editing());
    EXPECT_EQ(column.editButton()->text(), QStringLiteral("Skript bearbeiten"));
}

TEST_F(ScriptsColumnViewTest, ClickingTheSelectedRowRewinds)
{
    ScriptsColumnView column(model, ui);
    column.resize(320, 700);
    column.show();
    readOn();
    const QUuid before = model.resetID();
    // The list needs a size before the place of a row means anything, hence resize and show above.
    // The rectangle is in viewport coordinates, and item views take their mouse events there, so
    // the click goes to the viewport.
    const QRect row = column.scriptList()->visualRect(column.listModel().index(0));
    clickAt(column.scriptList()->viewport(), QPoint(row.left() + 60, row.center().y()));
    EXPECT_EQ(model.library().selectedID, id(0));
    // The selection stays the same, so the new reset id and the zeroed position are the only signs
    // that the click was handled.
    EXPECT_NE(model.resetID(), before);
    EXPECT_EQ(model.progress(), 0.0);
    EXPECT_EQ(model.elapsed(), 0.0);

    const QRect second = column.scriptList()->visualRect(column.listModel().index(1));
    // A click on another row selects it as usual.
    clickAt(column.scriptList()->viewport(), QPoint(second.left() + 60, second.center().y()));
    EXPECT_EQ(model.library().selectedID, id(1));
}

TEST_F(ScriptsColumnViewTest, EveryMenuItemSelectsItsScriptFirstAndRewinds)
{
    ScriptsColumnView column(model, ui);
    // Made for the second script while the first is selected, so a changed selection must come
    // from the menu item.
    auto menu = column.rowMenu(id(1));
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("Bearbeiten"), QStringLiteral("Exportieren …"), QStringLiteral("Löschen …") }));

    readOn();
    item(*menu, QStringLiteral("Bearbeiten"))->trigger();
    EXPECT_EQ(model.library().selectedID, id(1));
    EXPECT_TRUE(ui.editing());
    EXPECT_EQ(model.progress(), 0.0);

    // The script is already selected this time. Moving the position away again shows that the item
    // rewinds even when the selection does not change.
    readOn();
    auto again = column.rowMenu(id(1));
    item(*again, QStringLiteral("Exportieren …"))->trigger();
    EXPECT_EQ(model.library().selectedID, id(1));
    EXPECT_EQ(model.progress(), 0.0);
}

TEST_F(ScriptsColumnViewTest, DeleteOnAnUnselectedRowSelectsItAndCancelKeepsIt)
{
    ScriptsColumnView column(model, ui);
    column.show();
    auto menu = column.rowMenu(id(1));
    item(*menu, QStringLiteral("Löschen …"))->trigger();
    // The selection moves before the question is answered, and cancelling below does not move it
    // back.
    EXPECT_EQ(model.library().selectedID, id(1));
    QMessageBox* box = column.deleteConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Diesen Text dauerhaft löschen?"));
    ASSERT_NE(button(box, QStringLiteral("Text löschen")), nullptr);
    EXPECT_EQ(box->buttonRole(button(box, QStringLiteral("Text löschen"))), QMessageBox::DestructiveRole);
    button(box, QStringLiteral("Abbrechen"))->click();
    EXPECT_EQ(model.library().scripts.size(), 2);
    EXPECT_EQ(model.library().selectedID, id(1));

    // Kept because index 1 no longer exists once the script is deleted.
    const QUuid doomed = id(1);
    auto second = column.rowMenu(doomed);
    item(*second, QStringLiteral("Löschen …"))->trigger();
    // The first box was dismissed just before, so the second one is awaited in the event loop
    // instead of being expected at once.
    ASSERT_TRUE(test::spinUntil([&] { return column.deleteConfirmation() != nullptr; }, 1000));
    button(column.deleteConfirmation(), QStringLiteral("Text löschen"))->click();
    ASSERT_EQ(model.library().scripts.size(), 1);
    EXPECT_NE(model.library().scripts.first().id, doomed);
}

TEST_F(ScriptsColumnViewTest, TextLoeschenDeletesTheScriptItWasOpenedForWhenTheInboxMovesTheSelection)
{
    ScriptsColumnView column(model, ui);
    column.show();
    const QUuid chosen = id(1);
    // Opens the question for the second script. What follows moves the selection while the box is
    // open.
    column.askToDelete(chosen);
    ASSERT_NE(column.deleteConfirmation(), nullptr);

    InboxImporter inbox(nullptr, 0ms, 0ms);
    inbox.start(model.file().path, model.inboxTarget());
    ASSERT_TRUE(inbox.isWatching());
    QFile file(inbox.folder() + QStringLiteral("/Ankunft.md"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Ankunft\nFrisch aus dem Eingang");
    // Closing writes out what QFile still buffers, so the importer finds the whole text.
    file.close();
    // Asks for the import again on every round until the arrival is in the library as its third
    // script.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            inbox.importPending();
            return model.library().scripts.size() == 3;
        },
        3000));
    const QUuid arrived = *model.library().selectedID;
    // Makes sure the selection has really moved. Otherwise deleting the selected script and
    // deleting the chosen one would look the same.
    ASSERT_NE(arrived, chosen);

    button(column.deleteConfirmation(), QStringLiteral("Text löschen"))->click();
    QList<QUuid> left;
    for (const Script& script : model.library().scripts)
        left.append(script.id);
    // Evaluated after the deletion, when the first script is still at index 0. The selected
    // arrival must be left, and only the script the box was opened for is gone.
    EXPECT_EQ(left, (QList<QUuid> { id(0), arrived }));
}

TEST_F(ScriptsColumnViewTest, AConfirmationForAScriptThatIsGoneDeletesNothing)
{
    ScriptsColumnView column(model, ui);
    column.show();
    column.askToDelete(id(1));
    const QUuid other = id(0);
    // Removes the script in question while its box is open. The box stays, and its button can
    // still be clicked.
    model.updateLibrary([&](Library& library) { library.scripts.removeLast(); });
    button(column.deleteConfirmation(), QStringLiteral("Text löschen"))->click();
    // Neither the missing script's neighbour nor the selected script may be deleted in its place;
    // here both are the first one.
    ASSERT_EQ(model.library().scripts.size(), 1);
    EXPECT_EQ(model.library().scripts.first().id, other);
}

TEST_F(ScriptsColumnViewTest, NewChapterAppendsATypedNameAndIgnoresABlankOne)
{
    ScriptsColumnView column(model, ui);
    column.show();
    EXPECT_EQ(column.chapterRows().size(), 2);
    const QString before = model.text();

    column.newChapterButton()->click();
    QInputDialog* dialog = column.newChapterDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->okButtonText(), QStringLiteral("Hinzufügen"));
    EXPECT_EQ(dialog->cancelButtonText(), QStringLiteral("Abbrechen"));
    // QInputDialog has no access to the placeholder of its field, so the line edit is looked up
    // among its children.
    EXPECT_EQ(dialog->findChild<QLineEdit*>()->placeholderText(), QStringLiteral("Kapitelname"));
    // Blanks alone are no name: accepting them leaves the text as it was.
    dialog->setTextValue(QStringLiteral("   "));
    dialog->accept();
    EXPECT_EQ(model.text(), before);

    // The accepted dialog goes away only as the event loop runs, so the next one is opened after
    // that.
    ASSERT_TRUE(test::spinUntil([&] { return column.newChapterDialog() == nullptr; }, 1000));
    column.newChapterButton()->click();
    ASSERT_NE(column.newChapterDialog(), nullptr);
    // A new dialog starts empty and does not bring back the three blanks typed before.
    EXPECT_EQ(column.newChapterDialog()->textValue(), QString());
    column.newChapterDialog()->setTextValue(QStringLiteral("Zugabe"));
    column.newChapterDialog()->accept();
    // The chapter goes to the end as a heading with its own line break. The row below shows the
    // name without the "## ".
    EXPECT_TRUE(model.text().endsWith(QStringLiteral("## Zugabe\n")));
    ASSERT_EQ(column.chapterRows().size(), 3);
    EXPECT_EQ(column.chapterRows().last()->text(), QStringLiteral("Zugabe"));
}

TEST_F(ScriptsColumnViewTest, AChapterRowJumpsToItsChapter)
{
    ScriptsColumnView column(model, ui);
    column.show();
    ASSERT_EQ(column.chapterRows().size(), 2);
    // Row 1 is "Schluss", the second heading of "Rede".
    column.chapterRows().at(1)->click();
    EXPECT_EQ(model.currentChapterIndex(), 1);
    model.select(id(1));
    // A text without headings has the one chapter "Anfang".
    ASSERT_EQ(column.chapterRows().size(), 1);
    EXPECT_FALSE(column.noChaptersLabel()->isVisible());
}

TEST_F(ScriptsColumnViewTest, AChangeOfOneScriptsTextRepaintsOnlyItsRow)
{
    ScriptsColumnView column(model, ui);
    column.resize(320, 700);
    column.show();
    test::spin(50);
    // The counter keeps growing, so the checks compare with this value. Painting happens in the
    // event loop, which is why each change is followed by a spin before counting.
    const int before = column.paintedRows();
    EXPECT_GE(before, 2);
    model.updateText(QStringLiteral("## Einstieg\nHallo\n## Schluss\nTschüss zusammen"));
    test::spin(50);
    EXPECT_EQ(column.paintedRows() - before, 1);
    model.updateSettings([](PrompterSettings& s) { s.speed = 77; });
    test::spin(50);
    // Still 1, since a settings change must not repaint any row.
    EXPECT_EQ(column.paintedRows() - before, 1);
    // Also when the chapters below change with it.
    model.updateText(QStringLiteral("Ohne Kapitel"));
    test::spin(50);
    // One more for the second edit, although the chapter rows went from two to one and the space
    // below the list changed with them.
    EXPECT_EQ(column.paintedRows() - before, 2);
    EXPECT_EQ(column.chapterRows().size(), 1);
}

TEST_F(ScriptsColumnViewTest, HidingTheColumnEmptiesTheSearchAndClosesItsDialogs)
{
    ScriptsColumnView column(model, ui);
    column.show();
    column.searchField()->setText(QStringLiteral("Notiz"));
    column.askToDelete(id(1));
    ASSERT_NE(column.deleteConfirmation(), nullptr);
    // The search and the open question are both given up at once, without running the event loop.
    model.updateSettings([](PrompterSettings& s) { s.leftPanelVisible = false; });
    EXPECT_EQ(column.searchField()->text(), QString());
    EXPECT_EQ(column.listModel().rowCount(), 2);
    EXPECT_EQ(column.deleteConfirmation(), nullptr);
    // Closing the question this way counts as cancelling: nothing is deleted.
    EXPECT_EQ(model.library().scripts.size(), 2);
}
