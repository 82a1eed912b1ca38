/*
 * Checks a script editor against the application model it edits: key events and view calls go in
 * on one side, and the text, rich text, undo stack and layout are compared on the other. Tests
 * usually open a script through the shared fixture, place the caret or a selection, act, then read
 * the result back from the model, so a passing check also shows that the edit was stored. The
 * later tests work on very long scripts, where the type has to shrink until Qt's layout can take
 * the document. Those that could hang run under a timer thread that ends the process.
 */
#include "app/app_model.h"
#include "editor/editor_style.h"
#include "editor/script_editor.h"
#include "editor/script_text_view.h"
#include "model/rtf_reader.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace mirovane;

namespace {

// Sends a press and a release for each character, as a keyboard would. Qt's key codes for letters
// are those of the capitals, hence toUpper() for the code while the event text keeps its case. A
// line feed goes out as Key_Return with the text "\r", which is what a real Return key carries.
void type(QWidget& widget, const QString& text)
{
    for (const QChar c : text) {
        const int key = c == QLatin1Char('\n') ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        const QString typed = c == QLatin1Char('\n') ? QStringLiteral("\r") : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QApplication::sendEvent(&widget, &release);
    }
}

// Sends a key press without text and without a release, enough for shortcuts such as Ctrl+Z.
void press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget, &event);
}

// The editor holds on to the model it was built with, so the model is declared first: members are
// destroyed in reverse order, and the editor goes before the model does.
struct EditorFixture : ::testing::Test {
    AppModel model { test::makeTempDir(),
        AppModel::Timing { std::chrono::milliseconds(1), std::chrono::milliseconds(1000) } };
    std::unique_ptr<ScriptEditor> editor;

    // Adds the script before building the editor, so the new editor starts with it already in the
    // model. An editor left from an earlier call is replaced only after the new one is built, so
    // it still exists while the script is added.
    void open(const QString& text)
    {
        model.add(QStringLiteral("Skript"), text);
        editor = std::make_unique<ScriptEditor>(model);
        editor->resize(800, 600);
    }
    ScriptTextView& view() { return editor->view(); }
    // The anchor stays at from and the caret ends at to. A QTextCursor made on the document is
    // independent of the view, so nothing is selected there until setTextCursor() hands it over.
    void select(int from, int to)
    {
        QTextCursor cursor(view().document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        view().setTextCursor(cursor);
    }
    void caret(int at) { select(at, at); }
    // Reads the rich text the model holds, not what the view shows. Missing data fails the test
    // here but does not stop it: the reader then gets an empty byte array.
    AttributedText storedRich()
    {
        const auto data = model.richTextData();
        EXPECT_TRUE(data.has_value());
        return RtfReader::read(data.value_or(QByteArray()));
    }
    bool storedBold(int at) { return storedRich().formatAt(at).fontWeight() >= QFont::Bold; }
};

} // namespace

// Does not use open(), because the signal has to be connected after the script is added and before
// the editor is built. Otherwise the count would include the add, or miss a write made while the
// editor loads.
TEST_F(EditorFixture, OpeningAScriptChangesNothingInTheModel)
{
    model.add(QStringLiteral("Skript"), QStringLiteral("Hallo\n## Hauptteil\n> Kurz zur Kamera schauen"));
    int changes = 0;
    QObject::connect(&model, &AppModel::libraryChanged, [&] { ++changes; });
    editor = std::make_unique<ScriptEditor>(model);
    EXPECT_EQ(editor->viewText(), model.text());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(model.scriptEditor(), &view());
}

TEST_F(EditorFixture, TypingSavesTextAndRichTextAtTheStoredSizeAndIsOneStep)
{
    open(QStringLiteral("Hallo"));
    caret(5);
    type(view(), QStringLiteral(" Welt"));
    EXPECT_EQ(model.text(), QStringLiteral("Hallo Welt"));
    EXPECT_EQ(storedRich().text, QStringLiteral("Hallo Welt"));
    // RTF counts font sizes in half points, so \fs30 is 15 points, whatever size the view
    // displays.
    EXPECT_TRUE(model.richTextData()->contains("\\fs30"));
    // Five typed characters make a single undo step, so the one undo below removes all of " Welt".
    EXPECT_EQ(editor->undoStack().count(), 1);
    view().undo();
    EXPECT_EQ(model.text(), QStringLiteral("Hallo"));
    view().redo();
    EXPECT_EQ(model.text(), QStringLiteral("Hallo Welt"));
}

