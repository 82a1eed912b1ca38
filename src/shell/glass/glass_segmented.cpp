/*
 * Lays out and paints a row of segments and turns clicks and keys into a selected tag. Size, hit
 * testing and painting all start from measured() and GlassSegmentedLayout, so they agree on where
 * a segment lies. Mouse and keyboard meet in activate(), which sets the selection before it emits
 * activated(). Changes of items, font, height or icon mode go through relayout(), which drops the
 * kept face, while the enabled state and the selection form the key that paintEvent() passes with
 * it.
 */
#include "shell/glass/glass_segmented.h"

#include "platform/icons/symbol_icon.h"
#include "shell/glass/continuous_shape.h"
#include "shell/glass/glass_accessible.h"
#include "shell/glass/glass_look.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace mirovane {

namespace {

// A symbol in a 12-point font is about 14 points wide.
constexpr double kSymbolPoints = 14;

} // namespace

GlassSegmented::GlassSegmented(const QList<Item>& items, bool iconOnly, double height, QWidget* parent)
    : QWidget(parent)
    , m_items(items)
    , m_iconOnly(iconOnly)
    , m_height(height)
{
    setAttribute(Qt::WA_NoSystemBackground);
    GlassAccessible::install();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reachable by Tab like the other glass controls; a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    relayout();
}

void GlassSegmented::setItems(const QList<Item>& items)
{
    // The selection is left alone: if no new item carries its tag, no segment is shown selected.
    m_items = items;
    relayout();
}

void GlassSegmented::setIconOnly(bool iconOnly)
{
    if (iconOnly == m_iconOnly)
        return;
    m_iconOnly = iconOnly;
    relayout();
}

void GlassSegmented::setControlHeight(double height)
{
    if (height == m_height)
        return;
    m_height = height;
    relayout();
}

void GlassSegmented::setSelection(const QVariant& selection)
{
    // Validity is compared as well, so that a change between no selection and a tag always counts
    // as one.
    if (selection == m_selection && selection.isValid() == m_selection.isValid())
        return;
    // Stored before anyone is told, so that listeners asking back already read the new value.
    m_selection = selection;
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::StateChanged);
        QAccessible::updateAccessibility(&event);
    }
    Q_EMIT selectionChanged(m_selection);
}

bool GlassSegmented::isSelected(int index) const
{
    // An invalid selection means none, so even an item with an invalid tag does not match it.
    return index >= 0 && index < m_items.size() && m_selection.isValid() && m_items[index].tag == m_selection;
}

QFont GlassSegmented::labelFont() const
{
    QFont labels = font();
    labels.setPixelSize(int(GlassSegmentedLayout::fontSize));
    labels.setWeight(QFont::DemiBold);
    return labels;
}

QList<GlassSegmentedLayout::Segment> GlassSegmented::measured() const
{
    const QFontMetricsF metrics(labelFont());
    QList<GlassSegmentedLayout::Segment> segments;
    for (const Item& item : m_items) {
        GlassSegmentedLayout::Segment segment;
        const bool hasSymbol = !item.symbol.isEmpty();
        segment.symbolWidth = hasSymbol ? kSymbolPoints : 0;
        segment.showsTitle = GlassSegmentedLayout::showsTitle(m_iconOnly, hasSymbol);
        // Rounded up so the title fits: 31.2 becomes 32. A hidden title takes no width.
        segment.titleWidth = segment.showsTitle ? std::ceil(metrics.horizontalAdvance(item.title)) : 0;
        segments.append(segment);
    }
    return segments;
}

QList<QRectF> GlassSegmented::segmentRects() const
{
    return GlassSegmentedLayout::place(measured(), m_height);
}

int GlassSegmented::segmentAt(const QPointF& pos) const
{
    const QList<QRectF> rects = segmentRects();
    for (int index = 0; index < rects.size(); ++index) {
        // QRectF::contains() counts the border, so on an edge shared by two segments the earlier
        // one wins.
        if (rects[index].contains(pos))
            return index;
    }
    return -1;
}

void GlassSegmented::activate(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Copied first, because a slot on selectionChanged() may replace the items before activated()
    // is emitted.
    const QVariant tag = m_items[index].tag;
    setSelection(tag);
    Q_EMIT activated(tag);
}

QSize GlassSegmented::sizeHint() const
{
    const QSizeF size = GlassSegmentedLayout::size(measured(), m_height);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void GlassSegmented::relayout()
{
    // The face's key holds only states, not titles, font or height, so a change of those must drop
    // it here.
    m_face.clear();
    setFixedSize(sizeHint());
    updateGeometry();
    // Needed even when the new size equals the old one, as with two titles of equal width.
    update();
}

void GlassSegmented::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        relayout();
    QWidget::changeEvent(event);
}

