/*
 * Paints a rounded translucent background from a kept image and keeps a separate shadow widget in
 * step with it. Parent changes go through followParent(), which creates, moves or deletes the
 * shadow; geometry, visibility and stacking go through placeShadow(). In a paint pass the shadow
 * lies lower and comes first, and may already have drawn the glass it got from glassForShadow(),
 * in which case paintEvent() draws nothing.
 */
#include "shell/glass/glass_panel.h"

#include "shell/glass/continuous_shape.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/glass_look.h"
#include "shell/glass/glass_panel_shadow.h"
#include "shell/glass/kept_images.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace mirovane {

GlassPanel::GlassPanel(double radius, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Called here because a ParentChange sent while the base class is being constructed cannot
    // reach this class's event().
    followParent();
}

GlassPanel::~GlassPanel()
{
    // The shadow is a child of the parent, not of the panel, so it would outlive the panel. If the
    // parent has already deleted it, the QPointer is null and this does nothing.
    delete m_shadow.data();
}

void GlassPanel::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    if (m_shadow)
        m_shadow->setRadius(radius);
    update();
}

void GlassPanel::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

QWidget* GlassPanel::shadow() const
{
    return m_shadow.data();
}

void GlassPanel::paintGlass(
    QPainter& painter, const QRectF& shape, double radius, const QColor& tint, bool reduceTransparency)
{
    const QPainterPath path = ContinuousShape::roundedRect(shape, radius);
    painter.fillPath(path, GlassLook::material(reduceTransparency));
    if (tint.isValid() && tint.alpha() > 0)
        painter.fillPath(path, tint);
    GlassLook::strokeInside(painter, shape, radius, GlassLook::hairline, GlassLook::white(0.14));
}

const QImage& GlassPanel::keptGlass()
{
    const bool reduce = GlassEnvironment::reduceTransparency(this);
    const double ratio = devicePixelRatioF();
    // The glass only changes with size and look; over a stage that repaints at 120 Hz it is
    // drawn from a kept image, which panels of one size and look share, so that a rebuilt bar
    // draws none again.
    const QByteArray key = KeptImages::key(
        "glass", width(), height(), m_radius, m_tint.isValid() ? m_tint.rgba() : 0u, m_tint.isValid(), reduce, ratio);
    return m_glass.get(key, [&] {
        QImage glass(
            int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)), QImage::Format_ARGB32_Premultiplied);
        glass.fill(Qt::transparent);
        QPainter painter(&glass);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        paintGlass(painter, QRectF(rect()), m_radius, m_tint, reduce);
        painter.end();
        // Set only after painting: a painter opened on an image with a ratio scales by itself, and
        // the scale above would then count twice.
        glass.setDevicePixelRatio(ratio);
        return glass;
    });
}

const QImage* GlassPanel::glassForShadow()
{
    const double ratio = devicePixelRatioF();
    if (!isEnabled() || isHidden() || ratio != std::floor(ratio))
        return nullptr;
    return &keptGlass();
}

void GlassPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The glass is translucent, so drawing it again over the shadow's copy would make it denser.
    if (m_shadow && m_shadow->takeGlassPainted(painter.paintEngine()))
        return;
    const QImage& glass = keptGlass();
    if (!isEnabled())
        painter.setOpacity(GlassLook::disabledOpacity);
    // One blend of the kept image: measured faster than filling the inside with a translucent
    // colour, which the raster engine does per pixel.
    painter.drawImage(QPointF(0, 0), glass);
}

bool GlassPanel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        followParent();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        placeShadow();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        placeShadow();
        break;
    case QEvent::EnabledChange:
        // glassForShadow() switches between an image and null here, so the shadow must repaint
        // with or without the glass.
        if (m_shadow)
            m_shadow->update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void GlassPanel::followParent()
{
    QWidget* parent = parentWidget();
    if (isWindow())
        parent = nullptr;
    if (!parent) {
        delete m_shadow.data();
        return;
    }
    if (!m_shadow) {
        m_shadow = new GlassPanelShadow(parent);
        m_shadow->setRadius(m_radius);
        m_shadow->setPanel(this);
    } else if (m_shadow->parentWidget() != parent) {
        // setParent() hides the widget; placeShadow() below shows it again.
        m_shadow->setParent(parent);
    }
    placeShadow();
}

void GlassPanel::placeShadow()
{
    if (!m_shadow)
        return;
    m_shadow->setGeometry(geometry().marginsAdded(GlassLook::shadowMargins()));
    // isHidden() is the panel's own state. isVisible() would also be false under a hidden ancestor
    // and would hide the shadow explicitly.
    m_shadow->setVisible(!isHidden());
    m_shadow->stackUnder(this);
}

} // namespace mirovane