TEST_F(EditorFixture, MovingTheCaretEndsTheTypingStep)
{
    open(QStringLiteral("ab"));
    caret(2);
    type(view(), QStringLiteral("cd"));
    // Moving the caret closes the step holding "cd"; the "x" starts a second one, and a single
    // Ctrl+Z takes back only that.
    caret(0);
    type(view(), QStringLiteral("x"));
    EXPECT_EQ(model.text(), QStringLiteral("xabcd"));
    EXPECT_EQ(editor->undoStack().count(), 2);
    press(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.text(), QStringLiteral("abcd"));
}

TEST_F(EditorFixture, AKeystrokeInsideALineRestylesOneBlock)
{
    open(QStringLiteral("eins\nzwei\ndrei"));
    // "eins" and its line break fill offsets 0 to 4, so 7 lies between the w and the e of "zwei".
    // The edit touches no line break, and one block is all that may be restyled.
    caret(7);
    type(view(), QStringLiteral("x"));
    EXPECT_EQ(editor->lastRestyledBlocks(), 1);
    EXPECT_EQ(model.text(), QStringLiteral("eins\nzwxei\ndrei"));
}

TEST_F(EditorFixture, FormatUndoAndRedo)
{
    open(QStringLiteral("ein Wort hier"));
    select(4, 8);
    view().format(ScriptTextView::boldTrait);
    EXPECT_TRUE(storedBold(5));
    EXPECT_FALSE(storedBold(1));
    view().undo();
    EXPECT_FALSE(storedBold(5));
    view().redo();
    EXPECT_TRUE(storedBold(5));
}

// The first pass makes only "ab" bold. Over the whole text the first character is then bold, so
// the trait is removed everywhere, even though most of the selection lacked it. The third pass
// starts on a plain character and sets it everywhere.
TEST_F(EditorFixture, TheFirstSelectedCharacterDecidesTheTraitDirection)
{
    open(QStringLiteral("abcdef"));
    select(0, 2);
    view().format(ScriptTextView::boldTrait);
    select(0, 6);
    view().format(ScriptTextView::boldTrait);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(storedBold(i)) << i;
    select(0, 6);
    view().format(ScriptTextView::boldTrait);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(storedBold(i)) << i;
}

TEST_F(EditorFixture, FormatWithoutSelectionChangesOnlyWhatIsTypedNext)
{
    open(QStringLiteral("abc"));
    caret(3);
    const auto before = model.richTextData();
    // With no selection the trait waits at the caret: the stored bytes stay identical and no undo
    // step appears. The next typed character, at offset 3, is the first to carry it.
    view().toggleUnderline();
    EXPECT_EQ(model.richTextData(), before);
    EXPECT_EQ(editor->undoStack().count(), 0);
    type(view(), QStringLiteral("d"));
    EXPECT_TRUE(storedRich().formatAt(3).fontUnderline());
    EXPECT_FALSE(storedRich().formatAt(0).fontUnderline());
}

TEST_F(EditorFixture, SwitchingScriptsClearsUndo)
{
    open(QStringLiteral("erstes"));
    caret(6);
    type(view(), QStringLiteral("!"));
    ASSERT_EQ(editor->undoStack().count(), 1);
    // Adding a script also selects it, so the open editor changes over without being rebuilt. The
    // ASSERT above makes sure there was a step to clear.
    model.add(QStringLiteral("Zwei"), QStringLiteral("zweites"));
    EXPECT_EQ(editor->viewText(), QStringLiteral("zweites"));
    EXPECT_EQ(editor->undoStack().count(), 0);
    EXPECT_EQ(view().textCursor().position(), 0);
}

