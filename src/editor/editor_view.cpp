/*
 * Builds the editing pane and keeps its controls in step with the model. User input goes out
 * through the handlers: title and font size as updates to the model, formatting to the text view
 * the model names as its script editor. Changes come back through the model's signals: refresh()
 * copies title, size and focus into the widgets, while the word count waits for a short timer. The
 * styles popover is a separate popup window whose hide callback resets the flag that
 * setShowStyles() relies on.
 */
#include "editor/editor_view.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/mirovane_theme.h"
#include "editor/colour_well.h"
#include "editor/editor_toolbar.h"
#include "editor/font_pickers.h"
#include "editor/role_style_card.h"
#include "editor/script_editor.h"
#include "editor/script_text_view.h"
#include "platform/icons/symbol_icon.h"
#include "prompter/font_points.h"
#include "shell/glass/glass_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace mirovane {

namespace {

QFont sized(QFont font, double points, QFont::Weight weight = QFont::Normal)
{
    setFontPoints(font, points);
    font.setWeight(weight);
    return font;
}

void mute(QLabel* label)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, MirovaneTheme::muted());
    label->setPalette(colours);
}

// The layout is installed on `owner`, so widgets added to it become children of `owner` even if
// they were created without a parent.
QHBoxLayout* row(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return layout;
}

// The popover of the role styles: closes when clicked outside, like a menu.
class StylesPopover : public QWidget {
public:
    StylesPopover(AppModel& model, QWidget* parent, std::function<void()> closed)
        : QWidget(parent, Qt::Popup)
        , m_closed(std::move(closed))
    {
        // Closing destroys the popover, so each opening builds a new one, and the view's QPointer
        // turns null by itself.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ScriptStyleControls(model, this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0.11f, 0.13f, 0.16f));
        painter.setPen(QColor(255, 255, 255, 36));
        // A one-pixel outline drawn by drawRect() reaches one pixel beyond the rectangle's width
        // and height; without the adjustment the right and bottom edges would be cut off.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Both ways of closing pass through here, a click outside and setShowStyles(false), so the
    // owner learns of a close it did not start.
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        if (m_closed)
            m_closed();
    }

private:
    std::function<void()> m_closed;
};

} // namespace

EditorView::EditorView(AppModel& model, GlassUIState& ui, QWidget* parent)
    : GlassPanel(22, parent)
    , m_model(model)
    , m_ui(ui)
{
    setTint(QColor::fromRgbF(0, 0, 0, 0.35f));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(makeHeader());

    m_editor = new ScriptEditor(m_model, this);
    auto* chip = new GlassChip(false, false, this);
    auto* chipLayout = new QVBoxLayout(chip);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    // The four builders are function arguments, and C++ leaves their order of evaluation open, so
    // none may depend on a member another one sets. Their groups have no parent until the toolbar
    // adopts them.
    m_toolbar = new EditorToolbar(formattingTools(), typographyTools(), structureTools(), exportMenu(), chip);
    chipLayout->addWidget(m_toolbar);
    column->addWidget(chip);
    column->addWidget(m_editor, 1);

    auto* footer = new QLabel(
        QStringLiteral("## Kapitelüberschrift · > Regiehinweis wird nicht abgelesen · Stile unter „Textarten“"), this);
    footer->setFont(sized(footer->font(), 10));
    mute(footer);
    column->addWidget(footer);

    // Each start() restarts the 150 ms, so a burst of changes leads to one count: signals at 0,
    // 100 and 200 ms give a single refresh at about 350 ms.
    m_countTimer.setSingleShot(true);
    m_countTimer.setInterval(150);
    connect(&m_countTimer, &QTimer::timeout, this, &EditorView::refreshCount);
    connect(&m_model, &AppModel::libraryChanged, this, &EditorView::refresh);
    connect(&m_model, &AppModel::paceChanged, this, [this] { m_countTimer.start(); });
    connect(&m_model, &AppModel::storageMessageChanged, this, [this] { m_storage->setText(m_model.storageMessage()); });
    // Needs the title field, the slider and its label, so it has to come after the header and the
    // toolbar are built.
    refresh();
    // Fills the label at once; refresh() has only started the timer, and the count would stay
    // empty until it fires.
    refreshCount();
}

