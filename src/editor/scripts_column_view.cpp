/*
 * Builds the library column with its search field, script list, chapter list and edit button, and
 * keeps it in step with AppModel and GlassUIState. Clicks become calls on those two, and their
 * signals come back to the show and mark methods, which read the present state afresh. Script rows
 * are painted by a delegate and are not widgets, so eventFilter finds the clicked part with the
 * same rectangle helpers that paint uses. Chapters are real buttons, rebuilt when the chapter list
 * differs. Menus and dialogs open without blocking, so their handlers carry the id of the script
 * they were opened for.
 */
#include "editor/scripts_column_view.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/mirovane_theme.h"
#include "editor/script_list_model.h"
#include "platform/icons/symbol_icon.h"
#include "shell/glass/continuous_shape.h"
#include "shell/glass/glass_chip.h"
#include "shell/glass/kept_face.h"
#include "shell/glass_menu.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirovane {

namespace {

// Sizes are in pixels, like the fixed distances the rows are laid out with. The font is a copy, so
// the caller's stays unchanged.
QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QFont headlineFont(const QFont& base)
{
    return sized(base, 13, QFont::DemiBold);
}

QFont captionFont(const QFont& base)
{
    return sized(base, 11);
}

// Sets three palette roles because labels, buttons and text fields each take their text colour
// from a different one.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// `parent` must not be null: the symbol is made for its pixel ratio.
QLabel* symbolLabel(const QString& symbol, double points, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(platform::symbolIcon(symbol, points, colour, parent->devicePixelRatioF()));
    label->setFixedSize(int(points), int(points));
    return label;
}

// A bare white symbol that acts as a button: no bezel, as every button of the column.
QToolButton* plainSymbolButton(
    const QString& symbol, const QString& tooltip, const QString& accessible, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(platform::symbolIcon(symbol));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(tooltip);
    button->setAccessibleName(accessible);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"
                                         "QToolButton:disabled { background: transparent; }"));
    return button;
}

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(captionFont(label->font()));
    label->setContentsMargins(8, 8, 8, 8);
    label->setWordWrap(true);
    setTextColour(label, MirovaneTheme::muted());
    return label;
}

// The gap between rows is the lowest three pixels of each item, as the list itself has no spacing.
// It gets no background, and eventFilter ignores clicks in it. The chapter layout uses the same
// value as its spacing.
constexpr int kRowGap = 3;
constexpr int kActionsSize = 26;

// The rectangle of a script row's background inside the item rectangle.
QRect rowShape(const QRect& item)
{
    return item.adjusted(0, 0, 0, -kRowGap);
}

// Shared by paint, the click test and the placing of the menu, so the drawn dots and the clickable
// area cannot drift apart. QRect::right() is the last pixel inside, hence the + 1: an item 300
// wide and 50 high at the origin gives x = 299 − 8 − 26 + 1 = 266, which leaves 8 pixels free on
// the right, and y = 23 − 13 = 10.
QRect actionsButtonRect(const QRect& item)
{
    const QRect shape = rowShape(item);
    return QRect(
        shape.right() - 8 - kActionsSize + 1, shape.center().y() - kActionsSize / 2, kActionsSize, kActionsSize);
}

// One chapter of the selected script: its number on a circle and its title.
class ChapterRow final : public QAbstractButton {
public:
    // `position` counts from 0; paintFace shows it plus one.
    ChapterRow(int position, const QString& title, QWidget* parent)
        : QAbstractButton(parent)
        , m_position(position)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setCurrent(bool current)
    {
        // markCurrentChapter calls this on all rows at each change, so the test keeps unaffected
        // rows from repainting.
        if (current == m_current)
            return;
        m_current = current;
        setAccessibleDescription(current ? tr("Ausgewählt") : QString());
        update();
    }
    bool isCurrent() const { return m_current; }

