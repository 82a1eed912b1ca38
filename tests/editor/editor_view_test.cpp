/*
 * Drives the editor pane through its real widgets and checks what arrives in AppModel and
 * GlassUIState. Texts, styles and the title travel from widget to model and back again through the
 * model's signals, while the editing state lives in the GlassUIState that the pane shares. Widgets
 * without an accessor are looked up by type, caption or accessible name, so changing those strings
 * affects these tests. Tests about focus and keys need a shown, active window, because Qt hands
 * out keyboard focus only there.
 */
#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "editor/colour_well.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_view.h"
#include "editor/role_style_card.h"
#include "editor/script_editor.h"
#include "editor/script_text_view.h"
#include "fakes/fake_defaults.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSlider>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace mirovane;

namespace {

// Gives exactly count words with single blanks between them, and an empty string for 0.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("wort"));
    return list.join(QLatin1Char(' '));
}

// Googletest builds a new fixture for each test, so each one gets its own folder and defaults. ui
// is constructed from defaults and has to be declared after it.
struct PaneFixture : ::testing::Test {
    AppModel model { test::makeTempDir() };
    test::FakeDefaults defaults;
    GlassUIState ui { defaults };
};

} // namespace

TEST(EditorView, CountLabel)
{
    // Seconds are rounded before the unit is chosen: 130 / 2.2 = 59.09 stays at 59 seconds, while
    // 131 / 2.2 = 59.55 becomes 60 and so shows as a minute. Minutes round as well: 10000 / 2.2 =
    // 4545 seconds is 75.8 minutes, hence 1 hour 16.
    EXPECT_EQ(EditorView::countLabel(130, 2.2), QStringLiteral("130 Wörter · ≈ 59 Sek"));
    EXPECT_EQ(EditorView::countLabel(131, 2.2), QStringLiteral("131 Wörter · ≈ 1 Min"));
    EXPECT_EQ(EditorView::countLabel(10000, 2.2), QStringLiteral("10000 Wörter · ≈ 1 Std 16 Min"));
    EXPECT_EQ(EditorView::countLabel(0, 2.2), QStringLiteral("0 Wörter · ≈ 0 Sek"));
}

TEST_F(PaneFixture, CountLeavesOutHeadingsAndDirections)
{
    // The heading and the direction hold two words each. One of them slipping into the count would
    // change the number, and 131 would also tip the time over to a minute.
    model.add(QStringLiteral("S"), QStringLiteral("## Kopf hier\n") + words(130) + QStringLiteral("\n> nicht gelesen"));
    EditorView pane(model, ui);
    EXPECT_EQ(pane.countText(), QStringLiteral("130 Wörter · ≈ 59 Sek"));
}

TEST_F(PaneFixture, ToolbarTakesTwoRowsWhenOneDoesNotFit)
{
    model.add(QStringLiteral("S"), QStringLiteral("Text"));
    EditorView pane(model, ui);
    pane.resize(1600, 700);
    pane.show();
    // The row layout is settled while events are processed, so the height is read only after that,
    // here and after the second resize.
    QApplication::processEvents();
    EXPECT_FALSE(pane.toolbar().twoRows());
    const int oneRow = pane.toolbar().height();
    // Derived from the width the toolbar itself reports, because fonts and widget style change how
    // much room one row takes.
    pane.resize(pane.toolbar().oneRowWidth() - 10 + 28, 700);
    QApplication::processEvents();
    EXPECT_TRUE(pane.toolbar().twoRows());
    EXPECT_GT(pane.toolbar().height(), oneRow);
}

TEST_F(PaneFixture, ClosingThePopoverClearsShowStyles)
{
    EditorView pane(model, ui);
    pane.show();
    pane.setShowStyles(true);
    ASSERT_TRUE(pane.stylesPopover());
    EXPECT_TRUE(pane.stylesPopover()->isVisible());
    // Closes the popover itself instead of calling setShowStyles(false), as a click elsewhere
    // would. The pane has to notice and bring its flag into line, or the next request to show the
    // styles would find it already set.
    pane.stylesPopover()->close();
    EXPECT_FALSE(pane.showStyles());
}

