#include "shell/glass/glass_icon_button.h"

#include "app/mirovane_theme.h"
#include "platform/icons/symbol_icon.h"
#include "shell/glass/glass_look.h"

#include <QFocusEvent>
#include <QHash>
#include <QPainter>
#include <cmath>

namespace mirovane {

GlassIconButton::GlassIconButton(const QString& symbol, const QString& label, double diameter, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_diameter(diameter)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setLabel(label);
    setFixedSize(sizeHint());
}

void GlassIconButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    changed();
}

void GlassIconButton::setLabel(const QString& label)
{
    m_label = label;
    setToolTip(label);
    setAccessibleName(label);
}

void GlassIconButton::setDiameter(double diameter)
{
    if (diameter == m_diameter)
        return;
    m_diameter = diameter;
    setFixedSize(sizeHint());
    changed();
}

void GlassIconButton::setProminent(bool prominent)
{
    if (prominent == m_surface.prominent)
        return;
    m_surface.prominent = prominent;
    changed();
}

void GlassIconButton::setTint(const QColor& tint)
{
    if (tint == m_surface.tint)
        return;
    m_surface.tint = tint;
    changed();
}

void GlassIconButton::setRing(const QColor& ring)
{
    if (ring == m_surface.ring)
        return;
    m_surface.ring = ring;
    changed();
}

void GlassIconButton::setIconTint(const QColor& iconTint)
{
    if (iconTint == m_iconTint)
        return;
    m_iconTint = iconTint;
    changed();
}

double GlassIconButton::iconPoints(double diameter)
{
    return diameter * 0.42;
}

QSizeF GlassIconButton::iconFrame(double diameter, bool)
{
    return QSizeF(diameter, diameter);
}

QColor GlassIconButton::iconColour(bool prominent, const QColor& iconTint, const QColor& ring)
{
    if (prominent)
        return Qt::white;
    if (iconTint.isValid())
        return iconTint;
    if (ring.isValid())
        return ring;
    return GlassLook::white(0.85);
}

QSize GlassIconButton::sizeHint() const
{
    const int side = int(std::ceil(m_diameter));
    return QSize(side, side);
}

void GlassIconButton::changed()
{
    m_face = QPixmap();
    update();
}

void GlassIconButton::paintEvent(QPaintEvent*)
{
    const double ratio = devicePixelRatioF();
    const QColor icon = iconColour(m_surface.prominent, m_iconTint, m_surface.ring);
    const quint64 key = qHashMulti(0, width(), height(), ratio, isDown(), m_keyboardFocus);
    // Surface and icon are drawn once per look into one pixmap; pressing darkens it.
    if (m_face.isNull() || key != m_faceKey) {
        QPixmap face(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
        face.setDevicePixelRatio(ratio);
        face.fill(Qt::transparent);
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSizeF frame = iconFrame(m_diameter, m_surface.prominent);
        const QRectF circle(0, 0, m_diameter, m_diameter);
        m_surface.paint(painter, circle);
        const double points = iconPoints(m_diameter);
        const QPixmap symbol = platform::symbolIcon(m_symbol, points, icon, ratio);
        if (!symbol.isNull()) {
            const QPointF centre = QRectF(circle.center() - QPointF(frame.width(), frame.height()) / 2, frame).center();
            painter.drawPixmap(QPointF(centre.x() - points / 2, centre.y() - points / 2), symbol);
        }
        if (m_keyboardFocus) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(MirovaneTheme::blue(), 2));
            painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
        if (isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 60));
            painter.drawEllipse(circle);
        }
        painter.end();
        m_face = face;
        m_faceKey = key;
    }
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(GlassLook::disabledOpacity);
    painter.drawPixmap(0, 0, m_face);
}

void GlassIconButton::focusInEvent(QFocusEvent* event)
{
    // Only a focus reached by the keyboard is shown; a click focuses without a ring.
    const Qt::FocusReason reason = event->reason();
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
    changed();
}

void GlassIconButton::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
    changed();
}

bool GlassIconButton::hitButton(const QPoint& pos) const
{
    const QPointF centre(m_diameter / 2, m_diameter / 2);
    const QPointF delta = QPointF(pos) + QPointF(0.5, 0.5) - centre;
    return QPointF::dotProduct(delta, delta) <= m_diameter * m_diameter / 4;
}

} // namespace mirovane