EditorView::~EditorView()
{
    // Removes an open popover while the view's members still exist, rather than leaving it to the
    // base class, which deletes children after those members are gone. If it has already closed
    // and been deleted, the pointer is null.
    if (m_popover)
        delete m_popover.data();
}

QWidget* EditorView::makeHeader()
{
    auto* header = new QWidget(this);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_title = new QLineEdit(header);
    m_title->setFrame(false);
    m_title->setPlaceholderText(QStringLiteral("Titel"));
    m_title->setFont(sized(m_title->font(), 17, QFont::DemiBold));
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_title->setMinimumWidth(80);
    // textEdited reports only typing, not setText(), so the title refresh() puts in is not written
    // back to the library. The index is looked up on each edit because the selection may have
    // changed since; with nothing selected the edit is not stored.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& title) {
        const auto index = m_model.selectedIndex();
        if (!index)
            return;
        m_model.updateLibrary([&](Library& library) { library.scripts[*index].title = title; });
    });
    layout->addWidget(m_title, 1);
    m_storage = new QLabel(header);
    m_storage->setFont(sized(m_storage->font(), 10));
    mute(m_storage);
    m_storage->setText(m_model.storageMessage());
    layout->addWidget(m_storage);
    m_count = new QLabel(header);
    m_count->setFont(sized(m_count->font(), 10));
    mute(m_count);
    m_count->setToolTip(QStringLiteral("Geschätzte Sprechzeit, in der Sitzung nach deinem gemessenen Tempo"));
    layout->addWidget(m_count);

    auto* done = new GlassChip(true, true, header);
    auto* doneLayout = new QHBoxLayout(done);
    doneLayout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QToolButton(done);
    button->setText(QStringLiteral("Fertig"));
    button->setIcon(platform::symbolIcon(QStringLiteral("checkmark")));
    button->setIconSize(QSize(12, 12));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFont(sized(button->font(), 12, QFont::DemiBold));
    button->setFixedHeight(30);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0 12px; color: white; }"));
    doneLayout->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this] { m_ui.setEditing(false); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // The styles popover counts as a child here, so its Escape would end editing as well.
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_popover && m_popover->isVisible())
            setShowStyles(false);
        else
            m_ui.setEditing(false);
    });
    layout->addWidget(done);
    return header;
}

// Makes a button without a parent; the layout it is added to adopts it. The text view is looked up
// at each click, not when the button is built, so the action reaches whichever view the model
// names then, and nothing happens if there is none.
QToolButton* EditorView::tool(
    const QString& symbol, const QString& title, const std::function<void(ScriptTextView&)>& action)
{
    auto* button = new QToolButton;
    button->setIcon(platform::symbolIcon(symbol));
    button->setIconSize(QSize(15, 15));
    button->setFixedSize(30, 28);
    button->setAutoRaise(true);
    button->setToolTip(title);
    button->setAccessibleName(title);
    // A click must not take the keyboard focus from the text, so typing can go on right after it.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, action] {
        if (auto* view = qobject_cast<ScriptTextView*>(m_model.scriptEditor()))
            action(*view);
    });
    return button;
}

QWidget* EditorView::formattingTools()
{
    auto* group = new QWidget;
    auto* layout = row(group);
    layout->addWidget(tool(QStringLiteral("bold"), QStringLiteral("Fett"),
        [](ScriptTextView& view) { view.format(ScriptTextView::boldTrait); }));
    layout->addWidget(tool(QStringLiteral("italic"), QStringLiteral("Kursiv"),
        [](ScriptTextView& view) { view.format(ScriptTextView::italicTrait); }));
    layout->addWidget(tool(QStringLiteral("underline"), QStringLiteral("Unterstreichen an/aus"),
        [](ScriptTextView& view) { view.toggleUnderline(); }));
    m_colourWell = new ColourWell(QStringLiteral("Auswahlfarbe"), group);
    m_colourWell->setFocusPolicy(Qt::NoFocus);
    connect(m_colourWell, &ColourWell::picked, this, [this](const QColor& colour) {
        // Remembered even when no text view is there to format, because the highlight button uses
        // the same colour.
        m_editorColour = colour;
        if (auto* view = qobject_cast<ScriptTextView*>(m_model.scriptEditor()))
            view->formatAttribute(QTextFormat::ForegroundBrush, QBrush(colour));
    });
    layout->addWidget(m_colourWell);
    // Captures the view, not the colour, so each click passes the colour picked last, white before
    // the first pick.
    layout->addWidget(tool(QStringLiteral("highlighter"), QStringLiteral("Hinterlegung an/aus"),
        [this](ScriptTextView& view) { view.toggleHighlight(m_editorColour); }));
    return group;
}

