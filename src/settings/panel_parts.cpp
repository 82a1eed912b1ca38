/*
 * Makes the small widgets the option panels are assembled from, so that their fonts, colours and
 * spacing agree. The builders create their widget under the parent they are given, and Qt's
 * parent-child ownership deletes it later. The ones that wrap a widget also take that widget over,
 * so it may arrive without a parent. Fonts go through one local helper and text colours through
 * setColour, for the card's header as well.
 */
#include "settings/panel_parts.h"

#include "app/mirovane_theme.h"
#include "platform/icons/symbol_icon.h"
#include "shell/glass/wheel_passing.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mirovane {

namespace {

QFont sized(QFont font, int points, QFont::Weight weight)
{
    // Points as the glass kit counts them: one to a logical pixel.
    font.setPixelSize(points);
    font.setWeight(weight);
    return font;
}

} // namespace

QScrollArea* PanelParts::fixedScrollArea(QWidget* content, int width, int height, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width. With the horizontal bar switched off, content
    // whose minimum width is larger than the viewport would be cut off with no way to scroll to
    // it.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setFixedSize(width, height);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The area becomes the owner of the content. The content needs its layout by this point, as
    // one set later would leave it invisible.
    area->setWidget(content);
    return area;
}

QLabel* PanelParts::caption(const QString& text, QWidget* parent, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setFont(sized(label->font(), 11, QFont::Normal));
    if (colour.isValid())
        setColour(label, colour);
    return label;
}

QLabel* PanelParts::title(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(sized(label->font(), 17, QFont::Bold));
    return label;
}

QLabel* PanelParts::headline(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(sized(label->font(), 13, QFont::DemiBold));
    return label;
}

QFrame* PanelParts::divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    // A plain line is drawn in the WindowText colour, here white at 40 of 255, about 16 % opaque.
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 40));
    line->setPalette(palette);
    return line;
}

void PanelParts::setColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    // This must follow the call above, which sets the colour for all states and would overwrite
    // the disabled one. A factor of 150 divides the brightness by 1.5, so 240 becomes 160.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colour.darker(150));
    label->setPalette(palette);
}

QComboBox* PanelParts::picker(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // The panels scroll: scrolling past a picker must not choose another row.
    passWheelUnlessFocused(combo);
    // The size hint comes from six characters and an icon instead of the longest row, so a long
    // device or codec name cannot widen the panel. The expanding policy then lets the picker grow
    // into its row.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(6);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

QWidget* PanelParts::labelledRow(const QString& title, QWidget* control, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* label = new QLabel(title, row);
    layout->addWidget(label);
    control->setParent(row);
    layout->addWidget(control, 1);
    // The label is not linked to the control, so a screen reader gets the title from here.
    control->setAccessibleName(title);
    return row;
}

QWidget* PanelParts::holder(QWidget* child, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    child->setParent(box);
    layout->addWidget(child, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return box;
}

void PanelParts::select(QComboBox* picker, const QVariant& value)
{
    // A missing value gives index -1, which clears the selection. The change does not emit
    // activated, so handlers on that signal hear of the user's choices only.
    picker->setCurrentIndex(picker->findData(value));
}

PanelCard::PanelCard(const QString& title, const QString& symbol, QWidget* parent)
    : QFrame(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new QLabel(header);
    icon->setPixmap(platform::symbolIcon(symbol, 12, MirovaneTheme::blue(), devicePixelRatioF()));
    auto* text = new QLabel(title, header);
    text->setFont(sized(text->font(), 12, QFont::DemiBold));
    PanelParts::setColour(text, MirovaneTheme::blue());
    row->addWidget(icon);
    row->addWidget(text, 1);
    layout->addWidget(header);
    // Made without a parent, as addLayout below hands it to the card's layout. Widgets that a
    // caller adds to it become children of the card.
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(10);
    layout->addLayout(m_body);
}

// Paints only the rounded background. QFrame's own painting is not called, so a frame shape set on
// a card would not appear.
void PanelCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.05f));
}

} // namespace mirovane
