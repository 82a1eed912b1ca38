/*
 * Keeps a text view in step with the model's selected script. Data comes in through update(),
 * which applies settings and reloads only when script or text differ; it goes out through the
 * document's change signals, which record an undo step, restyle, rescale and save. Both directions
 * rely on m_shadow, a copy of the document's text and formats that has to match it position by
 * position. m_busy silences the signal handlers while the editor itself writes to the document,
 * and m_saving keeps a save from returning as an update. Where type size and column width both
 * change, their order depends on whether the type shrinks.
 */
#include "editor/script_editor.h"

#include "app/app_model.h"
#include "editor/editor_style.h"
#include "editor/script_text_view.h"
#include "model/error.h"
#include "model/rtf_reader.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace mirovane {

namespace {

// Qt looks ahead to the next break opportunity for every line it makes, so a run of many
// characters without a blank costs time in the square of its length; a script holding one
// wraps anywhere instead.
bool hasLongUnbrokenRun(const QString& text)
{
    // Counts UTF-16 units since the last blank. A paragraph break is a blank too, so paragraphs do
    // not add up. Exactly 500 units still pass; the 501st makes the result true.
    constexpr qsizetype kLongestRun = 500;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestRun)
            return true;
    }
    return false;
}

} // namespace

// Marks the coordinator busy while it loads, restyles or applies undo.
class ScriptEditor::Guard {
public:
    explicit Guard(ScriptEditor& editor)
        : m_editor(editor)
    {
        // A count rather than a flag: a guard that ends inside another one does not open the
        // signal handlers early.
        ++m_editor.m_busy;
    }
    ~Guard() { --m_editor.m_busy; }
    // A copy would lower the count a second time when it is destroyed.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    ScriptEditor& m_editor;
};

ScriptEditor::ScriptEditor(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    // No layout: the view takes a new width only after a text too tall for it has shrunk.
    m_view = new ScriptTextView(this);
    m_view->setGeometry(rect());
    m_view->setEditor(this);
    m_highlighter = new ScriptHighlighter(m_view->document());
    // The highlighter is given the address of m_styler, so new settings are assigned into that
    // same member instead of replacing the object.
    m_highlighter->setStyler(&m_styler);
    m_model.setScriptEditor(m_view);
    QTextDocument* document = m_view->document();
    // Qt emits contentsChange before contentsChanged. The first handler records what was replaced,
    // the second works on the document once the change is complete.
    connect(document, &QTextDocument::contentsChange, this, &ScriptEditor::contentsChange);
    connect(document, &QTextDocument::contentsChanged, this, &ScriptEditor::contentsChanged);
    connect(m_view, &QTextEdit::cursorPositionChanged, this, &ScriptEditor::cursorMoved);
    connect(m_view, &QTextEdit::selectionChanged, this, &ScriptEditor::cursorMoved);
    connect(&m_model, &AppModel::libraryChanged, this, [this] {
        // The model announces the editor's own save: the view already shows what it holds.
        if (!m_saving)
            update();
    });
    // With nothing loaded yet, applySettings() takes no shortcut and sets font and inset in any
    // case. The update() after it then finds no loaded script and does a full reload.
    applySettings(m_model.settings(), 1.0);
    update();
}

ScriptEditor::~ScriptEditor()
{
    // m_styler is destroyed with the members, before the QWidget base deletes the child view and
    // its document. The highlighter lives that much longer and has to let go of the styler here.
    m_highlighter->setStyler(nullptr);
}

QString ScriptEditor::documentForm(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QChar::ParagraphSeparator))
        return text;
    QString mapped = text;
    // The pair has to go first. If the single "\r" were replaced before it, "a\r\nb" would become
    // "a\n\nb", with a paragraph too many.
    mapped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    mapped.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    mapped.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return mapped;
}

bool ScriptEditor::sameText(const QString& view, const QString& model)
{
    const QString mapped = documentForm(model);
    if (view == mapped)
        return true;
    // Normalizing costs more than comparing, so it runs only after the plain comparison fails. It
    // makes a composed "é" equal to "e" with a combining accent, so a difference in composition
    // alone causes no reload.
    return view.normalized(QString::NormalizationForm_C) == mapped.normalized(QString::NormalizationForm_C);
}