    // The circle's 22 pixels with 6 above and 6 below. The width is a mere hint, as the horizontal
    // policy lets the row expand.
    QSize sizeHint() const override { return QSize(200, 22 + 12); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Holds what paintFace shows of this row's own state: number, current mark and title.
        // Anything further it comes to draw belongs in here too. The byte for the mark also parts
        // number and title, so position 1 with the title "2" does not read like position 12.
        const QByteArray key = QByteArray::number(m_position) + char(m_current) + text().toUtf8();
        m_face.draw(*this, painter, key, [this](QPainter& face) { paintFace(face); });
    }

private:
    void paintFace(QPainter& painter) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = rect();
        if (m_current) {
            QColor fill = MirovaneTheme::blue();
            fill.setAlphaF(0.14f);
            painter.fillPath(ContinuousShape::roundedRect(shape, 10), fill);
        }
        const QRectF circle(8, (height() - 22) / 2.0, 22, 22);
        QColor disc = m_current ? MirovaneTheme::blue() : QColor(255, 255, 255, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(circle);
        painter.setFont(sized(font(), 11, QFont::DemiBold));
        painter.setPen(Qt::white);
        painter.drawText(circle, Qt::AlignCenter, QString::asprintf("%lld", static_cast<long long>(m_position + 1)));
        const QFont titleFont = sized(font(), 13, m_current ? QFont::DemiBold : QFont::Normal);
        painter.setFont(titleFont);
        // QRectF::right() is the true edge, without the one pixel less of QRect: the circle ends
        // at 30 and the title starts at 40. In a row 200 wide it gets 200 − 30 − 10 − 8 = 152
        // pixels and is elided beyond that.
        const QRectF titleRect(circle.right() + 10, 0, width() - circle.right() - 10 - 8, height());
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(titleFont).elidedText(text(), Qt::ElideRight, titleRect.width()));
    }

    int m_position;
    bool m_current = false;
    KeptFace m_face;
};

// The list of script rows. Rows never change their height, so a changed row is only repainted:
// the list view's own handling would lay out and repaint every row.
class ScriptListView final : public QListView {
public:
    using QListView::QListView;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override
    {
        // Goes past QListView to its base class, which holds only as long as no row's height
        // depends on its data.
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    }
};

} // namespace

// Draws the script rows; counts what it draws, so that a test can see which rows were repainted.
class ScriptRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Mutable because paint is const. It only ever grows, so a caller has to compare two readings.
    mutable int painted = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The same fonts as in paint, so that the measured height fits what is drawn. The index is
        // ignored: the list has uniform item sizes, and one hint stands for all rows.
        const QFontMetrics title(sized(option.font, 13, QFont::DemiBold));
        const QFontMetrics detail(captionFont(option.font));
        // The 20 is the height of the document symbol, the least a row needs. With a title of 16
        // and a detail line of 14 pixels the content is 32 and the item 7 + 32 + 7 + 3 = 49.
        const int content = std::max(20, title.height() + 2 + detail.height());
        return QSize(200, 7 + content + 7 + kRowGap);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++painted;
        const bool selected = index.data(ScriptListModel::SelectedRole).toBool();
        const QRect shape = rowShape(option.rect);
        // The view uses one painter for all rows, so font, pen and render hints have to be put
        // back at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (selected) {
            QColor fill = MirovaneTheme::blue();
            fill.setAlphaF(0.8f);
            painter->fillPath(ContinuousShape::roundedRect(shape, 10), fill);
        }
        const QColor symbolColour = selected ? QColor(Qt::white) : MirovaneTheme::muted();
        const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QRect inner = shape.adjusted(8, 7, -8, -7);
        const QPixmap doc = platform::symbolIcon(QStringLiteral("doc.text"), 20, symbolColour, ratio);
        painter->drawPixmap(QRect(inner.left(), inner.center().y() - 10, 20, 20), doc);

        const QRect actions = actionsButtonRect(option.rect);
        const QPixmap dots = platform::symbolIcon(QStringLiteral("ellipsis"), 14, symbolColour, ratio);
        // QRect::center() rounds down for an even size, which the + 1 makes up for: a button from
        // 266 to 291 has its centre at 278, so the symbol covers 272 to 285 with 6 pixels free on
        // either side.
        painter->drawPixmap(QRect(actions.center().x() - 7 + 1, actions.center().y() - 7 + 1, 14, 14), dots);

        const int textLeft = inner.left() + 20 + 10;
        // Ends 8 pixels before the actions button, so a long title is elided rather than drawn
        // under the dots. In a row 300 wide the text runs from 38 over 220 pixels.
        const int textWidth = actions.left() - 8 - textLeft;
        const QFont titleFont = sized(option.font, 13, QFont::DemiBold);
        const QFont detailFont = captionFont(option.font);
        const QFontMetrics titleMetrics(titleFont);
        const QFontMetrics detailMetrics(detailFont);
        const int block = titleMetrics.height() + 2 + detailMetrics.height();
        const int top = inner.center().y() - block / 2;
        painter->setFont(titleFont);
        painter->setPen(Qt::white);
        painter->drawText(QRect(textLeft, top, textWidth, titleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            titleMetrics.elidedText(index.data(ScriptListModel::TitleRole).toString(), Qt::ElideRight, textWidth));
        QColor detailColour = selected ? QColor(255, 255, 255, 204) : MirovaneTheme::muted();
        painter->setFont(detailFont);
        painter->setPen(detailColour);
        painter->drawText(QRect(textLeft, top + titleMetrics.height() + 2, textWidth, detailMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            detailMetrics.elidedText(index.data(ScriptListModel::DetailRole).toString(), Qt::ElideRight, textWidth));
        painter->restore();
    }
};