TEST_F(EditorFixture, UndoAfterAnOutsideChangePutsBackOnlyItsOwnRange)
{
    open(QStringLiteral("ein Wort hier"));
    select(4, 8);
    view().format(ScriptTextView::boldTrait);
    // The chapter is appended behind the bold word, so offsets 4 to 8 still hold the same
    // characters and the step stays valid. Undoing it must take off the bold without restoring the
    // older text, which would drop the new chapter.
    model.addChapter(QStringLiteral("Neu"));
    ASSERT_TRUE(model.text().endsWith(QStringLiteral("## Neu\n")));
    EXPECT_EQ(editor->viewText(), model.text());
    EXPECT_EQ(editor->undoStack().count(), 1);
    press(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(storedBold(5));
    EXPECT_TRUE(model.text().endsWith(QStringLiteral("## Neu\n")));
}

TEST_F(EditorFixture, AStepWhoseCharactersMovedClearsTheStack)
{
    open(QStringLiteral("abc"));
    caret(3);
    type(view(), QStringLiteral("de"));
    // The replacement no longer contains the typed "de" at its old place, so the step cannot be
    // applied. Undo leaves the new text as it is and empties the stack.
    model.updateText(QStringLiteral("xy"));
    EXPECT_EQ(editor->viewText(), QStringLiteral("xy"));
    view().undo();
    EXPECT_EQ(model.text(), QStringLiteral("xy"));
    EXPECT_EQ(editor->undoStack().count(), 0);
}

TEST_F(EditorFixture, InsertedLinesBreakOnlyInTheMiddleOfALine)
{
    // selectedFrom is where the selected placeholder begins in the resulting text, just after the
    // line marker. Splitting "abcd" at 2 gives "ab" and a line break, so a note's words begin at 3
    // + 2 = 5 and a chapter's, whose marker is one character longer, at 6.
    struct Case {
        const char* text;
        int at;
        bool note;
        const char* expected;
        int selectedFrom;
    };
    const Case cases[] = {
        { "abc", 0, true, "> Regiehinweis hier schreiben\nabc", 2 },
        { "ab\ncd", 3, true, "ab\n> Regiehinweis hier schreiben\ncd", 5 },
        { "abcd", 2, true, "ab\n> Regiehinweis hier schreiben\ncd", 5 },
        { "abc", 0, false, "## Kapitel\nabc", 3 },
        { "ab\ncd", 3, false, "ab\n## Kapitel\ncd", 6 },
        { "abcd", 2, false, "ab\n## Kapitel\ncd", 6 },
    };
    for (const Case& c : cases) {
        // Empties the library so that each case starts with its own script as the only one.
        model.updateLibrary([](Library& library) { library.scripts.clear(); });
        open(QString::fromUtf8(c.text));
        caret(c.at);
        if (c.note)
            view().insertNote();
        else
            view().insertChapter();
        EXPECT_EQ(model.text(), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(view().textCursor().selectionStart(), c.selectedFrom) << c.text;
        EXPECT_EQ(
            view().textCursor().selectedText(), c.note ? ScriptTextView::notePlaceholder : QStringLiteral("Kapitel"));
        EXPECT_EQ(editor->undoStack().count(), 1);
    }
}

TEST_F(EditorFixture, RichTextForAnotherTextLoadsAsPlainText)
{
    open(QStringLiteral("alt"));
    select(0, 3);
    view().format(ScriptTextView::boldTrait);
    // Writes the plain text past the editor and leaves the rich text of "alt" in place. The two no
    // longer agree, so the bold stored for the old text must not show up on the new one.
    model.updateLibrary(
        [&](Library& library) { library.scripts[*model.selectedIndex()].text = QStringLiteral("neu"); });
    EXPECT_EQ(editor->viewText(), QStringLiteral("neu"));
    EXPECT_LT(editor->viewRichText().formatAt(0).fontWeight(), QFont::Bold);
}

// Line break styles and composed or decomposed accents count as equal, since they are the same
// text to a reader. A no-break space is a different character from a blank and must be told apart.
TEST_F(EditorFixture, DocumentBreaksCompareAsLineFeeds)
{
    EXPECT_TRUE(ScriptEditor::sameText(QStringLiteral("a\nb\nc\nd"), QStringLiteral("a\r\nb\rc\u2029d")));
    EXPECT_TRUE(ScriptEditor::sameText(QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301")));
    EXPECT_FALSE(ScriptEditor::sameText(QStringLiteral("a b"), QStringLiteral("a\u00a0b")));
}

// QTextDocument::toPlainText() turns U+00A0 into an ordinary blank, so text saved through it would
// lose the character on the first keystroke.
TEST_F(EditorFixture, NoBreakSpacesSurvive)
{
    open(QStringLiteral("a\u00a0b"));
    caret(3);
    type(view(), QStringLiteral("c"));
    EXPECT_EQ(model.text(), QStringLiteral("a\u00a0bc"));
}

// Applies 200 random edits, each restyled incrementally, then writes the result into a fresh
// document, styles that in one full pass and compares the two. Any block the incremental pass
// overlooked shows up as a difference.
TEST_F(EditorFixture, IncrementalPassEqualsAFullPassAfterRandomEdits)
{
    open(QStringLiteral("Start\n## Kopf\n> Hinweis\nText"));
    // The fixed seed gives the same sequence of edits on each run, so a failure can be reproduced.
    QRandomGenerator random(7);
    // Pieces of markers as well as whole ones, so that lines turn into headings or notes and back
    // as characters arrive or vanish.
    const QStringList pieces { "x", "\n", "## ", "> ", "#", ">", " ", "Wort" };
    for (int i = 0; i < 200; ++i) {
        const int length = int(editor->viewText().size());
        const int at = int(random.bounded(length + 1));
        QTextCursor cursor(view().document());
        cursor.setPosition(at);
        // About a third of the edits select one to four characters, cut off at the end of the
        // text; a cursor already at the end has nothing to select.
        if (random.bounded(3) == 0 && at < length)
            cursor.setPosition(std::min(length, at + int(random.bounded(4)) + 1), QTextCursor::KeepAnchor);
        if (random.bounded(5) == 0) {
            view().setTextCursor(cursor);
            view().format(random.bounded(2) ? ScriptTextView::boldTrait : ScriptTextView::italicTrait);
        } else {
            // Inserts through the document rather than by key events, which also replaces the
            // selected characters. The editor has to notice the change from the document itself.
            cursor.insertText(pieces.at(int(random.bounded(pieces.size()))));
        }
    }
    const AttributedText incremental = AttributedText::fromDocument(*view().document());
    EXPECT_EQ(model.text(), incremental.text);
    QTextDocument fresh;
    incremental.writeTo(fresh);
    editor->styler().restyleAll(fresh);
    EXPECT_EQ(AttributedText::fromDocument(fresh), incremental);
    QTextBlock a = view().document()->begin();
    // Paragraph formats are compared separately, block by block. Both documents hold the same text
    // and so split into the same blocks, which lets the two iterators advance together.
    for (QTextBlock b = fresh.begin(); b.isValid(); b = b.next(), a = a.next())
        EXPECT_EQ(a.blockFormat(), b.blockFormat()) << b.text().toStdString();
}

// Blank lines get the ordinary paragraph, also where they split off a heading, whose paragraph
// a new line inherits, and the heading around them keeps its own.
TEST_F(EditorFixture, BlankLinesTakeTheOrdinaryParagraph)
{
    open(QStringLiteral("## Kopf\n\n> Hinweis\n\n\nText\n"));
    const QTextBlockFormat ordinary = editor->styler().paragraph();
    const QTextBlockFormat heading = EditorStyle::headingParagraph(ordinary, editor->styler().scale());
    // Were the two formats equal, the checks below would pass whatever paragraph a line had.
    ASSERT_NE(ordinary, heading);
    auto expectParagraphs = [&](const char* when) {
        for (QTextBlock block = view().document()->begin(); block.isValid(); block = block.next()) {
            const bool isHeading = block.text().startsWith(QStringLiteral("##"));
            EXPECT_EQ(block.blockFormat(), isHeading ? heading : ordinary)
                << when << ": block " << block.blockNumber() << " '" << block.text().toStdString() << "'";
        }
    };
    expectParagraphs("opened");
    QTextCursor cursor(view().document());
    cursor.setPosition(int(QStringLiteral("## Kopf").size()));
    view().setTextCursor(cursor);
    // Typed at the end of the heading: each Return splits a block there, and the new block starts
    // out with the heading's format until the styling pass corrects it.
    type(view(), QStringLiteral("\n\n"));
    expectParagraphs("typed after the heading");
    cursor.setPosition(0);
    view().setTextCursor(cursor);
    // Return at offset 0 leaves an empty block on top and moves the heading text into the second
    // one, so here the heading must keep its format while the block above gets the ordinary one.
    type(view(), QStringLiteral("\n"));
    expectParagraphs("typed before the heading");
}

TEST_F(EditorFixture, PastedRichTextTakesTheBaseFontKeepsBoldAndLeavesPicturesOut)
{
    open(QStringLiteral("ab"));
    caret(1);
    QMimeData data;
    data.setHtml(QStringLiteral("<span style=\"font-family:Serif; font-size:40pt; font-weight:700\">X</span>"
                                "<img src=\"data:image/png;base64,iVBORw0KGgo=\">Y"));
    view().insert(&data);
    // The picture leaves no placeholder character behind: X and Y stand side by side between the
    // old letters, which puts the X at offset 1.
    EXPECT_EQ(model.text(), QStringLiteral("aXYb"));
    const QTextCharFormat pasted = editor->viewRichText().formatAt(1);
    EXPECT_GE(pasted.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(pasted.fontPointSize(), editor->styler().baseFont().pointSizeF());
    EXPECT_EQ(editor->undoStack().count(), 1);
}

TEST_F(EditorFixture, HighlightToggledTwiceLeavesAClearBackground)
{
    open(QStringLiteral("abc"));
    select(0, 3);
    view().toggleHighlight(QColor(255, 200, 0));
    EXPECT_NEAR(editor->viewRichText().formatAt(1).background().color().alphaF(), 0.3, 0.01);
    select(0, 3);
    view().toggleHighlight(QColor(255, 200, 0));
    const QTextCharFormat format = editor->viewRichText().formatAt(1);
    // Switching the highlight off leaves a fully transparent brush in place instead of removing
    // the property, so hasProperty() alone does not tell whether text is highlighted.
    EXPECT_TRUE(format.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_EQ(format.background().color().alpha(), 0);
}

TEST_F(EditorFixture, DisplayColoursFollowEverySettingsChange)
{
    open(QStringLiteral("Text\n## Hauptteil\n> Kurz zur Kamera schauen"));
    // Display colours live in the layout's extra formats, not in the document's character formats,
    // so they are read from there. Only the first range of the block is looked at; a block without
    // any gives an invalid colour.
    auto colourOf = [&](int block) {
        const QList<QTextLayout::FormatRange> formats = view().document()->findBlockByNumber(block).layout()->formats();
        return formats.isEmpty() ? QColor() : formats.first().format.foreground().color();
    };
    EXPECT_EQ(colourOf(0), QColor(Qt::white));
    EXPECT_EQ(colourOf(1), QColor::fromRgbF(0.25f, 0.65f, 1.0f));
    // Changing only the size must leave the role colours of headings and notes as they were.
    model.updateSettings([](PrompterSettings& s) { s.fontSize = 60; });
    EXPECT_EQ(colourOf(1), QColor::fromRgbF(0.25f, 0.65f, 1.0f));
    EXPECT_EQ(colourOf(2), QColor::fromRgbF(1.0f, 0.62f, 0.12f));
    model.updateSettings([](PrompterSettings& s) {
        s.textRed = 0;
        s.noteStyle.red = 0;
    });
    // White with its red taken out is cyan; the note likewise loses only its red part.
    EXPECT_EQ(colourOf(0), QColor::fromRgbF(0, 1, 1));
    EXPECT_EQ(colourOf(2), QColor::fromRgbF(0.0f, 0.62f, 0.12f));
    // Stored text carries no display colour.
    EXPECT_FALSE(editor->viewRichText().formatAt(0).hasProperty(QTextFormat::ForegroundBrush));
}

// A run of hundreds of characters without a blank would take Qt's layout time in the square of
// its length; such a script wraps anywhere, every other at word boundaries, text unchanged.
TEST_F(EditorFixture, AScriptWithAnEndlessWordWrapsAnywhere)
{
    const QString endless = QStringLiteral("Anfang ") + QString(20'000, u'x') + QStringLiteral(" Ende");
    open(endless);
    EXPECT_EQ(view().wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(view().document()->toPlainText(), endless);
    model.add(QStringLiteral("Kurz"), QStringLiteral("Ein ganz normaler Text."));
    editor->update();
    EXPECT_EQ(view().wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

namespace {

// Ends the whole test program when the scope is not left in time: a layout that never finishes
// must fail the test, not hold up the run.
class Watchdog {
public:
    // The thread starts inside the initialiser list and uses the mutex, condition and flag at
    // once. m_thread is therefore declared last, so the others exist before it runs. The text
    // behind what is not copied and must outlive the object.
    Watchdog(std::chrono::seconds limit, const char* what)
        : m_thread([this, limit, what] {
            std::unique_lock lock(m_mutex);
            // The predicate covers a wake-up without cause, and a scope that is left before the
            // thread begins to wait. The result is false only if the flag is still unset when the
            // limit runs out.
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                std::fprintf(stderr, "Watchdog: %s did not finish within %lld s\n", what,
                    static_cast<long long>(limit.count()));
                std::fflush(stderr);
                // The main thread may be stuck in a layout, so the process ends without running
                // destructors or exit handlers. Those would also have flushed the streams, hence
                // the explicit flush above.
                std::_Exit(EXIT_FAILURE);
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            // Setting the flag under the lock keeps it from falling between the thread's check and
            // its wait, where the notification would be lost and join() would last until the
            // limit.
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// Returns exactly size characters, cutting the last piece if need be: "ab" to size 3 grows to
// "abab" and is cut to "aba". The reserve has room for that overshoot. The piece must not be
// empty, or the loop would make no progress.
QString repeated(const QString& piece, qsizetype size)
{
    QString text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    text.truncate(size);
    return text;
}

// Qt's document layout loops for ever on a line below this height (INT_MAX / 256 pixels).
constexpr double kQtLayoutLimit = 8'388'607;

} // namespace

// Each of these was taller than Qt's layout can take at the prompter's own size, and opening it
// never finished: large type in a narrow editor, empty lines, heading lines with their spaces.
TEST_F(EditorFixture, ATooTallScriptOpensSmallerAndItsLayoutFinishes)
{
    struct Case {
        const char* name;
        QString text;
        double fontSize;
        int width;
    };
    const Case cases[] = {
        { "prose at 120", repeated(QStringLiteral("Guten Abend und willkommen "), 400'000), 120, 400 },
        { "one word at 120", QString(400'000, u'x'), 120, 400 },
        { "empty lines", QString(80'000, u'\n'), 120, 800 },
        { "headings", repeated(QStringLiteral("## K\n"), 300'000), 120, 800 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.updateSettings([&](PrompterSettings& settings) { settings.fontSize = c.fontSize; });
        model.add(QStringLiteral("Lang"), c.text);
        // Created before the editor, so the limit covers building, resizing, showing and the
        // layout.
        const Watchdog watchdog(std::chrono::seconds(120), c.name);
        editor = std::make_unique<ScriptEditor>(model);
        editor->resize(c.width, 600);
        editor->show();
        // Qt lays out long documents lazily; asking for the size makes it finish, so this is where
        // an endless layout would hang.
        const double height = view().document()->size().height();
        EXPECT_LT(height, EditorStyle::tallestDocument);
        EXPECT_LT(editor->styler().scale(), 1.0);
        EXPECT_EQ(editor->viewText(), c.text);
        // Removes the editor before the next round changes the settings and adds another script,
        // which it would otherwise have to follow.
        editor.reset();
    }
}

// The estimate that picks the scale never falls short of the height Qt lays out.
TEST_F(EditorFixture, TheHeightEstimateCoversTheLayout)
{
    struct Case {
        const char* name;
        QString text;
        double lineSpacing;
    };
    // Words a little wider than half the column leave nearly half of every line empty.
    const QString halfColumn = repeated(QStringLiteral("Wasserschaden "), 30'000);
    const Case cases[] = {
        { "prose", repeated(QStringLiteral("Guten Abend, und willkommen zur Sendung. "), 30'000), 14 },
        { "half-column words", halfColumn, 14 },
        { "one word", QString(30'000, u'W'), 14 },
        { "tight lines", repeated(QStringLiteral("Guten Abend und willkommen\n"), 30'000), -20 },
        { "roles", repeated(QStringLiteral("## Teil eins\n> Zur Kamera\nText\n\n"), 30'000), 30 },
        { "wide letters", repeated(QString::fromUtf8("字幕 テレプロンプター "), 20'000), 14 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.updateSettings([&](PrompterSettings& settings) { settings.lineSpacing = c.lineSpacing; });
        open(c.text);
        editor->resize(520, 600);
        editor->show();
        const double height = view().document()->size().height();
        const double scale = editor->styler().scale();
        // The estimate gets the same text, settings and scale as the layout just measured, and the
        // viewport's width, not the editor's, since frame and scroll bar take their share. It may
        // be too high, never too low.
        EXPECT_LE(height,
            EditorStyle::estimatedHeight(c.text, model.settings(), view().viewport()->width(), scale));
        EXPECT_LT(height, kQtLayoutLimit);
        editor.reset();
    }
}

// An ordinary script keeps the prompter's size; a shrunken one still stores at the RTF base.
TEST_F(EditorFixture, OnlyTooTallScriptsShrinkAndStoredSizesKeepTheirBase)
{
    open(repeated(QStringLiteral("Guten Abend und willkommen "), 20'000));
    editor->show();
    EXPECT_EQ(editor->styler().scale(), 1.0);
    EXPECT_DOUBLE_EQ(editor->styler().baseFont().pointSizeF(), EditorStyle::baseFont(model.settings()).pointSizeF());

    model.updateSettings([](PrompterSettings& settings) { settings.fontSize = 120; });
    open(repeated(QStringLiteral("Guten Abend und willkommen "), 300'000));
    editor->resize(400, 600);
    editor->show();
    ASSERT_LT(editor->styler().scale(), 1.0);
    caret(0);
    type(view(), QStringLiteral("A"));
    // The stored size stays at 15 points although the view is scaled down. \fs240 would be the 120
    // points of the setting, leaked from the display into the stored text.
    EXPECT_TRUE(model.richTextData()->contains("\\fs30"));
    EXPECT_FALSE(model.richTextData()->contains("\\fs240"));
}

// The same text grows taller in a narrower column: the scale follows before Qt lays it out.
TEST_F(EditorFixture, NarrowingTheEditorShrinksATallScriptFirst)
{
    model.updateSettings([](PrompterSettings& settings) { settings.fontSize = 120; });
    open(repeated(QStringLiteral("Guten Abend und willkommen "), 120'000));
    editor->resize(1600, 600);
    editor->show();
    const Watchdog watchdog(std::chrono::seconds(120), "the narrowed editor");
    ASSERT_LT(view().document()->size().height(), EditorStyle::tallestDocument);
    const double wide = editor->styler().scale();
    // The editor is already visible, so the resize takes effect at once, and the new scale must be
    // chosen before the text is wrapped to the narrower column.
    editor->resize(400, 600);
    EXPECT_LT(view().document()->size().height(), EditorStyle::tallestDocument);
    const double narrow = editor->styler().scale();
    EXPECT_LT(narrow, wide);
    // Wider margins narrow the column as well.
    model.updateSettings([](PrompterSettings& settings) {
        settings.layout.marginLeft = 100;
        settings.layout.marginRight = 100;
    });
    EXPECT_LT(view().document()->size().height(), EditorStyle::tallestDocument);
    EXPECT_LT(editor->styler().scale(), narrow);
}

// A paste is laid out before the styling pass: the script shrinks before it goes in.
TEST_F(EditorFixture, PastingATallTextShrinksTheScriptFirst)
{
    model.updateSettings([](PrompterSettings& settings) { settings.fontSize = 120; });
    open(QStringLiteral("Hallo"));
    editor->resize(400, 600);
    editor->show();
    // The short script starts at full size, so the smaller scale seen after the paste can only
    // come from the pasted text.
    ASSERT_EQ(editor->styler().scale(), 1.0);
    QMimeData pasted;
    pasted.setText(repeated(QStringLiteral("Guten Abend und willkommen "), 400'000));
    const Watchdog watchdog(std::chrono::seconds(120), "the paste");
    caret(5);
    view().insert(&pasted);
    EXPECT_LT(view().document()->size().height(), EditorStyle::tallestDocument);
    EXPECT_LT(editor->styler().scale(), 1.0);
    EXPECT_EQ(model.text(), QStringLiteral("Hallo") + pasted.text());
}
