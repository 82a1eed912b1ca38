/*
 * Draws a colour swatch and turns a click into a modal colour dialog, whose answer goes through
 * pick() to be stored and reported. setColour() changes the swatch silently, so an owner can
 * update it without hearing its own change back.
 */
#include "editor/colour_well.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>

namespace mirovane {

ColourWell::ColourWell(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
{
    setAccessibleName(title);
    setToolTip(title);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ColourWell::openDialog);
}

void ColourWell::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    QWidget::update();
}

void ColourWell::pick(const QColor& colour)
{
    if (!colour.isValid())
        return;
    // Made opaque RGB before comparing, because QColor's equality also looks at alpha and colour
    // model.
    QColor opaque = colour.toRgb();
    opaque.setAlphaF(1.0f);
    if (opaque == m_colour)
        return;
    // Stored before the signal, so a slot that reads colour() gets the new value.
    setColour(opaque);
    Q_EMIT picked(opaque);
}

void ColourWell::openDialog()
{
    // A cancelled dialog returns an invalid colour.
    const QColor chosen = QColorDialog::getColor(m_colour, window(), m_title);
    if (chosen.isValid())
        pick(chosen);
}

void ColourWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
    painter.setBrush(QColor(255, 255, 255, 20));
    painter.drawRoundedRect(outer, 5, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    painter.drawRoundedRect(outer.adjusted(3, 3, -3, -3), 3, 3);
}

} // namespace mirovane