// Creates all widgets before the connections, since the handlers use them unchecked, and ends with
// the three show calls, because signals report only later changes. m_columnShown starts at the
// present setting, so that followColumn reacts to a real change and not to the first signal.
ScriptsColumnView::ScriptsColumnView(AppModel& model, GlassUIState& ui, QWidget* parent)
    : GlassPanel(20, parent)
    , m_model(model)
    , m_ui(ui)
    , m_columnShown(model.settings().leftPanelVisible)
{
    setObjectName(QStringLiteral("scripts"));
    setAccessibleName(tr("Bibliothek"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(12, 12, 12, 12);
    frame->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    header->setSpacing(8);
    header->addWidget(symbolLabel(QStringLiteral("books.vertical"), 16, MirovaneTheme::muted(), this));
    auto* title = new QLabel(tr("Bibliothek"), this);
    title->setFont(headlineFont(title->font()));
    header->addWidget(title);
    header->addStretch(1);
    m_import = plainSymbolButton(
        QStringLiteral("square.and.arrow.down"), tr("TXT oder RTF importieren"), tr("Importieren"), this);
    m_newScript = plainSymbolButton(QStringLiteral("plus"), tr("Neues Skript"), tr("Neues Skript"), this);
    header->addWidget(m_import);
    header->addWidget(m_newScript);
    frame->addLayout(header);

    auto* searchRow = new QFrame(this);
    searchRow->setObjectName(QStringLiteral("searchRow"));
    searchRow->setStyleSheet(QStringLiteral("#searchRow { background: rgba(255, 255, 255, 18); border-radius: 9px; }"));
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(8, 8, 8, 8);
    searchLayout->setSpacing(6);
    searchLayout->addWidget(symbolLabel(QStringLiteral("magnifyingglass"), 14, MirovaneTheme::muted(), searchRow));
    m_search = new QLineEdit(searchRow);
    m_search->setFrame(false);
    m_search->setPlaceholderText(tr("Skripte durchsuchen …"));
    m_search->setAccessibleName(tr("Skripte durchsuchen …"));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    searchLayout->addWidget(m_search, 1);
    frame->addWidget(searchRow);

    m_rows = new ScriptListModel(m_model, this);
    m_delegate = new ScriptRowDelegate(this);
    m_list = new ScriptListView(this);
    m_list->setObjectName(QStringLiteral("scriptList"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_delegate);
    // The view's own selection stays out of use. Which row looks selected comes from SelectedRole,
    // and a click is turned into a selection by eventFilter.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    // Clicking a row leaves the keyboard focus where it was.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // An item view receives its mouse events on the viewport, so the filter has to sit there and
    // not on the list.
    m_list->viewport()->installEventFilter(this);
    m_list->setAccessibleName(tr("Skripte"));
    // The list and the chapter area share the height left over as 3 to 2: of 500 spare pixels, 300
    // go to the scripts.
    frame->addWidget(m_list, 3);
    m_noMatches = captionLabel(tr("Keine Treffer"), this);
    frame->addWidget(m_noMatches);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 30); border: none;"));
    frame->addSpacing(-2);
    frame->addWidget(divider);
    frame->addSpacing(-2);

    auto* chapterHeader = new QHBoxLayout;
    chapterHeader->setContentsMargins(4, 0, 4, 0);
    chapterHeader->setSpacing(8);
    chapterHeader->addWidget(symbolLabel(QStringLiteral("list.bullet"), 16, MirovaneTheme::muted(), this));
    auto* chapters = new QLabel(chaptersMenuTitle(), this);
    chapters->setFont(headlineFont(chapters->font()));
    chapterHeader->addWidget(chapters);
    chapterHeader->addStretch(1);
    m_newChapterButton
        = plainSymbolButton(QStringLiteral("plus"), tr("Kapitel am Textende anlegen"), tr("Kapitel hinzufügen"), this);
    chapterHeader->addWidget(m_newChapterButton);
    frame->addLayout(chapterHeader);

    auto* chapterArea = new QScrollArea(this);
    chapterArea->setFrameShape(QFrame::NoFrame);
    chapterArea->setWidgetResizable(true);
    chapterArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chapterArea->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* chapterList = new QWidget(chapterArea);
    chapterList->setAttribute(Qt::WA_TranslucentBackground);
    chapterArea->viewport()->setAutoFillBackground(false);
    m_chapterLayout = new QVBoxLayout(chapterList);
    m_chapterLayout->setContentsMargins(0, 0, 0, 0);
    m_chapterLayout->setSpacing(kRowGap);
    m_noChapters = captionLabel(tr("Kapitel im Editor mit ## anlegen"), chapterList);
    // The caption and the stretch stay last in this layout. showChapters inserts its rows in front
    // of them, and the stretch holds the rows at the top.
    m_chapterLayout->addWidget(m_noChapters);
    m_chapterLayout->addStretch(1);
    chapterArea->setWidget(chapterList);
    chapterList->setAutoFillBackground(false);
    frame->addWidget(chapterArea, 2);

    m_editChip = new GlassChip(false, true, this);
    m_editChip->setFixedHeight(30);
    auto* chipLayout = new QHBoxLayout(m_editChip);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QToolButton(m_editChip);
    m_edit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_edit->setAutoRaise(true);
    m_edit->setIconSize(QSize(14, 14));
    m_edit->setFont(sized(m_edit->font(), 12, QFont::Medium));
    m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: white; }"));
    chipLayout->addWidget(m_edit);
    frame->addWidget(m_editChip);

    connect(m_import, &QToolButton::clicked, this, [this] { m_model.importText(); });
    connect(m_newScript, &QToolButton::clicked, this, [this] {
        m_model.add(tr("Neuer Text"), QString());
        m_ui.setEditing(true);
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The search can change the number of rows, so the empty state is read after it is set.
        m_rows->setSearch(text);
        showEmptyState();
    });
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A point beside the rows gives an invalid index with row −1, and without an id no menu
        // opens.
        const std::optional<QUuid> id = m_rows->idAt(m_list->indexAt(pos).row());
        if (!id)
            return;
        // popup() returns at once, so a menu still held by the unique_ptr would be destroyed
        // before it could be used. Released, it deletes itself on closing.
        QMenu* menu = rowMenu(*id).release();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_list->viewport()->mapToGlobal(pos));
    });
    connect(m_newChapterButton, &QToolButton::clicked, this, &ScriptsColumnView::askForChapter);
    connect(m_edit, &QToolButton::clicked, this, [this] { m_ui.setEditing(!m_ui.editing()); });

    connect(m_rows, &QAbstractItemModel::modelReset, this, &ScriptsColumnView::showEmptyState);
    connect(&m_model, &AppModel::libraryChanged, this, [this] {
        // Runs first because hiding the column clears the search, and with it changes the rows
        // that showEmptyState counts.
        followColumn();
        showEmptyState();
        showChapters();
    });
    connect(&m_model, &AppModel::currentChapterIndexChanged, this, &ScriptsColumnView::markCurrentChapter);
    connect(&m_ui, &GlassUIState::editingChanged, this, &ScriptsColumnView::showEditing);
    showEmptyState();
    showChapters();
    showEditing();
}

