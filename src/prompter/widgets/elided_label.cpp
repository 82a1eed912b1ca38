/*
 * Keeps the full string apart from the text QLabel shows, and derives the shown one again whenever
 * the string, size, font or style changes. Size hints are measured from the full string.
 */
#include "prompter/widgets/elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {
const QString kEllipsis = QStringLiteral("…");
} // namespace

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text)
{
    if (text == full_)
        return;
    full_ = text;
    updateGeometry();
    elide();
}

int ElidedLabel::widthFor(const QString& text) const
{
    const QMargins margins = contentsMargins();
    // Rounded up, so that the whole text fits into the room it asks for.
    const int advance = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text)));
    return advance + margins.left() + margins.right() + 2 * margin();
}

QSize ElidedLabel::sizeHint() const
{
    // Measuring the shown text instead would keep a shortened label from asking for its full width
    // again.
    return QSize(widthFor(full_), QLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // An empty label may shrink to zero width.
    return QSize(full_.isEmpty() ? 0 : widthFor(kEllipsis), QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        elide();
    }
}

void ElidedLabel::elide()
{
    // Takes off the same margins that widthFor adds; a label narrower than its margins counts as
    // zero.
    const QString shown
        = QFontMetricsF(font()).elidedText(full_, Qt::ElideRight, std::max(0, contentsRect().width() - 2 * margin()));
    // Skipping equal text spares QLabel a needless update.
    if (shown != text())
        setText(shown);
}

} // namespace mirovane