QSize ScriptEditor::sizeHint() const
{
    return m_view->sizeHint();
}

QSize ScriptEditor::minimumSizeHint() const
{
    return m_view->minimumSizeHint();
}

void ScriptEditor::setReferenceWidth(double width)
{
    if (width == m_referenceWidth)
        return;
    m_referenceWidth = width;
    fitColumn();
}

void ScriptEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitColumn();
}

void ScriptEditor::fitColumn()
{
    // width() is already the new width here, while the view still has its old geometry. Before the
    // first load the scale stays as it is, so neither branch below runs.
    const double scale = m_loaded ? scaleFor(m_shadow.text, m_styler.settings()) : m_styler.scale();
    if (scale < m_styler.scale())
        applySettings(m_styler.settings(), scale);
    m_view->setGeometry(rect());
    setInset(m_styler.settings());
    // After a shrink above, the styler already has this scale and the test fails, so at most one
    // of the two restyles happens.
    if (scale > m_styler.scale())
        applySettings(m_styler.settings(), scale);
}

void ScriptEditor::setInset(const PrompterSettings& settings)
{
    const QSizeF inset = EditorStyle::textInset(settings, width(), m_referenceWidth);
    const int side = int(std::round(inset.width()));
    const int top = int(std::round(inset.height()));
    const QMargins margins(side, top, side, top);
    if (m_view->textInset() != margins)
        m_view->setTextInset(margins);
}

double ScriptEditor::scaleFor(const QString& text, const PrompterSettings& settings) const
{
    // The column the view has, or is about to have, under these settings, scroll bar showing.
    const QSizeF inset = EditorStyle::textInset(settings, width(), m_referenceWidth);
    // Taken from the editor's width, because the view's own geometry may lag behind. The rounding
    // is the same as in setInset(), so the result fits the margins really set. A width of 800 with
    // side insets of 100 and a bar of 14 leaves 800 - 200 - 14 = 586.
    const int column = width() - 2 * int(std::round(inset.width())) - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return EditorStyle::displayScale(text, settings, double(column));
}

void ScriptEditor::rescale()
{
    if (m_loaded)
        applySettings(m_styler.settings(), scaleFor(m_shadow.text, m_styler.settings()));
}

void ScriptEditor::makeRoomFor(const QString& added)
{
    if (!m_loaded)
        return;
    // The addition is measured at the end of the text, wherever it will land. This step never
    // enlarges the type; rescale() settles the scale in both directions once the change is in the
    // document.
    const double scale = scaleFor(m_shadow.text + added, m_styler.settings());
    if (scale < m_styler.scale())
        applySettings(m_styler.settings(), scale);
}

// Does as little as the difference asks for: nothing when look and inset are unchanged, the inset
// alone when only that differs, otherwise a restyle of the whole document. Until a script is
// loaded, everything counts as different.
void ScriptEditor::applySettings(const PrompterSettings& settings, double scale)
{
    const bool first = !m_loaded;
    const bool sameLook
        = !first && ScriptStyler::sameLook(m_styler.settings(), settings) && m_styler.scale() == scale;
    const bool sameInset = !first && m_styler.settings().layout == settings.layout
        && m_styler.settings().textWidth == settings.textWidth;
    if (sameLook && sameInset)
        return;
    const bool sameColours = !first && ScriptStyler::sameColours(m_styler.settings(), settings);
    // Smaller type goes in before the column narrows, a wider column comes before larger type:
    // the text is never laid out taller than one of the two states allows.
    const bool shrinking = scale <= m_styler.scale();
    // Going from scale 0.8 to 1.0 sets the inset here, before the restyle; going from 1.0 to 0.8
    // sets it at the end. An equal scale counts as shrinking.
    if (!shrinking)
        setInset(settings);
    m_styler = ScriptStyler(settings, scale);
    if (sameLook) {
        setInset(settings);
        return;
    }
    {
        // A new font and new formats raise the same document signals as typing does. Under the
        // guard they leave no undo step and trigger no save.
        const Guard guard(*this);
        m_view->document()->setDefaultFont(m_styler.baseFont());
        m_lastRestyled = m_styler.restyleAll(*m_view->document());
        // The blocks the pass rewrote are highlighted again anyway; new colours need every block.
        if (!sameColours)
            m_highlighter->rehighlight();
    }
    // The shadow missed the formats written under the guard, so the whole range is read back.
    settle(0, int(m_shadow.size()));
    if (shrinking)
        setInset(settings);
}