ScriptsColumnView::~ScriptsColumnView() = default;

QAbstractButton* ScriptsColumnView::importButton() const
{
    return m_import;
}

QAbstractButton* ScriptsColumnView::newScriptButton() const
{
    return m_newScript;
}

QAbstractButton* ScriptsColumnView::newChapterButton() const
{
    return m_newChapterButton;
}

QAbstractButton* ScriptsColumnView::editButton() const
{
    return m_edit;
}

int ScriptsColumnView::paintedRows() const
{
    return m_delegate->painted;
}

// In viewport coordinates, as visualRect gives them, so eventFilter can compare it with the mouse
// position without mapping.
QRect ScriptsColumnView::actionsRect(int row) const
{
    return actionsButtonRect(m_list->visualRect(m_rows->index(row)));
}

// The caller owns the menu and must keep it alive while it is open. The actions capture `id` by
// value, because the reference may belong to a local of the caller that is gone when an action
// fires.
std::unique_ptr<QMenu> ScriptsColumnView::rowMenu(const QUuid& id)
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setAccessibleName(tr("Skriptaktionen"));
    menu->addAction(tr("Bearbeiten"), this, [this, id] { editScript(id); });
    menu->addAction(tr("Exportieren …"), this, [this, id] { exportScript(id); });
    menu->addSeparator();
    QAction* remove = menu->addAction(tr("Löschen …"), this, [this, id] { askToDelete(id); });
    remove->setObjectName(QStringLiteral("destructive"));
    return menu;
}

