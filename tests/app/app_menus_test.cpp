/*
 * Builds the application's menu bar against a model and a UI state with faked defaults, then
 * checks titles, shortcuts, enabled states and effects of the menu items. The fixture passes hooks
 * that write a word into a shared list instead of opening windows, so a test can trigger an action
 * and read back what ran. Items are looked up by their exact German text, first the menu, then the
 * action in it. Commands that work on scripts go through the real model, with a fake chooser
 * supplying the file paths, and their results are read from the library or from disk.
 */
#include "app/glass_ui_state.h"
#include "app/widgets/app_menus.h"
#include "fakes/fake_defaults.h"
#include "model/rtf_reader.h"
#include "support/chooser_model_fixture.h"
#include "support/qt_print.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

class AppMenusTest : public test::ChooserModelFixture {
protected:
    // The body runs once the members below are constructed, so the bar can be filled here and the
    // hooks may capture this.
    AppMenusTest()
        : ui(defaults)
    {
        AppMenus::Hooks hooks;
        hooks.about = [this] { calls << QStringLiteral("about"); };
        hooks.openSettings = [this] { calls << QStringLiteral("settings"); };
        hooks.quit = [this] { calls << QStringLiteral("quit"); };
        // Flips the flag as a window would, so the state hook below reports the new value as soon
        // as the action has run.
        hooks.toggleFullscreen = [this] {
            calls << QStringLiteral("fullscreen");
            fullScreen = !fullScreen;
        };
        hooks.fullScreen = [this] { return fullScreen; };
        hooks.openOnboarding = [this] { calls << QStringLiteral("onboarding"); };
        hooks.startTour = [this] { calls << QStringLiteral("tour"); };
        hooks.openManual = [this] { calls << QStringLiteral("manual"); };
        AppMenus::build(bar, model, ui, std::move(hooks));
    }

