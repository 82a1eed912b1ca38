/*
 * Paints a capsule behind the children a chip holds. paintEvent() looks up reduced transparency
 * for this widget, builds a key from it and the active flag, and hands paintGlass() to the kept
 * face as the way to draw that look. The static functions take both flags as arguments, so they
 * need no widget.
 */
#include "shell/glass/glass_chip.h"

#include "app/mirovane_theme.h"
#include "shell/glass/continuous_shape.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/glass_look.h"

#include <QPainter>
#include <algorithm>

namespace mirovane {

GlassChip::GlassChip(QWidget* parent)
    : GlassChip(false, false, parent)
{
}

GlassChip::GlassChip(bool active, bool interactive, QWidget* parent)
    : QWidget(parent)
    , m_active(active)
    , m_interactive(interactive)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void GlassChip::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QColor GlassChip::fill(bool active, bool reduceTransparency)
{
    if (active) {
        QColor blue = MirovaneTheme::blue();
        blue.setAlphaF(0.85f);
        return blue;
    }
    return GlassLook::material(reduceTransparency);
}

void GlassChip::paintGlass(QPainter& painter, const QRectF& shape, bool active, bool reduceTransparency)
{
    // Half the shorter side rounds the ends fully: a 90 by 28 chip gets a radius of 14.
    const double radius = std::min(shape.width(), shape.height()) / 2;
    painter.fillPath(ContinuousShape::roundedRect(shape, radius), fill(active, reduceTransparency));
    GlassLook::strokeInside(painter, shape, radius, GlassLook::hairline, GlassLook::white(active ? 0.2 : 0.14));
}

void GlassChip::paintEvent(QPaintEvent*)
{
    const bool reduce = GlassEnvironment::reduceTransparency(this);
    QByteArray key;
    key += char(m_active);
    key += char(reduce);
    QPainter painter(this);
    // The opacity goes on the widget's painter, not into the face, so the key need not hold the
    // enabled state.
    if (!isEnabled())
        painter.setOpacity(GlassLook::disabledOpacity);
    m_face.draw(*this, painter, key, [&](QPainter& face) {
        face.setRenderHint(QPainter::Antialiasing);
        paintGlass(face, QRectF(rect()), m_active, reduce);
    });
}

} // namespace mirovane
