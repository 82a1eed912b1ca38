/*
 * Draws and hit-tests a round button whose look is kept as one picture between paints. Setters
 * that alter the look end in changed(), which drops the picture, while paintEvent() tells the
 * pressed and focused looks apart by a key. Pressing and clicking come from QAbstractButton, which
 * asks hitButton() whether a point counts.
 */
#include "shell/glass/glass_icon_button.h"

#include "app/mirovane_theme.h"
#include "platform/icons/symbol_icon.h"
#include "shell/glass/glass_look.h"

#include <QFocusEvent>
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
    // Its ring follows the circle; the window's rectangular one would sit around it.
    setProperty("ownFocusRing", true);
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
    // The label is not part of the picture, so changed() is not needed here.
    m_label = label;
    setToolTip(label);
    setAccessibleName(label);
}

void GlassIconButton::setDiameter(double diameter)
{
    if (diameter == m_diameter)
        return;
    m_diameter = diameter;
    // Comes after the new diameter is stored, because sizeHint() reads it.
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
    // A diameter of 32 gives 13.44 points, one of 44 gives 18.48.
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
    // Rounded up so that the circle is not cut off: 32.5 gives a 33 by 33 widget.
    const int side = int(std::ceil(m_diameter));
    return QSize(side, side);
}

void GlassIconButton::changed()
{
    // The key holds neither symbol, colours nor diameter, so update() alone could bring back the
    // old picture.
    m_face.clear();
    update();
}

void GlassIconButton::paintEvent(QPaintEvent*)
{
    QByteArray key;
    // The pressed state changes inside QAbstractButton without passing through changed(), so it
    // has to be in the key.
    key += char(isDown());
    key += char(m_keyboardFocus);
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(GlassLook::disabledOpacity);
    // Surface and icon are drawn once per look into one picture; pressing darkens it.
    m_face.draw(*this, painter, key, [this](QPainter& face) {
        face.setRenderHint(QPainter::Antialiasing);
        const QSizeF frame = iconFrame(m_diameter, m_surface.prominent);
        const QRectF circle(0, 0, m_diameter, m_diameter);
        m_surface.paint(face, circle);
        const double points = iconPoints(m_diameter);
        const QPixmap symbol = platform::symbolIcon(
            m_symbol, points, iconColour(m_surface.prominent, m_iconTint, m_surface.ring), devicePixelRatioF());
        if (!symbol.isNull()) {
            const QPointF centre = QRectF(circle.center() - QPointF(frame.width(), frame.height()) / 2, frame).center();
            // Placed by the size in points, not by the pixmap's pixels, which depend on the device
            // pixel ratio. For a diameter of 32 the centre is 16 and the corner 16 - 6.72 = 9.28.
            face.drawPixmap(QPointF(centre.x() - points / 2, centre.y() - points / 2), symbol);
        }
        if (m_keyboardFocus) {
            face.setBrush(Qt::NoBrush);
            face.setPen(QPen(MirovaneTheme::blue(), 2));
            // Half of the 2 wide pen lies outside its path, so an inset of 1 keeps the ring within
            // the circle.
            face.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
        // Drawn last, so the shade also covers the symbol and the ring.
        if (isDown()) {
            face.setPen(Qt::NoPen);
            face.setBrush(QColor(0, 0, 0, 60));
            face.drawEllipse(circle);
        }
    });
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
    // Half a pixel is added to test the pixel's centre. With a diameter of 32 the limit is 256:
    // (0, 0) gives 480.5 and misses, (0, 16) gives 240.5 and hits.
    const QPointF delta = QPointF(pos) + QPointF(0.5, 0.5) - centre;
    return QPointF::dotProduct(delta, delta) <= m_diameter * m_diameter / 4;
}

} // namespace mirovane
