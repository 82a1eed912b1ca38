/*
 * Turns the single value hidden_ into a fade, blur, scale and vertical shift of the widget's
 * rendering. The setters store a value and ask for a repaint; draw() then reads the four derived
 * values and paints the source back through them. What boundingRectFor() reports has to cover
 * whatever draw() paints.
 */
#include "prompter/widgets/notch_controls_transition.h"

#include "platform/image/image_ops.h"

#include <QPainter>
#include <algorithm>

namespace mirovane {

NotchControlsTransition::NotchControlsTransition(QObject* parent)
    : QGraphicsEffect(parent)
{
}

void NotchControlsTransition::setHidden(double hidden)
{
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    update();
}

void NotchControlsTransition::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion_ == reduceMotion)
        return;
    reduceMotion_ = reduceMotion;
    update();
}

double NotchControlsTransition::opacity() const
{
    // Clamped because a spring can carry hidden_ past either end: at -0.1 opacity stays 1 and blur
    // 0, while scale still overshoots to 1.006.
    return std::clamp(1.0 - hidden_, 0.0, 1.0);
}

double NotchControlsTransition::blur() const
{
    return reduceMotion_ ? 0.0 : std::max(0.0, blurRadius * hidden_);
}

double NotchControlsTransition::scale() const
{
    return reduceMotion_ ? 1.0 : 1.0 + (hiddenScale - 1.0) * hidden_;
}

double NotchControlsTransition::offset() const
{
    return reduceMotion_ ? 0.0 : hiddenOffset * hidden_;
}

QRectF NotchControlsTransition::boundingRectFor(const QRectF& rect) const
{
    // 20 points a side whatever hidden_ is, so the bounds stay valid throughout the animation.
    const double pad = 3 * blurRadius + std::abs(hiddenOffset);
    return rect.adjusted(-pad, -pad, pad, pad);
}

void NotchControlsTransition::draw(QPainter* painter)
{
    if (hidden_ == 0) {
        drawSource(painter);
        return;
    }
    if (opacity() <= 0)
        return;
    QPoint origin;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &origin, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    const double ratio = source.devicePixelRatio();
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The image is in device pixels: 5 points at ratio 2 blur by 10.
    if (blur() > 0)
        image = platform::ImageOps::gaussianBlur(image, blur() * ratio);
    image.setDevicePixelRatio(ratio);

    const QRectF content = sourceBoundingRect(Qt::LogicalCoordinates);
    const QPointF anchor(content.center().x(), content.top());
    painter->save();
    painter->setOpacity(painter->opacity() * opacity());
    // The last translate applies first, so scaling keeps the top centre fixed and leaves the shift
    // unscaled.
    painter->translate(anchor + QPointF(0, offset()));
    painter->scale(scale(), scale());
    painter->translate(-anchor);
    painter->drawImage(QPointF(origin), image);
    painter->restore();
}

} // namespace mirovane
