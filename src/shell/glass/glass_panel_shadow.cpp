#include "shell/glass/glass_panel_shadow.h"

#include "platform/image/image_ops.h"
#include "shell/glass/continuous_shape.h"
#include "shell/glass/glass_look.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace mirovane {

namespace {

// Points of stretchable middle between the slices.
constexpr double kMiddle = 2;

// The width of a corner slice: the outer margin, the corner and the blur's reach inwards.
double sliceExtent(double radius)
{
    const double corner = radius * 1.528;
    return GlassLook::shadowBlurRadius * 2 + corner;
}

} // namespace

GlassPanelShadow::GlassPanelShadow(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void GlassPanelShadow::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    update();
}

QImage GlassPanelShadow::render(const QSizeF& shapeSize, double radius, double ratio)
{
    const QMargins margins = GlassLook::shadowMargins();
    const QSizeF full(
        shapeSize.width() + margins.left() + margins.right(), shapeSize.height() + margins.top() + margins.bottom());
    QImage image(int(std::ceil(full.width() * ratio)), int(std::ceil(full.height() * ratio)),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRectF shape(QPointF(margins.left(), margins.top()), shapeSize);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        QColor black(Qt::black);
        black.setAlphaF(float(GlassLook::shadowOpacity));
        painter.fillPath(ContinuousShape::roundedRect(shape.translated(0, GlassLook::shadowOffsetY), radius), black);
    }
    // A blur radius counts two standard deviations.
    image = platform::ImageOps::gaussianBlur(image, GlassLook::shadowBlurRadius / 2 * ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(ContinuousShape::roundedRect(shape, radius), Qt::black);
    return image;
}

void GlassPanelShadow::paintShadow(
    QPainter& painter, const QPointF& shapeTopLeft, const QSizeF& shapeSize, double ratio)
{
    const QMargins margins = GlassLook::shadowMargins();
    const QPointF origin = shapeTopLeft - QPointF(margins.left(), margins.top());
    const double extent = sliceExtent(m_radius);
    const double minimum = extent * 2 + kMiddle;
    const QSizeF full(
        shapeSize.width() + margins.left() + margins.right(), shapeSize.height() + margins.top() + margins.bottom());
    const bool nineSlice = full.width() >= minimum && full.height() >= minimum;

    const QSizeF wantedShape = nineSlice
        ? QSizeF(minimum - margins.left() - margins.right(), minimum - margins.top() - margins.bottom())
        : shapeSize;
    if (m_slices.radius != m_radius || m_slices.ratio != ratio
        || m_slices.shapeSize != (nineSlice ? QSizeF() : shapeSize)) {
        m_slices.image = render(wantedShape, m_radius, ratio);
        m_slices.radius = m_radius;
        m_slices.ratio = ratio;
        m_slices.shapeSize = nineSlice ? QSizeF() : shapeSize;
    }
    const QImage& image = m_slices.image;
    if (image.isNull())
        return;
    if (!nineSlice) {
        painter.drawImage(QRectF(origin, full), image);
        return;
    }
    // Source slices in device pixels, targets in points; the middle (under the panel) is empty.
    const int edge = int(std::floor(extent * ratio));
    const int sw = image.width();
    const int sh = image.height();
    const double e = edge / ratio;
    const double x0 = origin.x(), y0 = origin.y();
    const double x1 = x0 + e, y1 = y0 + e;
    const double x2 = x0 + full.width() - e, y2 = y0 + full.height() - e;
    const int mid = sw - 2 * edge;
    const int midH = sh - 2 * edge;
    auto piece = [&](double tx, double ty, double tw, double th, int sx, int sy, int sWidth, int sHeight) {
        painter.drawImage(QRectF(tx, ty, tw, th), image, QRectF(sx, sy, sWidth, sHeight));
    };
    piece(x0, y0, e, e, 0, 0, edge, edge);
    piece(x2, y0, e, e, sw - edge, 0, edge, edge);
    piece(x0, y2, e, e, 0, sh - edge, edge, edge);
    piece(x2, y2, e, e, sw - edge, sh - edge, edge, edge);
    piece(x1, y0, x2 - x1, e, edge, 0, mid, edge);
    piece(x1, y2, x2 - x1, e, edge, sh - edge, mid, edge);
    piece(x0, y1, e, y2 - y1, 0, edge, edge, midH);
    piece(x2, y1, e, y2 - y1, sw - edge, edge, edge, midH);
}

void GlassPanelShadow::paintEvent(QPaintEvent*)
{
    const QMargins margins = GlassLook::shadowMargins();
    const QSizeF shape(width() - margins.left() - margins.right(), height() - margins.top() - margins.bottom());
    if (shape.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    paintShadow(painter, QPointF(margins.left(), margins.top()), shape, devicePixelRatioF());
}

} // namespace mirovane
