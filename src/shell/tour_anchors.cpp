/*
 * Keeps weak pointers to named widgets and computes their place relative to another widget.
 */
#include "shell/tour_anchors.h"

namespace mirovane {

void TourAnchors::registerAnchor(const QString& name, QWidget* widget)
{
    m_anchors.insert(name, widget);
    Q_EMIT changed();
}

QWidget* TourAnchors::anchor(const QString& name) const
{
    return m_anchors.value(name).data();
}

QRect TourAnchors::rect(const QString& name, const QWidget* reference) const
{
    const QWidget* widget = anchor(name);
    if (!widget || !reference || !widget->isVisible())
        return {};
    // Subtracting two positions in the same window gives the offset; mapTo needs the anchor inside
    // the reference's window.
    const QPoint origin
        = widget->mapTo(reference->window(), QPoint(0, 0)) - reference->mapTo(reference->window(), QPoint(0, 0));
    return QRect(origin, widget->size());
}

} // namespace mirovane
