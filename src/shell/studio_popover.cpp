/*
 * Places, shows and paints a popup with an arrow that points at its anchor. present() sizes the
 * content and passes the anchor, size and screen area to the static place(), whose result is kept
 * in m_placement. bodyRect() and paintEvent() both read that placement, so the content, rounded
 * body and arrow agree on the edge used after a flip.
 */
#include "shell/studio_popover.h"

#include "app/mirovane_theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace mirovane {

namespace {
// Treats high as exclusive: with low 0, high 1920 and length 300, a start of 1800 becomes 1620. A
// length that fills or exceeds the range is pinned to low, which also keeps std::clamp from
// getting bounds in the wrong order.
int clampInto(int start, int length, int low, int high)
{
    if (length >= high - low)
        return low;
    return std::clamp(start, low, high - length);
}
} // namespace

StudioPopover::Placement StudioPopover::place(
    const QRect& anchor, const QSize& content, Edge wanted, const QRect& screen)
{
    // Content of 200 x 100 gives a body of 228 x 128; above or below the anchor the arrow makes
    // the frame 228 x 138.
    const QSize body = content + QSize(2 * margin, 2 * margin);
    const bool vertical = wanted == Edge::top || wanted == Edge::bottom;
    const QSize frame = vertical ? body + QSize(0, arrowDepth) : body + QSize(arrowDepth, 0);

    // A flip needs both too little room on the wanted side and enough on the opposite one; if
    // neither side fits, the wanted edge stays. Flips keep the axis, so `vertical` and `frame`
    // remain valid.
    Edge edge = wanted;
    switch (wanted) {
    case Edge::top:
        if (anchor.top() - frame.height() < screen.top() && screen.bottom() - anchor.bottom() >= frame.height())
            edge = Edge::bottom;
        break;
    case Edge::bottom:
        if (anchor.bottom() + frame.height() > screen.bottom() && anchor.top() - screen.top() >= frame.height())
            edge = Edge::top;
        break;
    case Edge::trailing:
        if (anchor.right() + frame.width() > screen.right() && anchor.left() - screen.left() >= frame.width())
            edge = Edge::leading;
        break;
    case Edge::leading:
        if (anchor.left() - frame.width() < screen.left() && screen.right() - anchor.right() >= frame.width())
            edge = Edge::trailing;
        break;
    }

    Placement placement;
    placement.edge = edge;
    QPoint origin;
    if (vertical) {
        // QRect's right() and bottom() name the last pixel inside, hence the + 1 for an exclusive
        // limit and for the first pixel past the anchor.
        const int x
            = clampInto(anchor.center().x() - frame.width() / 2, frame.width(), screen.left(), screen.right() + 1);
        const int y = edge == Edge::top ? anchor.top() - frame.height() : anchor.bottom() + 1;
        origin = { x, y };
        // Relative to the frame, so the arrow still points at the anchor's centre after the frame
        // was shifted to stay on screen. The 24 kept free at each end holds the arrow's base off
        // the rounded corners.
        placement.arrowAt
            = std::clamp(anchor.center().x() - x, margin + arrowDepth, frame.width() - margin - arrowDepth);
    } else {
        const int y
            = clampInto(anchor.center().y() - frame.height() / 2, frame.height(), screen.top(), screen.bottom() + 1);
        const int x = edge == Edge::leading ? anchor.left() - frame.width() : anchor.right() + 1;
        origin = { x, y };
        placement.arrowAt
            = std::clamp(anchor.center().y() - y, margin + arrowDepth, frame.height() - margin - arrowDepth);
    }
    placement.frame = QRect(origin, frame);
    return placement;
}

StudioPopover::StudioPopover(QWidget* content, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_content(content)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (content)
        content->setParent(this);
}

void StudioPopover::present(QWidget* anchor, Edge edge)
{
    if (!anchor || !m_content)
        return;
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // The size must be settled before place() reads it, and bodyRect() needs both the new
    // placement and the new geometry.
    m_content->adjustSize();
    m_placement = place(anchorRect, m_content->size(), edge, area);
    setGeometry(m_placement.frame);
    const QRect body = bodyRect();
    m_content->move(body.topLeft() + QPoint(margin, margin));
    show();
    raise();
}

QRect StudioPopover::bodyRect() const
{
    QRect body = rect();
    switch (m_placement.edge) {
    case Edge::top:
        body.setBottom(body.bottom() - arrowDepth);
        break;
    case Edge::bottom:
        body.setTop(body.top() + arrowDepth);
        break;
    case Edge::leading:
        body.setRight(body.right() - arrowDepth);
        break;
    case Edge::trailing:
        body.setLeft(body.left() + arrowDepth);
        break;
    }
    return body;
}

void StudioPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-wide outline on pixels and keeps it within the widget.
    const QRectF body = QRectF(bodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(body, 14, 14);
    QPolygonF arrow;
    const double a = m_placement.arrowAt;
    const double d = arrowDepth;
    switch (m_placement.edge) {
    case Edge::top:
        arrow << QPointF(a - d, body.bottom()) << QPointF(a, body.bottom() + d) << QPointF(a + d, body.bottom());
        break;
    case Edge::bottom:
        arrow << QPointF(a - d, body.top()) << QPointF(a, body.top() - d) << QPointF(a + d, body.top());
        break;
    case Edge::leading:
        arrow << QPointF(body.right(), a - d) << QPointF(body.right() + d, a) << QPointF(body.right(), a + d);
        break;
    case Edge::trailing:
        arrow << QPointF(body.left(), a - d) << QPointF(body.left() - d, a) << QPointF(body.left(), a + d);
        break;
    }
    QPainterPath pointer;
    pointer.addPolygon(arrow);
    pointer.closeSubpath();
    // Uniting the two shapes gives one outline, with no line across the arrow's base.
    shape = shape.united(pointer);
    QColor fill = MirovaneTheme::fallbackSolid();
    fill.setAlphaF(0.97f);
    painter.setPen(QPen(QColor(255, 255, 255, 46), 1));
    painter.setBrush(fill);
    painter.drawPath(shape);
}

void StudioPopover::hideEvent(QHideEvent* event)
{
    // Runs however the popup was hidden, so closed() also follows a hide() from code.
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

} // namespace mirovane
