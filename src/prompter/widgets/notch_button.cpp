/*
 * A fixed-size button that paints itself: an optional circle, then a centred symbol over it.
 * Setters store state and request a repaint, and paintEvent reads it all back.
 */
#include "prompter/widgets/notch_button.h"

#include "prompter/widgets/notch_symbols.h"

#include <QPainter>

namespace mirovane {

NotchButton::NotchButton(const QString& symbol, double symbolPoints, QSize frame, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(symbol)
    , symbolPoints_(symbolPoints)
    , frame_(frame)
{
    setFixedSize(frame);
    // Clicking the button leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void NotchButton::setSymbol(const QString& symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

void NotchButton::setColour(const QColor& colour)
{
    if (colour_ == colour)
        return;
    colour_ = colour;
    update();
}

void NotchButton::setCircle(const QColor& colour)
{
    // An invalid colour removes the circle, as paintEvent tests for validity.
    circle_ = colour;
    update();
}

void NotchButton::setTexts(const QString& label, const QString& help)
{
    setAccessibleName(label);
    setToolTip(help);
}

void NotchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pressed plain button dims its content.
    if (isDown())
        painter.setOpacity(0.6);
    if (circle_.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(circle_);
        // The circle takes the shorter side: a 40 by 24 button gets a diameter of 24, starting at
        // x 8.
        const double side = std::min(width(), height());
        painter.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
    }
    const QImage image = NotchSymbols::image(symbol_, symbolPoints_, colour_, devicePixelRatioF());
    if (image.isNull())
        return;
    // Centring needs logical units: an image 36 pixels wide at ratio 2 counts as 18.
    const QSizeF size = image.deviceIndependentSize();
    painter.drawImage(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), image);
}

} // namespace mirovane