QWidget* EditorView::typographyTools()
{
    auto* group = new QWidget;
    auto* layout = row(group);
    auto* faces = new FontFacePicker(m_model, QStringLiteral("Schriftschnitt"), group);
    faces->setFixedWidth(130);
    faces->setToolTip(QStringLiteral("Schriftschnitt für Lauftext und Editor"));
    faces->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(faces);
    auto* icon = new QLabel(group);
    // The pixmap is rendered once, for the device pixel ratio in force while the toolbar is built.
    icon->setPixmap(
        platform::symbolIcon(QStringLiteral("textformat.size"), 12, MirovaneTheme::muted(), devicePixelRatioF()));
    icon->setToolTip(QStringLiteral("Schriftgröße für Lauftext und Editor"));
    layout->addWidget(icon);
    m_size = new QSlider(Qt::Horizontal, group);
    // The slider counts in tenths, since it holds only integers: 200 to 1200 stand for sizes 20.0
    // to 120.0, and 475 means 47.5.
    m_size->setRange(200, 1200);
    m_size->setFixedWidth(100);
    m_size->setAccessibleName(QStringLiteral("Schriftgröße"));
    m_size->setFocusPolicy(Qt::NoFocus);
    connect(m_size, &QSlider::valueChanged, this, [this](int tenths) {
        const double size = tenths / 10.0;
        if (size != m_model.settings().fontSize)
            m_model.updateSettings([&](PrompterSettings& settings) { settings.fontSize = size; });
    });
    layout->addWidget(m_size);
    m_sizeValue = new QLabel(group);
    m_sizeValue->setFixedWidth(40);
    m_sizeValue->setFont(sized(m_sizeValue->font(), 10));
    mute(m_sizeValue);
    layout->addWidget(m_sizeValue);
    return group;
}

QWidget* EditorView::structureTools()
{
    auto* group = new QWidget;
    auto* layout = row(group);
    layout->addWidget(tool(QStringLiteral("number"), QStringLiteral("Kapitel einfügen"),
        [](ScriptTextView& view) { view.insertChapter(); }));
    layout->addWidget(tool(QStringLiteral("text.quote"), QStringLiteral("Regiehinweis einfügen"),
        [](ScriptTextView& view) { view.insertNote(); }));
    layout->addWidget(tool(QStringLiteral("arrow.left.arrow.right"), QStringLiteral("Text ↔ Hinweis"),
        [this](ScriptTextView&) { toggleNote(); }));
    m_stylesButton = tool(QStringLiteral("paintpalette"), QStringLiteral("Textarten gestalten"), {});
    // tool() has connected clicked to a handler that would call the empty action, and calling an
    // empty std::function throws. That connection has to go before the popover's own is made.
    disconnect(m_stylesButton, &QToolButton::clicked, this, nullptr);
    connect(m_stylesButton, &QToolButton::clicked, this, [this] { setShowStyles(!m_showStyles); });
    layout->addWidget(m_stylesButton);
    return group;
}

QWidget* EditorView::exportMenu()
{
    auto* button = new QToolButton;
    button->setIcon(platform::symbolIcon(QStringLiteral("square.and.arrow.up")));
    button->setIconSize(QSize(15, 15));
    button->setFixedSize(30, 28);
    button->setAutoRaise(true);
    button->setToolTip(QStringLiteral("Exportieren"));
    button->setAccessibleName(QStringLiteral("Exportieren"));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // setMenu() does not take ownership, so the button is made the menu's parent and deletes it.
    auto* menu = new QMenu(button);
    menu->addAction(QStringLiteral("Als TXT exportieren …"), this, [this] { m_model.exportText(false); });
    menu->addAction(QStringLiteral("Als RTF exportieren …"), this, [this] { m_model.exportText(true); });
    button->setMenu(menu);
    return button;
}