void ScriptsColumnView::editScript(const QUuid& id)
{
    // Selecting comes first, so that editing begins on this script and not on the one selected
    // before.
    m_model.select(id);
    m_ui.setEditing(true);
}

void ScriptsColumnView::exportScript(const QUuid& id)
{
    // exportText takes no id, so the selection has to be on the script before the call.
    m_model.select(id);
    m_model.exportText(false);
}

void ScriptsColumnView::askToDelete(const QUuid& id)
{
    m_model.select(id);
    // One confirmation at a time: a further request while it is visible opens no second dialog.
    if (m_confirmation && m_confirmation->isVisible())
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Diesen Text dauerhaft löschen?"),
        tr("Diesen Text dauerhaft löschen?"), QMessageBox::NoButton, this);
    QPushButton* remove = box->addButton(tr("Text löschen"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(tr("Abbrechen"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so neither Enter nor Escape deletes the
    // text by accident.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The selection may move while the dialog is open (an arriving inbox file selects its
    // script), so the confirmation keeps the script it was opened for.
    connect(box, &QMessageBox::finished, this, [this, box, remove, id] {
        // The box deletes itself on closing, so the member is cleared here. Every way of closing
        // ends up here, including the reject() in followColumn; only a click on the delete button
        // goes on.
        m_confirmation = nullptr;
        if (box->clickedButton() == remove)
            confirmDelete(id);
    });
    m_confirmation = box;
    box->open();
}

void ScriptsColumnView::confirmDelete(const QUuid& id)
{
    // The script may have left the library while the dialog was open. Without this check
    // deleteSelected() would then hit whichever script is selected instead.
    const QList<Script>& scripts = m_model.library().scripts;
    const bool present
        = std::any_of(scripts.cbegin(), scripts.cend(), [&](const Script& script) { return script.id == id; });
    if (!present)
        return;
    // deleteSelected() works on the selection, so a selection that moved in the meantime is
    // brought back first.
    if (m_model.library().selectedID != id)
        m_model.select(id);
    m_model.deleteSelected();
}

void ScriptsColumnView::askForChapter()
{
    // A chapter needs a selected script to go into, and a second dialog must not replace the one
    // m_newChapter tracks.
    if ((m_newChapter && m_newChapter->isVisible()) || !m_model.selectedIndex())
        return;
    auto* dialog = new QInputDialog(this);
    dialog->setWindowTitle(tr("Kapitel hinzufügen"));
    dialog->setLabelText(tr("Das Kapitel wird am Textende angelegt. Die Überschrift kannst du im Editor verschieben."));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextValue(QString());
    dialog->setOkButtonText(tr("Hinzufügen"));
    dialog->setCancelButtonText(tr("Abbrechen"));
    // QInputDialog offers no placeholder of its own, so its inner line edit is looked up. If none
    // is found, the dialog just lacks the hint.
    if (auto* field = dialog->findChild<QLineEdit*>())
        field->setPlaceholderText(tr("Kapitelname"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Sent only when the dialog is accepted; cancelling reaches the finished handler alone and
    // adds nothing. The title is passed on as typed, even when empty.
    connect(
        dialog, &QInputDialog::textValueSelected, this, [this](const QString& title) { m_model.addChapter(title); });
    connect(dialog, &QDialog::finished, this, [this] { m_newChapter = nullptr; });
    m_newChapter = dialog;
    dialog->open();
}

bool ScriptsColumnView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons go on to the list; the row menu of the right button comes through
        // customContextMenuRequested.
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = m_list->indexAt(pos);
        const std::optional<QUuid> id = m_rows->idAt(index.row());
        // The item rectangle includes the gap below the row, so being over an item is not enough:
        // the point must lie on the visible shape.
        if (!id || !rowShape(m_list->visualRect(index)).contains(pos))
            return false;
        // Tested before the row itself, because the button lies inside the row's shape and would
        // otherwise only select.
        if (actionsRect(index.row()).contains(pos)) {
            QMenu* menu = rowMenu(*id).release();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            const QRect button = actionsRect(index.row());
            menu->popup(m_list->viewport()->mapToGlobal(button.bottomLeft()));
        } else {
            m_model.select(*id);
        }
        // Consumes the release, so the list view does no handling of its own for a click already
        // dealt with.
        return true;
    }
    return GlassPanel::eventFilter(watched, event);
}

void ScriptsColumnView::followColumn()
{
    const bool shown = m_model.settings().leftPanelVisible;
    // libraryChanged arrives for many reasons; just the step from shown to hidden gets past both
    // returns.
    if (shown == m_columnShown)
        return;
    m_columnShown = shown;
    if (shown)
        return;
    // A hidden column ends the column's own state: shown again, it starts as a new one would.
    m_search->clear();
    // reject() counts as cancelling: the finished handlers clear the pointers, and no script is
    // deleted and no chapter added.
    if (m_confirmation)
        m_confirmation->reject();
    if (m_newChapter)
        m_newChapter->reject();
}

void ScriptsColumnView::showEmptyState()
{
    // An empty library and a search without matches look the same here: the caption takes the
    // place of the list.
    const bool empty = m_rows->rowCount() == 0;
    m_noMatches->setVisible(empty);
    m_list->setVisible(!empty);
    // Asks the model and not the rows, so a selected script that the search hides can still be
    // edited and given chapters.
    const bool selected = m_model.selectedIndex().has_value();
    m_newChapterButton->setEnabled(selected);
    m_editChip->setEnabled(selected);
    m_edit->setEnabled(selected);
}

void ScriptsColumnView::showChapters()
{
    const QList<Chapter>& chapters = m_model.document().chapters;
    // libraryChanged also comes when no chapter changed; the buttons then stay and only the mark
    // is renewed. Before the first build both lists are empty, so a script without chapters
    // returns here and leaves the caption as the constructor set it up.
    if (chapters == m_shownChapters && m_chapterRows.size() == chapters.size()) {
        markCurrentChapter();
        return;
    }
    m_shownChapters = chapters;
    qDeleteAll(m_chapterRows);
    m_chapterRows.clear();
    for (int i = 0; i < chapters.size(); ++i) {
        // The rows go into the widget inside the scroll area, which is the caption's parent.
        auto* row = new ChapterRow(i, chapters.at(i).title, m_noChapters->parentWidget());
        // The index is captured by value. It stays right because a different chapter list replaces
        // all rows along with their connections.
        connect(row, &QAbstractButton::clicked, this, [this, i] { m_model.jumpToChapter(i); });
        // Inserting at i keeps the rows in chapter order ahead of the caption: two chapters take
        // places 0 and 1 and push the caption to 2 and the stretch to 3.
        m_chapterLayout->insertWidget(i, row);
        m_chapterRows.append(row);
    }
    m_noChapters->setVisible(chapters.isEmpty());
    markCurrentChapter();
}

void ScriptsColumnView::markCurrentChapter()
{
    // An index that matches no row leaves them all unmarked. The cast holds because showChapters
    // alone fills m_chapterRows, and only with ChapterRow objects.
    for (int i = 0; i < m_chapterRows.size(); ++i)
        static_cast<ChapterRow*>(m_chapterRows.at(i))->setCurrent(m_model.currentChapterIndex() == i);
}

void ScriptsColumnView::showEditing()
{
    // Text and symbol follow the state and not the click on the button, so editing that was
    // started elsewhere, as by the row menu, shows here too.
    const bool editing = m_ui.editing();
    m_editChip->setActive(editing);
    m_edit->setText(editing ? tr("Bearbeiten beenden") : tr("Skript bearbeiten"));
    m_edit->setIcon(platform::symbolIcon(editing ? QStringLiteral("checkmark") : QStringLiteral("square.and.pencil")));
}

} // namespace mirovane
