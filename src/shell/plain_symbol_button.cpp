/*
 * Paints three small widgets by hand: a symbol button, a one-line text and a dot. Setters store a
 * value and call update(), so painting happens later from the stored members. Only changes that
 * alter the button's size hint also call updateGeometry(), which makes the parent layout ask
 * again.
 */
#include "shell/plain_symbol_button.h"

#include "platform/icons/symbol_icon.h"

#include <QFontMetrics>
#include <QPainter>

namespace mirovane {

PlainSymbolButton::PlainSymbolButton(const QString& symbol, double symbolPoints, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_points(symbolPoints)
{
    setCursor(Qt::PointingHandCursor);
    // Reachable by Tab like every control of the bars; a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
}

void PlainSymbolButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    // A repaint is enough: the symbol's box depends on m_points alone, so the size hint stays the
    // same.
    m_symbol = symbol;
    update();
}

void PlainSymbolButton::setTitle(const QString& title, const QFont& font)
{
    m_title = title;
    setFont(font);
    updateGeometry();
    update();
}

void PlainSymbolButton::setLabel(const QString& label)
{
    // The tooltip doubles as the stored label, so no separate member is kept.
    if (toolTip() == label)
        return;
    setToolTip(label);
    setAccessibleName(label);
}

void PlainSymbolButton::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void PlainSymbolButton::setPadding(int leading, int trailing)
{
    m_leading = leading;
    m_trailing = trailing;
    updateGeometry();
}

QSize PlainSymbolButton::sizeHint() const
{
    // Must agree with the box and the gap of 5 in paintEvent. A 15 point symbol needs 18.75,
    // rounded up to 19 so that it is not cut.
    const int symbol = int(std::ceil(m_points * 1.25));
    int width = m_leading + symbol + m_trailing;
    if (!m_title.isEmpty())
        width += 5 + QFontMetrics(font()).horizontalAdvance(m_title);
    return { width, std::max(symbol, QFontMetrics(font()).height()) };
}

void PlainSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled wins over pressed.
    painter.setOpacity(isEnabled() ? (isDown() ? 0.7 : 1.0) : 0.45);
    const double ratio = devicePixelRatioF();
    const QPixmap face = platform::symbolIcon(m_symbol, m_points, m_colour, ratio);
    const double symbolBox = m_points * 1.25;
    double x = m_leading;
    // Without a title the symbol is centred in the whole width, and the padding then counts only
    // in the size hint.
    if (m_title.isEmpty())
        x = (width() - symbolBox) / 2;
    if (!face.isNull()) {
        // The pixmap is measured in device pixels; 40 pixels at a ratio of 2 take 20 on the
        // widget.
        const QSizeF size = QSizeF(face.size()) / ratio;
        painter.drawPixmap(QPointF(x + (symbolBox - size.width()) / 2, (height() - size.height()) / 2), face);
    }
    if (!m_title.isEmpty()) {
        painter.setPen(m_colour);
        painter.setFont(font());
        const QRectF text(x + symbolBox + 5, 0, width() - x - symbolBox - 5 - m_trailing, height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }
}

FixedText::FixedText(const QFont& font, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
{
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void FixedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void FixedText::setWidths(int minimum, int maximum, int height)
{
    // sizeHint() returns the maximum size, so a layout aims for `maximum` and may shrink the text
    // to `minimum`. Until this is called, the hint is Qt's very large default maximum.
    setMinimumSize(minimum, height);
    setMaximumSize(maximum, height);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FixedText::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void FixedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_colour);
    painter.setFont(font());
    // Shortened anew for the current width at each paint; m_text keeps the full text, so widening
    // the widget brings it back.
    const QString shown = m_elided ? QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, width()) : m_text;
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

Dot::Dot(int diameter, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
{
    setFixedSize(diameter, diameter);
}

void Dot::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void Dot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An outline would be centred on the circle's edge and cut off at the widget's border.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    painter.drawEllipse(QRectF(rect()));
}

} // namespace mirovane
