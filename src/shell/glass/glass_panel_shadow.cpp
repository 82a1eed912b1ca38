/*
 * Draws a blurred shadow with the shape itself cut out and, when it can, the panel's glass in the
 * same blend. shadowFor() chooses the image: small shapes go straight through render(), larger
 * ones through fromSlices(), which cuts up one small render() shared by radius and ratio. The
 * parent's Paint event, noted by eventFilter(), comes first; paintEvent() uses up that note, asks
 * the panel for its glass and leaves its paint engine in m_glassPaintedBy, which the panel
 * collects through takeGlassPainted().
 */
#include "shell/glass/glass_panel_shadow.h"

#include "platform/image/image_ops.h"
#include "shell/glass/continuous_shape.h"
#include "shell/glass/glass_panel.h"
#include "shell/glass/glass_look.h"
#include "shell/glass/kept_images.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <utility>

namespace mirovane {

namespace {

// Points of stretchable middle between the slices.
constexpr double kMiddle = 2;

// The width of a corner slice: the outer margin, the corner and the blur's reach inwards.
double sliceExtent(double radius)
{
    // For radius 20 the corner is 30.56 and the slice 36 + 30.56 = 66.56 points.
    const double corner = radius * 1.528;
    return GlassLook::shadowBlurRadius * 2 + corner;
}

// A transparent image for the shadow of a shape of `shapeSize`, margins included.
QImage blank(const QSizeF& shapeSize, double ratio)
{
    const QMargins margins = GlassLook::shadowMargins();
    const QSizeF full(
        shapeSize.width() + margins.left() + margins.right(), shapeSize.height() + margins.top() + margins.bottom());
    QImage image(int(std::ceil(full.width() * ratio)), int(std::ceil(full.height() * ratio)),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

GlassPanelShadow::GlassPanelShadow(QWidget* parent)
    : QWidget(parent)
{
    // The widget reaches beyond the panel over its surroundings, where it would otherwise swallow
    // clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    watchParent();
}

void GlassPanelShadow::watchParent()
{
    if (m_watchedParent == parentWidget())
        return;
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
    // A paint of the former parent says nothing about the new one's pass.
    m_parentPainted = false;
}

bool GlassPanelShadow::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watchParent();
    return QWidget::event(event);
}

bool GlassPanelShadow::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the parent handles the event, and the base call returns false, so the
    // parent still paints.
    if (watched == m_watchedParent && event->type() == QEvent::Paint)
        m_parentPainted = true;
    return QWidget::eventFilter(watched, event);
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
    QImage image = blank(shapeSize, ratio);
    const QRectF shape(QPointF(margins.left(), margins.top()), shapeSize);
    {
        // The block ends this painter before the image is blurred and replaced. The shape is
        // filled 8 points lower than the panel's, and the blur then gets a deviation of 9 times
        // the ratio, 18 at ratio 2.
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
    // Clearing the unshifted shape after the blur leaves nothing under the glass, which would
    // otherwise look darker for the shadow showing through. In this mode the brush colour has no
    // effect, only its coverage.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(ContinuousShape::roundedRect(shape, radius), Qt::black);
    return image;
}

QImage GlassPanelShadow::fromSlices(const QImage& source, const QSizeF& shapeSize, double radius, double ratio)
{
    QImage image = blank(shapeSize, ratio);
    // In device pixels: corners copied, edges stretched from the uniform middle of the source.
    const int edge = int(std::floor(sliceExtent(radius) * ratio));
    const int sw = source.width(), sh = source.height();
    const int w = image.width(), h = image.height();
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    auto piece = [&](int x, int y, int width, int height, int sx, int sy, int sWidth, int sHeight) {
        if (width > 0 && height > 0)
            painter.drawImage(QRect(x, y, width, height), source, QRect(sx, sy, sWidth, sHeight));
    };
    // Eight pieces are copied and the centre is left out: it lies inside the shape, where the
    // source is cleared and the new image is transparent already. For radius 20 at ratio 1 the
    // source is 136 pixels wide and `edge` is 66, so a middle of 4 pixels is stretched.
    piece(0, 0, edge, edge, 0, 0, edge, edge);
    piece(w - edge, 0, edge, edge, sw - edge, 0, edge, edge);
    piece(0, h - edge, edge, edge, 0, sh - edge, edge, edge);
    piece(w - edge, h - edge, edge, edge, sw - edge, sh - edge, edge, edge);
    piece(edge, 0, w - 2 * edge, edge, edge, 0, sw - 2 * edge, edge);
    piece(edge, h - edge, w - 2 * edge, edge, edge, sh - edge, sw - 2 * edge, edge);
    piece(0, edge, edge, h - 2 * edge, 0, edge, edge, sh - 2 * edge);
    piece(w - edge, edge, edge, h - 2 * edge, sw - edge, edge, edge, sh - 2 * edge);
    return image;
}

const QImage& GlassPanelShadow::shadowFor(const QSizeF& shapeSize, double ratio)
{
    // Every shadow of one size looks the same; the blur is the costly part of a new panel.
    const QByteArray key = KeptImages::key("shadow", shapeSize.width(), shapeSize.height(), m_radius, ratio);
    return m_full.get(key, [&] {
        const QMargins margins = GlassLook::shadowMargins();
        // For radius 20 this is 66.56 * 2 + 2 = 135.12 points with margins. A panel of 200 by 120
        // measures 236 by 156 and uses the slices; one of 200 by 50 is only 86 high and gets its
        // own blur.
        const double minimum = sliceExtent(m_radius) * 2 + kMiddle;
        const bool nineSlice = shapeSize.width() + margins.left() + margins.right() >= minimum
            && shapeSize.height() + margins.top() + margins.bottom() >= minimum;
        QImage image;
        if (!nineSlice) {
            image = render(shapeSize, m_radius, ratio);
        } else {
            // The key leaves out the shape's size because the slice shape depends on the radius
            // alone, so panels of different sizes share it.
            const QImage slices = KeptImages::findOrMake(KeptImages::key("shadow slices", m_radius, ratio), [&] {
                const QSizeF sliceShape(
                    minimum - margins.left() - margins.right(), minimum - margins.top() - margins.bottom());
                return render(sliceShape, m_radius, ratio);
            });
            image = fromSlices(slices, shapeSize, m_radius, ratio);
        }
        // Set last because render() scales its painters itself and fromSlices() counts in device
        // pixels; a ratio on the image before that would scale both again.
        image.setDevicePixelRatio(ratio);
        return image;
    });
}

void GlassPanelShadow::paintShadow(
    QPainter& painter, const QPointF& shapeTopLeft, const QSizeF& shapeSize, double ratio)
{
    const QImage& image = shadowFor(shapeSize, ratio);
    if (image.isNull())
        return;
    const QMargins margins = GlassLook::shadowMargins();
    const QPointF origin = shapeTopLeft - QPointF(margins.left(), margins.top());
    // Under the shape the shadow is empty: only the bands around it and the shape's corners,
    // which its rounding leaves open, are copied.
    const double width = shapeSize.width() + margins.left() + margins.right();
    const double height = shapeSize.height() + margins.top() + margins.bottom();
    // The cap at half the shorter side, 25 for a shape of 200 by 50, keeps the corner squares from
    // overlapping, which would blend the shadow twice there.
    const double corner = std::min(std::ceil(ContinuousShape::cornerExtent(shapeSize, m_radius)) + 1,
        std::floor(std::min(shapeSize.width(), shapeSize.height()) / 2));
    const QRectF shape(QPointF(margins.left(), margins.top()), shapeSize);
    // No two parts overlap. For a shape of 200 by 50 the top band is 236 by 10, the bottom one 236
    // by 26, and the side bands, 18 wide, span only the shape's height.
    const QRectF parts[] = {
        QRectF(0, 0, width, shape.top()),
        QRectF(0, shape.bottom(), width, height - shape.bottom()),
        QRectF(0, shape.top(), shape.left(), shape.height()),
        QRectF(shape.right(), shape.top(), width - shape.right(), shape.height()),
        QRectF(shape.left(), shape.top(), corner, corner),
        QRectF(shape.right() - corner, shape.top(), corner, corner),
        QRectF(shape.left(), shape.bottom() - corner, corner, corner),
        QRectF(shape.right() - corner, shape.bottom() - corner, corner, corner),
    };
    for (const QRectF& part : parts) {
        // Source rectangles count image pixels, while the target stays in points.
        const QRectF source(part.x() * ratio, part.y() * ratio, part.width() * ratio, part.height() * ratio);
        painter.drawImage(part.translated(origin), image, source);
    }
}

void GlassPanelShadow::setPanel(GlassPanel* panel)
{
    m_panel = panel;
    update();
}

bool GlassPanelShadow::takeGlassPainted(const QPaintEngine* engine)
{
    // The pointer is only compared, never followed. Forgetting it at once makes a later repaint of
    // the panel alone draw its own glass; the null check keeps a missing engine from matching the
    // cleared mark.
    const bool painted = engine && m_glassPaintedBy == engine;
    m_glassPaintedBy = nullptr;
    return painted;
}

void GlassPanelShadow::paintEvent(QPaintEvent* event)
{
    // Cleared before the early return, so that no mark from an earlier pass can make the panel
    // skip its glass.
    m_glassPaintedBy = nullptr;
    const bool inParentsPass = std::exchange(m_parentPainted, false);
    const QMargins margins = GlassLook::shadowMargins();
    const QSizeF shape(width() - margins.left() - margins.right(), height() - margins.top() - margins.bottom());
    if (shape.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const double ratio = devicePixelRatioF();
    // The glass is drawn at a fixed offset inside this widget, so it lands on the panel only while
    // both share a parent and the geometry is exactly the panel's plus the margins.
    const QImage* glass = inParentsPass && m_panel && m_panel->parentWidget() == parentWidget()
            && m_panel->geometry().marginsAdded(margins) == geometry()
        ? m_panel->glassForShadow()
        : nullptr;
    if (glass) {
        // The parts the shadow shows on its own, then the glass over them, kept as one picture.
        const qint64 keys[] = { shadowFor(shape, ratio).cacheKey(), glass->cacheKey() };
        // An image's cacheKey() changes when its contents do, so the bytes of both numbers
        // identify this pairing of shadow and glass.
        const QByteArray key(reinterpret_cast<const char*>(keys), sizeof keys);
        m_withGlass.draw(*this, painter, key, [&](QPainter& face) {
            paintShadow(face, QPointF(margins.left(), margins.top()), shape, ratio);
            face.drawImage(QPointF(margins.left(), margins.top()), *glass);
        });
        // The panel paints right after, in this pass, when the region reaches it.
        if (event->region().intersects(QRect(QPoint(margins.left(), margins.top()), shape.toSize())))
            m_glassPaintedBy = painter.paintEngine();
        return;
    }
    // No mark is left on this path, so the panel draws its glass itself.
    paintShadow(painter, QPointF(margins.left(), margins.top()), shape, ratio);
}

} // namespace mirovane