    // Gives null for an unknown title and records no failure itself; callers either check the
    // pointer or rely on the title being present.
    QMenu* menu(const QString& title) const
    {
        for (QAction* action : bar.actions()) {
            if (action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

    // A miss records a non-fatal failure and returns null, so the test carries on; assert on the
    // result before using it where the item may be absent.
    QAction* item(const QString& menuTitle, const QString& text) const
    {
        if (QMenu* found = menu(menuTitle)) {
            for (QAction* action : found->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString() << " in " << menuTitle.toStdString();
        return nullptr;
    }

    // Each item as its text, a tab and its shortcuts; a separator as "—".
    QStringList rows(const QString& menuTitle) const
    {
        QStringList result;
        QMenu* found = menu(menuTitle);
        // A missing menu gives an empty list, which callers must rule out before they take the
        // last row.
        if (!found)
            return result;
        for (QAction* action : found->actions()) {
            if (action->isSeparator()) {
                result << QStringLiteral("—");
                continue;
            }
            QStringList keys;
            for (const QKeySequence& key : action->shortcuts())
                keys << key.toString(QKeySequence::PortableText);
            // A tab may also come from the action's own text: "Start\tLeertaste" carries its key
            // name in the title and has no shortcut, yet reads like a row with one.
            result << (keys.isEmpty() ? action->text() : action->text() + u'\t' + keys.join(u' '));
        }
        return result;
    }

    // Must stay above the UI state, which is constructed from it; members are initialised in the
    // order of their declaration.
    test::FakeDefaults defaults;
    GlassUIState ui;
    QMenuBar bar;
    QStringList calls;
    bool fullScreen = false;
};

TEST_F(AppMenusTest, MenusFollowLinuxHabitsWithTheirShortcuts)
{
    QStringList titles;
    for (QAction* action : bar.actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList { "Datei", "Bearbeiten", "Teleprompter", "Hilfe" }));

    EXPECT_EQ(rows(QStringLiteral("Datei")),
        (QStringList { "Neuer Text\tCtrl+N", "Text importieren …\tCtrl+O", "Text exportieren …\tCtrl+Shift+E",
            "Speichern\tCtrl+S", "—", "Beenden\tCtrl+Q" }));
    // The text commands carry the desktop's standard keys, whatever its theme binds them to.
    QStringList edit;
    for (QAction* action : menu(QStringLiteral("Bearbeiten"))->actions())
        edit << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(edit,
        (QStringList { "Rückgängig", "Wiederholen", "—", "Ausschneiden", "Kopieren", "Einfügen", "Alles auswählen", "—",
            "Einstellungen …" }));
    const std::pair<const char*, QKeySequence::StandardKey> standard[] = { { "Rückgängig", QKeySequence::Undo },
        { "Wiederholen", QKeySequence::Redo }, { "Ausschneiden", QKeySequence::Cut }, { "Kopieren", QKeySequence::Copy },
        { "Einfügen", QKeySequence::Paste }, { "Alles auswählen", QKeySequence::SelectAll } };
    for (const auto& [title, key] : standard) {
        QAction* action = item(QStringLiteral("Bearbeiten"), QString::fromUtf8(title));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcuts(), QKeySequence::keyBindings(key)) << title;
        // Two empty lists would pass the comparison above, so a key that the desktop leaves
        // unbound has to fail here.
        EXPECT_FALSE(action->shortcuts().isEmpty()) << title;
    }
    EXPECT_EQ(rows(QStringLiteral("Bearbeiten")).last(), QStringLiteral("Einstellungen …\tCtrl+,"));

    QStringList prompter = rows(QStringLiteral("Teleprompter"));
    ASSERT_FALSE(prompter.isEmpty());
    // F11 comes first; the desktop may bind more keys to full screen after it.
    ASSERT_TRUE(prompter.last().startsWith(QStringLiteral("Vollbild\tF11"))) << prompter.last().toStdString();
    // Cuts off further keys the desktop may add, so the whole list can be compared with one fixed
    // last row.
    prompter.last() = QStringLiteral("Vollbild\tF11");
    EXPECT_EQ(prompter,
        (QStringList { "Start\tLeertaste", "Stoppen\tS", "Vorheriges Kapitel\t←", "Nächstes Kapitel\t→",
            "Zum Anfang\tPos1", "—",
            "Sprachverfolgung", "Notch-Leiste", "—", "Skript bearbeiten\tCtrl+E", "Ringlicht einschalten\tCtrl+Shift+R",
            "Lauftext ausblenden\tCtrl+Shift+T", "Skripte ein-/ausblenden\tCtrl+Shift+L",
            "Inspector ein-/ausblenden\tCtrl+Alt+I", "Vollbild\tF11" }));

    EXPECT_EQ(rows(QStringLiteral("Hilfe")),
        (QStringList { "Erste Schritte …", "Geführte Tour starten", "—", "Mirovane-Handbuch", "—",
            "Nach Updates suchen …", "Über Mirovane" }));
    EXPECT_FALSE(item(QStringLiteral("Hilfe"), QStringLiteral("Nach Updates suchen …"))->isEnabled());
}

TEST_F(AppMenusTest, ItemsReachTheirHooks)
{
    const struct {
        const char* menu;
        const char* item;
        const char* call;
    } cases[] = {
        { "Datei", "Beenden", "quit" },
        { "Bearbeiten", "Einstellungen …", "settings" },
        { "Hilfe", "Über Mirovane", "about" },
        { "Hilfe", "Mirovane-Handbuch", "manual" },
        { "Hilfe", "Erste Schritte …", "onboarding" },
        { "Hilfe", "Geführte Tour starten", "tour" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Starting from an empty list, the comparison below also shows that the action ran its
        // hook exactly once and no other.
        calls.clear();
        QAction* action = item(QString::fromUtf8(c.menu), QString::fromUtf8(c.item));
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_EQ(calls, QStringList { QString::fromUtf8(c.call) });
    }
}

TEST_F(AppMenusTest, FullScreenShowsTheWindowsState)
{
    QAction* action = item(QStringLiteral("Teleprompter"), QStringLiteral("Vollbild"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());
    // A checkable action toggles its own mark when triggered, so the mark and the flag turn true
    // together here.
    action->trigger();
    EXPECT_EQ(calls, QStringList { "fullscreen" });
    EXPECT_TRUE(action->isChecked());

    // Left full screen some other way: the menu shows it when it opens.
    fullScreen = false;
    // The menu is not really opened, so its signal is emitted by hand. The plain write to the flag
    // notifies nobody; the mark can only be corrected when the menu asks the state hook again.
    Q_EMIT menu(QStringLiteral("Teleprompter"))->aboutToShow();
    EXPECT_FALSE(action->isChecked());
}

TEST_F(AppMenusTest, TeleprompterItemsNameTheKeysTheyAreBoundTo)
{
    // Covers three cases: a changed key, a key with a modifier and a removed binding. The label
    // "⇧Home" has to appear as "⇧Pos1", with the modifier sign kept and the key name translated,
    // while the item without a binding loses its tab as well.
    model.updateSettings([](PrompterSettings& s) {
        s.bindings[rawValue(ControlAction::togglePlayback)] = { InputBinding::Kind::keyboard, 36, 0, QStringLiteral("↩") };
        s.bindings[rawValue(ControlAction::reset)]
            = { InputBinding::Kind::keyboard, 115, InputBinding::shift, QStringLiteral("⇧Home") };
        s.bindings.remove(rawValue(ControlAction::stop));
    });
    // The first five rows are the playback and chapter items ahead of the first separator. They
    // are read straight after the change, without opening the menu, so the titles must follow the
    // settings at once.
    QStringList prompter = rows(QStringLiteral("Teleprompter")).mid(0, 5);
    EXPECT_EQ(prompter,
        (QStringList { "Start\t↩", "Stoppen", "Vorheriges Kapitel\t←", "Nächstes Kapitel\t→", "Zum Anfang\t⇧Pos1" }));
    // Named only: the keys stay the stage's, so a text field keeps its space and arrows.
    for (QAction* action : menu(QStringLiteral("Teleprompter"))->actions().mid(0, 5))
        EXPECT_TRUE(action->shortcuts().isEmpty()) << action->text().toStdString();

    // Keys switched off: nothing to name.
    model.updateSettings([](PrompterSettings& s) { s.keybindingsEnabled = false; });
    EXPECT_EQ(rows(QStringLiteral("Teleprompter")).mid(0, 5),
        (QStringList { "Start", "Stoppen", "Vorheriges Kapitel", "Nächstes Kapitel", "Zum Anfang" }));
}

TEST_F(AppMenusTest, EditingFollowsTheEditButtonsRule)
{
    QAction* editing = item(QStringLiteral("Teleprompter"), QStringLiteral("Skript bearbeiten"));
    ASSERT_NE(editing, nullptr);
    // Without a selection at the start the loop below would not run, and the change from enabled
    // to disabled would go untested.
    ASSERT_TRUE(model.selectedIndex().has_value());
    EXPECT_TRUE(editing->isEnabled());
    while (model.selectedIndex())
        model.deleteSelected();
    EXPECT_FALSE(editing->isEnabled()) << "an empty library has nothing to edit";
    // Triggering a disabled action does nothing, so the editing state must stay off.
    editing->trigger();
    EXPECT_FALSE(ui.editing());
    // One command has to do both: add a script that becomes the selection, which enables the edit
    // item again, and switch editing on.
    item(QStringLiteral("Datei"), QStringLiteral("Neuer Text"))->trigger();
    EXPECT_TRUE(ui.editing());
    EXPECT_TRUE(editing->isEnabled());
}

TEST_F(AppMenusTest, TextCommandsActOnTheFocusedField)
{
    QWidget window;
    auto* title = new QLineEdit(QStringLiteral("Vortrag Montag"), &window);
    auto* notes = new QLineEdit(&window);
    notes->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    // A field holds the keyboard focus only in an active window, and the commands find their
    // target through that focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    title->setFocus();
    // Starts without a selection, so the selected text checked below must come from the menu
    // command.
    title->deselect();
    const auto run = [this](const char* text) { item(QStringLiteral("Bearbeiten"), QString::fromUtf8(text))->trigger(); };

    run("Alles auswählen");
    EXPECT_EQ(title->selectedText(), QStringLiteral("Vortrag Montag"));
    run("Kopieren");
    run("Ausschneiden");
    EXPECT_EQ(title->text(), QString());
    run("Rückgängig");
    EXPECT_EQ(title->text(), QStringLiteral("Vortrag Montag"));
    run("Wiederholen");
    EXPECT_EQ(title->text(), QString());
    // Moves the focus between cut and paste, so the text has to travel through the clipboard into
    // the other field.
    notes->setFocus();
    run("Einfügen");
    EXPECT_EQ(notes->text(), QStringLiteral("Vortrag Montag"));
    EXPECT_EQ(title->text(), QString()) << "only the focused field";
}

TEST_F(AppMenusTest, ImportFromTheMenuMakesAChosenRtfARichScript)
{
    const QString rtf = QStringLiteral(MIROVANE_TEST_DATA "/rtf/word.rtf");
    const QString text = writeFile(QStringLiteral("Notizen.txt"), "Erste Zeile\nZweite Zeile\n");
    // The order matters: imported scripts are appended in it, so the plain text sits at the old
    // count and the rich one last, where the selection is expected too.
    chooser->filesToOpen = { text, rtf };
    const qsizetype before = model.library().scripts.size();

    item(QStringLiteral("Datei"), QStringLiteral("Text importieren …"))->trigger();

    const QList<Script>& scripts = model.library().scripts;
    ASSERT_EQ(scripts.size(), before + 2);
    EXPECT_EQ(scripts[before].title, QStringLiteral("Notizen"));
    EXPECT_FALSE(scripts[before].richTextData.has_value());
    const Script& rich = scripts.last();
    EXPECT_EQ(rich.title, QStringLiteral("word"));
    ASSERT_TRUE(rich.richTextData.has_value());
    EXPECT_EQ(rich.text, RtfReader::read(readFile(rtf)).text);
    // The styles come along: the word set in bold in the file is bold in the script.
    const AttributedText stored = RtfReader::read(rich.richTextData.value_or(QByteArray()));
    const qsizetype bold = stored.text.indexOf(QStringLiteral("fett"));
    // A search without a hit gives -1, which must not reach the format lookup below.
    ASSERT_GE(bold, 0);
    EXPECT_GT(stored.formatAt(bold).fontWeight(), QFont::Medium);
    // The start of the text must not be heavier than medium; otherwise a script that is bold
    // throughout would pass the check above.
    EXPECT_LE(stored.formatAt(0).fontWeight(), QFont::Medium);
    EXPECT_EQ(model.library().selectedID, rich.id);
    EXPECT_FALSE(model.error().has_value());
}

TEST_F(AppMenusTest, ExportFromTheMenuWritesTheSelectedScriptAsText)
{
    // The slash in the title would split a file name into folders; the suggested name is expected
    // to carry a hyphen in its place, "Q1-Q2.txt".
    model.add(QStringLiteral("Q1/Q2"), QStringLiteral("Zahlen für das Quartal\n## Ausblick\n"));
    chooser->saveAddress = folder + QStringLiteral("/export.txt");

    item(QStringLiteral("Datei"), QStringLiteral("Text exportieren …"))->trigger();

    EXPECT_EQ(chooser->lastSuggestedName, QStringLiteral("Q1-Q2.txt"));
    // The text is read from the address the chooser returned, not from the suggested name, and
    // must match the script in full, heading marks included.
    EXPECT_EQ(QString::fromUtf8(readFile(chooser->saveAddress)), model.text());
}

} // namespace
} // namespace mirovane