TEST_F(PaneFixture, EscapeClosesAnOpenPopoverBeforeItEndsEditing)
{
    ui.setEditing(true);
    EditorView pane(model, ui);
    pane.show();
    // Focus goes to a widget in the active window, so the pane is activated first, and again
    // further down once the popover is gone.
    QApplication::setActiveWindow(&pane);
    pane.editor().view().setFocus();
    pane.setShowStyles(true);
    ASSERT_TRUE(pane.stylesPopover());
    // One Escape may do one thing. The first goes to the popover and must leave editing on; the
    // second, sent to the text, ends it.
    QTest::keyClick(pane.stylesPopover(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(pane.showStyles());
    EXPECT_TRUE(ui.editing());
    QApplication::setActiveWindow(&pane);
    pane.editor().view().setFocus();
    QTest::keyClick(&pane.editor().view(), Qt::Key_Escape);
    EXPECT_FALSE(ui.editing());
}

TEST_F(PaneFixture, FertigEndsEditing)
{
    ui.setEditing(true);
    EditorView pane(model, ui);
    pane.show();
    QToolButton* done = nullptr;
    // The button has no accessor, so its caption identifies it. The ASSERT below keeps a changed
    // caption from ending in a null dereference.
    for (auto* button : pane.findChildren<QToolButton*>()) {
        if (button->text() == QStringLiteral("Fertig"))
            done = button;
    }
    ASSERT_TRUE(done);
    done->click();
    EXPECT_FALSE(ui.editing());
}

TEST_F(PaneFixture, RoleCardsWriteTheSettingsAndResetInOneWrite)
{
    ScriptStyleControls controls(model);
    RoleStyleCard& note = *controls.noteCard();
    // These are the defaults as the cards show them, and the later checks start from them. Moving
    // a slider to its end shows the upper limit of its range: 2.0 for the scale and 0.6 for the
    // background.
    EXPECT_EQ(note.sizeValue()->text(), QStringLiteral("100 %"));
    EXPECT_EQ(note.backgroundValue()->text(), QStringLiteral("12 %"));
    note.scaleSlider()->setValue(note.scaleSlider()->maximum());
    EXPECT_DOUBLE_EQ(model.settings().noteStyle.scale, 2.0);
    EXPECT_EQ(note.sizeValue()->text(), QStringLiteral("200 %"));
    note.backgroundSlider()->setValue(note.backgroundSlider()->maximum());
    EXPECT_NEAR(model.settings().noteStyle.backgroundOpacity, 0.6, 1e-9);
    note.colourWell()->pick(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.3f));
    // QColor keeps its channels as integers, so 0.4 does not come back exactly and needs a
    // tolerance.
    EXPECT_NEAR(model.settings().noteStyle.green, 0.4, 1e-3);

    int writes = 0;
    // Connected after the slider and colour changes, so that the count covers the reset alone.
    // Scale, background and colour must go back in one update; resetting field by field would
    // announce several changes.
    QObject::connect(&model, &AppModel::libraryChanged, [&] { ++writes; });
    note.reset();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(model.settings().noteStyle, ScriptRoleStyle::noteDefault());
    controls.headingCard()->reset();
    EXPECT_EQ(model.settings().headingStyle, ScriptRoleStyle::headingDefault());
    EXPECT_DOUBLE_EQ(RoleStyleCard::sampleSize(0.4), 6);
    // 12.5 rounds up to 13.
    EXPECT_EQ(RoleStyleCard::percent(0.125), QStringLiteral("13 %"));
}

TEST_F(PaneFixture, StoredStylesOutsideTheSliderRangesStayAsTheyAre)
{
    // 3.0 lies beyond the slider's end at 2.0. QSlider limits the value it is given, so building
    // the card must not write the slider's position back to the model, and the label has to come
    // from the setting.
    model.updateSettings([](PrompterSettings& s) { s.noteStyle.scale = 3.0; });
    ScriptStyleControls controls(model);
    EXPECT_EQ(controls.noteCard()->sizeValue()->text(), QStringLiteral("300 %"));
    EXPECT_DOUBLE_EQ(model.settings().noteStyle.scale, 3.0);
}

TEST_F(PaneFixture, ColourWellColoursTheSelection)
{
    model.add(QStringLiteral("S"), QStringLiteral("rot hier"));
    EditorView pane(model, ui);
    QTextCursor cursor(pane.editor().view().document());
    cursor.setPosition(0);
    // Selects "rot", characters 0 to 2. The cursor is a separate object, and the view takes over
    // the selection only through setTextCursor.
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    pane.editor().view().setTextCursor(cursor);
    auto* well = pane.findChild<ColourWell*>();
    ASSERT_TRUE(well);
    well->pick(QColor(255, 0, 0));
    // Read from inside the selection. The pane's own colour has to follow the pick as well.
    EXPECT_EQ(pane.editor().viewRichText().formatAt(1).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(pane.editorColour(), QColor(255, 0, 0));
}

TEST_F(PaneFixture, TitleFieldRenamesTheSelectedScriptOnly)
{
    // Empties the library and the selection to reach the state without a script.
    model.updateLibrary([](Library& library) { library.scripts.clear(); });
    model.select(std::nullopt);
    EditorView pane(model, ui);
    auto* title = pane.findChild<QLineEdit*>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->placeholderText(), QStringLiteral("Kein Text"));
    title->setText(QStringLiteral("x"));
    // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand.
    // With no script selected the edit must not create one.
    Q_EMIT title->textEdited(QStringLiteral("x"));
    EXPECT_TRUE(model.library().scripts.isEmpty());
    EXPECT_EQ(pane.countText(), QStringLiteral("0 Wörter · ≈ 0 Sek"));

    model.add(QStringLiteral("Alt"), QStringLiteral("Text"));
    EXPECT_EQ(title->text(), QStringLiteral("Alt"));
    // setText leaves the cursor at the end of the field, so 0 means the pane moves it back, which
    // keeps the start of a long title in sight.
    EXPECT_EQ(title->cursorPosition(), 0);
    Q_EMIT title->textEdited(QStringLiteral("Neu"));
    EXPECT_EQ(model.title(), QStringLiteral("Neu"));
}

TEST_F(PaneFixture, TextHintSwitchTurnsTheLineIntoAStageDirectionAndBack)
{
    model.add(QStringLiteral("S"), QStringLiteral("eins\nzwei"));
    EditorView pane(model, ui);
    QTextCursor cursor(pane.editor().view().document());
    // "zwei" starts at position 5, after the line break at 4, so 6 puts the cursor inside the
    // second line. The switch works on the cursor's line, and "eins" must stay untouched.
    cursor.setPosition(6);
    pane.editor().view().setTextCursor(cursor);
    QToolButton* toggle = nullptr;
    for (auto* button : pane.findChildren<QToolButton*>()) {
        if (button->accessibleName() == QStringLiteral("Text ↔ Hinweis"))
            toggle = button;
    }
    ASSERT_TRUE(toggle);
    toggle->click();
    EXPECT_EQ(model.text(), QStringLiteral("eins\n> zwei"));
    // The second click has to remove the blank along with the ">", or the text would not be the
    // same as before.
    toggle->click();
    EXPECT_EQ(model.text(), QStringLiteral("eins\nzwei"));
}

TEST_F(PaneFixture, FontSizeLabelIsRounded)
{
    model.updateSettings([](PrompterSettings& s) { s.fontSize = 47.5; });
    EditorView pane(model, ui);
    bool found = false;
    for (auto* label : pane.findChildren<QLabel*>())
        found = found || label->text() == QStringLiteral("48 pt");
    EXPECT_TRUE(found);
}

namespace {

// A shown, active window holding the pane, as the main window holds it.
struct FocusedPane {
    explicit FocusedPane(PaneFixture& f)
        : pane(new EditorView(f.model, f.ui, &window))
    {
        window.resize(1400, 800);
        pane->setGeometry(0, 0, 1400, 800);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // Activation may arrive late, and the focus checks depend on it. ASSERT macros cannot be
        // used in a constructor, so a failure here is reported but does not stop the test.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    EditorView* pane;
};

} // namespace

TEST_F(PaneFixture, TheTextTakesTheKeysWhenThePaneOpensAndForANewScript)
{
    model.add(QStringLiteral("Erster"), QStringLiteral("Text"));
    FocusedPane shown(*this);
    ScriptTextView& text = shown.pane->editor().view();
    EXPECT_EQ(QApplication::focusWidget(), &text);

    // The title had the keys; a new script (Ctrl+N, "+") gives them to its text.
    shown.pane->findChild<QLineEdit*>()->setFocus();
    // Confirms that the title really took the focus; otherwise the check after adding the script
    // would pass without anything having moved.
    ASSERT_NE(QApplication::focusWidget(), &text);
    model.add(QStringLiteral("Neuer Text"), QString());
    EXPECT_EQ(QApplication::focusWidget(), &text);
    QTest::keyClicks(&text, QStringLiteral("Hallo"));
    EXPECT_EQ(model.text(), QStringLiteral("Hallo"));

    // A change of the same script keeps the focus where the user put it.
    shown.pane->findChild<QLineEdit*>()->setFocus();
    model.updateText(QStringLiteral("Hallo Welt"));
    EXPECT_NE(QApplication::focusWidget(), &text);
}

TEST_F(PaneFixture, CtrlBIAndUFormatTheSelectionAheadOfWindowShortcuts)
{
    model.add(QStringLiteral("S"), QStringLiteral("eins zwei"));
    FocusedPane shown(*this);
    ScriptTextView& text = shown.pane->editor().view();
    // A window shortcut on the same keys must not take them from the text; the keys come through
    // the window, as the desktop delivers them, so that shortcuts see them first.
    int stolen = 0;
    // The shortcuts sit on the window and count each time they fire. In Qt a focused widget keeps
    // such keys by accepting the ShortcutOverride event that comes before the shortcut.
    for (const auto key : { QKeySequence::Bold, QKeySequence::Italic, QKeySequence::Underline }) {
        auto* shortcut = new QShortcut(QKeySequence(key), &shown.window);
        QObject::connect(shortcut, &QShortcut::activated, [&stolen] { ++stolen; });
    }
    const struct {
        QKeySequence::StandardKey key;
        std::function<bool(const QTextCharFormat&)> has;
    } cases[] = {
        { QKeySequence::Bold, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; } },
        { QKeySequence::Italic, [](const QTextCharFormat& f) { return f.fontItalic(); } },
        { QKeySequence::Underline, [](const QTextCharFormat& f) { return f.fontUnderline(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        QTextCursor cursor(text.document());
        cursor.setPosition(0);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        text.setTextCursor(cursor);
        // StandardKey maps to the platform's own keys; the first combination of the sequence is
        // split into key and modifiers for keyClick.
        const QKeyCombination combination = QKeySequence(c.key)[0];
        QTest::keyClick(shown.window.windowHandle(), combination.key(), combination.keyboardModifiers());
        QTextCursor first(text.document());
        // charFormat() describes the character before the cursor, so position 2 reads the "i" of
        // "eins" and position 7 the "w" of "zwei".
        first.setPosition(2);
        EXPECT_TRUE(c.has(first.charFormat()));
        QTextCursor second(text.document());
        second.setPosition(7);
        EXPECT_FALSE(c.has(second.charFormat())) << "only the selection";
        // Once more takes it off again.
        QTest::keyClick(shown.window.windowHandle(), combination.key(), combination.keyboardModifiers());
        EXPECT_FALSE(c.has(first.charFormat()));
    }
    EXPECT_EQ(stolen, 0);
    EXPECT_EQ(model.text(), QStringLiteral("eins zwei"));
}

TEST_F(PaneFixture, TheMenusUndoByNameReachesTheEditorsOwnSteps)
{
    model.add(QStringLiteral("S"), QStringLiteral("eins"));
    FocusedPane shown(*this);
    ScriptTextView& text = shown.pane->editor().view();
    // Typing goes in at the cursor, so it has to stand after "eins" for the expected text to come
    // out.
    text.moveCursor(QTextCursor::End);
    QTest::keyClicks(&text, QStringLiteral(" zwei"));
    ASSERT_EQ(model.text(), QStringLiteral("eins zwei"));
    // "Bearbeiten" reaches the focused field by slot name, as it does any text field.
    ASSERT_TRUE(QMetaObject::invokeMethod(&text, "undo"));
    EXPECT_EQ(model.text(), QStringLiteral("eins"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&text, "redo"));
    EXPECT_EQ(model.text(), QStringLiteral("eins zwei"));
}
