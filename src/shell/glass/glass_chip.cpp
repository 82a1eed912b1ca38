#include "shell/glass/glass_chip.h"

#include "app/mirovane_theme.h"
#include "shell/glass/continuous_shape.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/glass_look.h"

#include <QHash>
#include <QPainter>
#include <cmath>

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
    const double radius = std::min(shape.width(), shape.height()) / 2;
    painter.fillPath(ContinuousShape::roundedRect(shape, radius), fill(active, reduceTransparency));
    GlassLook::strokeInside(painter, shape, radius, GlassLook::hairline, GlassLook::white(active ? 0.2 : 0.14));
}

void GlassChip::paintEvent(QPaintEvent*)
{
    const bool reduce = GlassEnvironment::reduceTransparency(this);
    const double ratio = devicePixelRatioF();
    const quint64 key = qHashMulti(0, width(), height(), m_active, reduce, ratio);
    if (m_glass.isNull() || key != m_glassKey) {
        QPixmap glass(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
        glass.setDevicePixelRatio(ratio);
        glass.fill(Qt::transparent);
        QPainter painter(&glass);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlass(painter, QRectF(rect()), m_active, reduce);
        painter.end();
        m_glass = glass;
        m_glassKey = key;
    }
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(GlassLook::disabledOpacity);
    painter.drawPixmap(0, 0, m_glass);
}

} // namespace mirovane