void ScriptEditor::update()
{
    m_model.setScriptEditor(m_view);
    const PrompterSettings& settings = m_model.settings();
    const std::optional<QUuid> selected = m_model.library().selectedID;
    const bool sameScript = m_loaded && m_scriptID == selected;
    // Compared with the shadow, not with the last text loaded, so what the user typed here is not
    // loaded again, and caret and undo history survive.
    if (sameScript && sameText(m_shadow.text, m_model.text())) {
        applySettings(settings, m_loaded ? scaleFor(m_shadow.text, settings) : 1.0);
        return;
    }
    reload(sameScript);
}

void ScriptEditor::reload(bool sameScript)
{
    // Has to be read before the document is cleared, which sends the cursor to the start.
    const int remembered = m_view->textCursor().selectionStart();
    const QString text = m_model.text();
    std::optional<AttributedText> rich;
    if (const std::optional<QByteArray> data = m_model.richTextData()) {
        try {
            rich = RtfReader::read(*data);
        } catch (const Error&) {
            // Rich text that does not read is dropped; the plain text is authoritative.
        }
        // Formatting is used only if its text matches the plain text apart from line ends and
        // composition. Otherwise its spans would not fit the characters.
        if (rich && !sameText(documentForm(rich->text), text))
            rich.reset();
    }
    {
        const Guard guard(*this);
        // The scale is settled before the text goes in: laid out too tall, it never comes back.
        const PrompterSettings& settings = m_model.settings();
        QTextDocument& document = *m_view->document();
        // The old text goes before the column changes: it may be too tall for the new one.
        document.clear();
        setInset(settings);
        const double scale = scaleFor(text, settings);
        const bool sameLook = m_loaded && ScriptStyler::sameLook(m_styler.settings(), settings)
            && m_styler.scale() == scale;
        m_styler = ScriptStyler(settings, scale);
        if (!sameLook)
            document.setDefaultFont(m_styler.baseFont());
        QTextCharFormat base;
        base.setFont(m_styler.baseFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
        // Before the text goes in, so that the document is laid out once.
        m_view->setWordWrapMode(
            hasLongUnbrokenRun(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Every new paragraph takes the block format of the one it splits from, so the styling
        // pass finds most paragraphs already right instead of setting each one.
        const AttributedText content = rich ? *rich : AttributedText(text, base);
        QTextCursor writer(&document);
        // The edit block joins all the inserted spans into a single document change.
        writer.beginEditBlock();
        writer.setBlockFormat(m_styler.paragraph());
        content.forEachSpan([&](qsizetype start, qsizetype length, const QTextCharFormat& format) {
            writer.insertText(content.text.mid(start, length), format);
        });
        writer.endEditBlock();
        m_styler.restyleAll(document);
        QTextCursor cursor(&document);
        // characterCount() includes the final paragraph end, so the last cursor position is one
        // less. A caret remembered at 120 lands at 80 when the new text has 80 characters.
        cursor.setPosition(sameScript ? std::min(remembered, document.characterCount() - 1) : 0);
        m_view->setTextCursor(cursor);
    }
    // A reload of the same script keeps its history, because undo() and redo() check a step
    // against the current text before using it.
    if (!sameScript)
        m_undo.clear();
    m_scriptID = m_model.library().selectedID;
    m_loaded = true;
    // Taken after the styling pass, so that the shadow holds the formats the document now has.
    m_shadow = AttributedText::fromDocument(*m_view->document());
    m_view->setCurrentCharFormat(m_styler.typingFormat(m_view->currentCharFormat()));
    m_selection = selection();
    m_changed = false;
}

TextSelection ScriptEditor::selection() const
{
    const QTextCursor cursor = m_view->textCursor();
    // Anchor and position stay separate so that a selection made backwards, say from 9 to 4, keeps
    // its direction.
    return { cursor.anchor(), cursor.position() };
}

// Reads a range with its formats by clipping each fragment to it. With the paragraphs "ab" and
// "cd", position 1 and length 3 give "b", "\n" and "c".
AttributedText ScriptEditor::documentRange(int position, int length) const
{
    AttributedText range;
    if (length <= 0)
        return range;
    const QTextDocument& document = *m_view->document();
    const int end = position + length;
    for (QTextBlock block = document.findBlock(position); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int from = std::max(fragment.position(), position);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from < to)
                range.append(fragment.text().mid(from - fragment.position(), to - from), fragment.charFormat());
        }
        // A block's length includes its separator, which belongs to no fragment and is added by
        // hand. The last block's separator is left out, since the model's text does not have it.
        const int separator = block.position() + block.length() - 1;
        if (separator >= position && separator < end && block.next().isValid())
            range.append(QStringLiteral("\n"));
    }
    return range;
}

void ScriptEditor::contentsChange(int position, int removed, int added)
{
    if (m_busy || !m_loaded)
        return;
    // The document counts a final paragraph end of its own that the model's text does not have.
    const int oldLength = int(m_shadow.size());
    const int newLength = m_view->document()->characterCount() - 1;
    // The later limits depend on the earlier ones: position is clamped first, then the lengths to
    // what is left after it. For a text of 3 characters, a change at 0 that reports 4 removed is
    // cut to 3.
    position = std::clamp(position, 0, oldLength);
    removed = std::clamp(removed, 0, oldLength - position);
    added = std::clamp(added, 0, newLength - position);
    // The document no longer holds the removed text, so it comes from the shadow, while the added
    // text is read from the document. The shadow is then spliced from the part before, the new
    // text and the part after.
    AttributedText before = m_shadow.mid(position, removed);
    AttributedText after = documentRange(position, added);
    AttributedText spliced = m_shadow.mid(0, position);
    spliced.append(after);
    spliced.append(m_shadow.mid(position + removed, oldLength - position - removed));
    m_shadow = spliced;
    // Several changes can arrive before contentsChanged() runs, so the range grows to cover them
    // all.
    m_changedFrom = m_changed ? std::min(m_changedFrom, position) : position;
    m_changedTo = m_changed ? std::max(m_changedTo, position + added) : position + added;
    m_changed = true;
    // An equal replacement gets no undo step, but the shadow and the changed range are already
    // updated, so it is still restyled and saved.
    if (before == after)
        return;
    const TextSelection beforeSelection = m_selection;
    // Places the caret behind the new text: 3 characters added at 4 put it at 7. This line and the
    // next read `before` and `after`, so they have to precede the moves.
    const TextSelection afterSelection { position + int(after.size()), position + int(after.size()) };
    const bool typing = m_view->typing() && !(before.text == after.text);
    auto* step = new ScriptEditStep(position, std::move(before), std::move(after), beforeSelection, afterSelection,
        typing, [this](int at, int length, const AttributedText& text, TextSelection selection) {
            apply(at, length, text, selection);
        });
    // The stack owns the step from here on and may delete it at once after merging it, so the
    // pointer must not be used again.
    m_undo.push(step);
}

void ScriptEditor::contentsChanged()
{
    if (m_busy || !m_changed)
        return;
    const int from = m_changedFrom;
    const int to = m_changedTo;
    // Range and flag are taken and cleared first, so that the next change starts a range of its
    // own.
    m_changed = false;
    restyle(from, to);
    // Pasted text may make the script too tall for the scale it had.
    rescale();
    // Saving comes after restyling and rescaling, because it writes the shadow, which both of them
    // update. The selection is read last, as the starting point for the next undo step.
    save();
    m_selection = selection();
}

void ScriptEditor::restyle(int from, int to)
{
    {
        const Guard guard(*this);
        m_lastRestyled = m_styler.restyle(*m_view->document(), from, to);
    }
    settle(from, to);
}

// Takes over what the pass wrote into the kept copy and sets the typing format.
void ScriptEditor::settle(int from, int to)
{
    const QTextDocument& document = *m_view->document();
    const int length = document.characterCount() - 1;
    const QTextBlock first = document.findBlock(std::clamp(from, 0, std::max(length, 0)));
    const QTextBlock last = document.findBlock(std::clamp(to, 0, std::max(length, 0)));
    // Splicing just the touched blocks is possible only while shadow and document have the same
    // length and their positions agree. Otherwise the shadow is rebuilt from the whole document.
    if (first.isValid() && last.isValid() && m_shadow.size() == length) {
        const int start = first.position();
        const int end = std::min(last.position() + last.length() - 1, length);
        AttributedText spliced = m_shadow.mid(0, start);
        spliced.append(documentRange(start, end - start));
        spliced.append(m_shadow.mid(end, length - end));
        m_shadow = spliced;
    } else {
        m_shadow = AttributedText::fromDocument(document);
    }
    const Guard guard(*this);
    m_view->setCurrentCharFormat(m_styler.typingFormat(m_view->currentCharFormat()));
}

void ScriptEditor::save()
{
    if (!m_loaded)
        return;
    // The model's libraryChanged signal can arrive during this call; the flag makes its handler
    // skip update().
    m_saving = true;
    m_model.updateRichText(EditorStyle::storageCopy(m_shadow, m_styler.displayFontSize()));
    m_saving = false;
}

void ScriptEditor::cursorMoved()
{
    if (m_busy)
        return;
    const TextSelection now = selection();
    if (m_undo.index() > 0) {
        const auto* last = dynamic_cast<const ScriptEditStep*>(m_undo.command(m_undo.index() - 1));
        // Typing goes on merging only while the caret sits right at the end of the last step. A
        // selection or a caret elsewhere closes that step, so later typing becomes an undo step of
        // its own. The cast is needed because QUndoStack hands out its commands as const.
        if (last && (now.anchor != now.position || now.position != last->end()))
            const_cast<ScriptEditStep*>(last)->closeMerging();
    }
    // While a change is being processed, m_selection has to keep the selection from before it,
    // which the undo step stores.
    if (!m_changed)
        m_selection = now;
}

// Carries out an undo or redo for a step: replaces `length` characters at `position` with `text`
// and restores the selection. Being guarded, it records no new step, so it has to update the
// shadow, clear the changed flag and save by itself.
void ScriptEditor::apply(int position, int length, const AttributedText& text, TextSelection selection)
{
    {
        const Guard guard(*this);
        QTextDocument& document = *m_view->document();
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        text.forEachSpan([&](qsizetype start, qsizetype count, const QTextCharFormat& format) {
            cursor.insertText(text.text.mid(start, count), format);
        });
        cursor.endEditBlock();
        m_styler.restyle(document, position, position + int(text.size()));
        const int end = document.characterCount() - 1;
        QTextCursor placed(&document);
        // Setting the anchor first and then moving with KeepAnchor restores the direction. Both
        // ends are limited to the last cursor position.
        placed.setPosition(std::clamp(selection.anchor, 0, end));
        placed.setPosition(std::clamp(selection.position, 0, end), QTextCursor::KeepAnchor);
        m_view->setTextCursor(placed);
    }
    m_shadow = AttributedText::fromDocument(*m_view->document());
    m_changed = false;
    {
        const Guard guard(*this);
        m_view->setCurrentCharFormat(m_styler.typingFormat(m_view->currentCharFormat()));
    }
    save();
    m_selection = this->selection();
}

void ScriptEditor::undo()
{
    if (!m_undo.canUndo())
        return;
    // index() counts the applied steps: the last one applied is at index() - 1, the next one to
    // redo at index(). With three steps and one undone, index() is 2, undo takes step 1 and redo
    // step 2.
    const auto* step = dynamic_cast<const ScriptEditStep*>(m_undo.command(m_undo.index() - 1));
    if (!step || !step->canUndo(m_shadow.text)) {
        // Its characters moved or went: putting back its range would break what changed since.
        m_undo.clear();
        return;
    }
    m_undo.undo();
}

void ScriptEditor::redo()
{
    if (!m_undo.canRedo())
        return;
    const auto* step = dynamic_cast<const ScriptEditStep*>(m_undo.command(m_undo.index()));
    if (!step || !step->canRedo(m_shadow.text)) {
        // The steps behind this one build on its result, so the whole history goes, as in undo().
        m_undo.clear();
        return;
    }
    m_undo.redo();
}

} // namespace mirovane