void EditorView::toggleNote()
{
    auto* view = qobject_cast<ScriptTextView*>(m_model.scriptEditor());
    if (!view)
        return;
    const QTextCursor cursor = view->textCursor();
    // The cursor belongs to the model's script editor and the text to m_editor, so both must show
    // the same content for the positions to fit. A selection from 10 to 25 becomes location 10,
    // length 15; a bare cursor gives length 0. The range replaced is the one toggle() returns, not
    // necessarily the selection.
    const ScriptNotes::Result result = ScriptNotes::toggle(
        m_editor->viewText(), TextRange { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() });
    view->replaceScript(int(result.range.location), int(result.range.length), result.replacement);
}

void EditorView::setShowStyles(bool show)
{
    if (show == m_showStyles)
        return;
    // Set before the popover is shown or closed: close() runs the hide callback, which clears the
    // same flag, so both agree in either order.
    m_showStyles = show;
    if (show) {
        auto* popover = new StylesPopover(m_model, this, [this] { m_showStyles = false; });
        m_popover = popover;
        // The size must be settled before move(), which needs the width for centring. With the
        // button's middle at x = 515, a popover 300 wide starts at 365.
        popover->adjustSize();
        const QPoint below
            = m_stylesButton->mapToGlobal(QPoint(m_stylesButton->width() / 2, m_stylesButton->height() + 6));
        popover->move(below.x() - popover->width() / 2, below.y());
        popover->show();
    } else if (m_popover) {
        m_popover->close();
    }
}

// `rate` divides, so it must not be zero: 300 words at 2.5 a second make 120 seconds.
QString EditorView::countLabel(qsizetype words, double rate)
{
    return QStringLiteral("%1 Wörter · ≈ %2").arg(words).arg(AppModel::durationLabel(double(words) / rate));
}

QString EditorView::countText() const
{
    return m_count->text();
}

void EditorView::refreshCount()
{
    m_count->setText(countLabel(m_model.readingWords().size(), AppModel::readingRate(m_model.pace())));
}

void EditorView::showEvent(QShowEvent* event)
{
    GlassPanel::showEvent(event);
    // Entering editing mode, by "Neuer Text" above all, means typing next: the keys go to the
    // text, not to the stage's bindings.
    m_editor->view().setFocus(Qt::OtherFocusReason);
}

void EditorView::refresh()
{
    // Compares optional ids, so going from a script to no selection counts as a change too. While
    // the pane is hidden only the id is noted; showEvent() sets the focus later.
    if (m_model.library().selectedID != m_shownScript) {
        m_shownScript = m_model.library().selectedID;
        if (isVisible())
            m_editor->view().setFocus(Qt::OtherFocusReason);
    }
    const QString title = m_model.selectedIndex() ? m_model.title() : QString();
    if (m_model.selectedIndex())
        m_title->setPlaceholderText(QStringLiteral("Titel"));
    else
        m_title->setPlaceholderText(QStringLiteral("Kein Text"));
    // setText() moves the cursor to the end, so an unchanged title is left alone; otherwise a
    // refresh during typing would make the cursor jump.
    if (m_title->text() != title) {
        m_title->setText(title);
        // A narrow field shows a long title from its beginning, not its end.
        if (!m_title->hasFocus())
            m_title->setCursorPosition(0);
    }
    const double size = m_model.settings().fontSize;
    {
        // Without the blocker the slider would write its own rounded or clamped value back into
        // the settings: 47.56 would become 47.6, and 130 would become the slider's limit of 120.
        const QSignalBlocker blocker(m_size);
        m_size->setValue(int(std::lround(size * 10)));
    }
    // Shows whole points although the slider moves in tenths, so 47.5 reads "48 pt".
    m_sizeValue->setText(QStringLiteral("%1 pt").arg(qint64(std::round(size))));
    m_countTimer.start();
}

void EditorView::setReferenceWidth(double width)
{
    m_referenceWidth = width;
    // The 28 is the left and right margin of 14 each that the column layout puts around the
    // editor: a workspace of 1000 leaves 972. Any negative width is passed on as -1, meaning no
    // reference.
    m_editor->setReferenceWidth(width < 0 ? -1 : width - 28);
}

void EditorView::resizeEvent(QResizeEvent* event)
{
    GlassPanel::resizeEvent(event);
    // Without a reference the pane's own width counts, so the editor is told again after each
    // resize. With one set, a resize passes nothing on.
    if (m_referenceWidth < 0)
        m_editor->setReferenceWidth(-1);
}

} // namespace mirovane