int GlassSegmented::stepFrom(int step, bool wrap) const
{
    const int count = int(m_items.size());
    if (count == 0)
        return -1;
    int at = -1;
    for (int index = 0; index < count && at < 0; ++index) {
        if (isSelected(index))
            at = index;
    }
    // With nothing selected, a forward step enters at the first segment and a backward one at the
    // last.
    if (at < 0)
        return step > 0 ? 0 : count - 1;
    // Segments sharing the selected tag count as one: a step lands on another value.
    for (int next = at + step, left = count; left > 0; next += step, --left) {
        // Adding `count` keeps a backward step from going negative. With three segments, a step on
        // from index 2 gives (3 + 3) % 3 = 0. `left` ends the search after one round when every
        // segment has the selected tag.
        if (wrap)
            next = (next + count) % count;
        else if (next < 0 || next >= count)
            return -1;
        if (!isSelected(next))
            return next;
    }
    return -1;
}

void GlassSegmented::keyPressEvent(QKeyEvent* event)
{
    // In the main window the stage's bindings take their keys (Space, the arrows) before any
    // control; what reaches here is free to choose a segment. Return steps round, so that it
    // alone toggles a two-segment control.
    int to = -2;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        to = stepFrom(1, true);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        to = stepFrom(1, false);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        to = stepFrom(-1, false);
        break;
    default:
        break;
    }
    // −2 marks a key that is not handled here and goes on to the base class, as does any key with
    // Control, Alt or Meta.
    if (to == -2 || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // −1 means there is no segment to step to. The key is still accepted, so an arrow at the end
    // does not pass on to the parent.
    if (to >= 0)
        activate(to);
    event->accept();
}

void GlassSegmented::mousePressEvent(QMouseEvent* event)
{
    // Any other button, or a press between segments, stores −1, which no release can match.
    m_pressed = event->button() == Qt::LeftButton ? segmentAt(event->position()) : -1;
    event->accept();
}

void GlassSegmented::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = segmentAt(event->position());
    // Releasing over another segment than the pressed one chooses nothing, so a press can be
    // called off by sliding away.
    if (event->button() == Qt::LeftButton && index >= 0 && index == m_pressed)
        activate(index);
    m_pressed = -1;
    event->accept();
}

void GlassSegmented::paintEvent(QPaintEvent*)
{
    // One byte for the enabled state, then one per segment: an enabled control with the second of
    // three selected gives 1, 0, 1, 0.
    QByteArray key;
    key += char(isEnabled());
    for (int index = 0; index < m_items.size(); ++index)
        key += char(isSelected(index));
    QPainter painter(this);
    m_face.draw(*this, painter, key, [this](QPainter& face) { paintFace(face); });
}

void GlassSegmented::paintFace(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity becomes part of the kept face, which is why the enabled state belongs in its
    // key.
    if (!isEnabled())
        painter.setOpacity(GlassLook::disabledOpacity);
    const QRectF outer(0, 0, width(), m_height);
    painter.fillPath(ContinuousShape::capsule(outer), GlassLook::white(0.07));
    GlassLook::strokeInside(painter, outer, m_height / 2, GlassLook::hairline, GlassLook::white(0.1));

    const QFont labels = labelFont();
    painter.setFont(labels);
    const QList<GlassSegmentedLayout::Segment> segments = measured();
    // Placed from the same list that is read below, so rectangle, segment and item share one
    // index.
    const QList<QRectF> rects = GlassSegmentedLayout::place(segments, m_height);
    const double ratio = devicePixelRatioF();
    for (int index = 0; index < m_items.size(); ++index) {
        const QRectF& rect = rects[index];
        const bool selected = isSelected(index);
        if (selected)
            painter.fillPath(ContinuousShape::capsule(rect), GlassLook::white(0.18));
        const QColor colour = selected ? QColor(Qt::white) : GlassLook::white(0.7);
        const GlassSegmentedLayout::Segment& segment = segments[index];
        double x = rect.x() + GlassSegmentedLayout::inset(segment);
        if (segment.symbolWidth > 0) {
            const QPixmap symbol = platform::symbolIcon(m_items[index].symbol, kSymbolPoints, colour, ratio);
            if (!symbol.isNull())
                painter.drawPixmap(QPointF(x, rect.center().y() - kSymbolPoints / 2), symbol);
            // The space is taken even when no pixmap came back, so the title stays where the
            // layout measured it.
            x += segment.symbolWidth + GlassSegmentedLayout::labelSpacing;
        }
        if (segment.showsTitle) {
            painter.setPen(colour);
            // One point of slack over the measured width, so that rounding does not clip the last
            // letter.
            painter.drawText(QRectF(x, rect.y(), segment.titleWidth + 1, rect.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_items[index].title);
        }
    }
}

} // namespace mirovane
