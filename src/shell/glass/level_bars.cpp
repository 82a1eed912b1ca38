/*
 * Shows levels as a row of segments put together from ready-made pictures of the whole row.
 * lookFor() turns levels into segment indices, and setLevels() asks for a repaint only when they
 * or the lamp change. prepare() draws the row dim, lit and held, plus a row holding just the red
 * lamp, all with the same layout; paintEvent() then takes each horizontal span from the picture of
 * its state. Since the spans meet without overlapping, the translucent dim and held colours are
 * not blended over one another.
 */
#include "shell/glass/level_bars.h"

#include "shell/glass/continuous_shape.h"
#include "shell/glass/glass_accessible.h"
#include "shell/glass/glass_look.h"
#include "shell/glass/level_meter_math.h"

#include <QPainter>
#include <cmath>
#include <utility>

namespace mirovane {

namespace {

constexpr double kSegmentWidth = 2;
constexpr double kSegmentPitch = 3;
constexpr double kSegmentRadius = 0.5;
constexpr double kLampSize = 4;

QImage blankRow(double ratio)
{
    QImage image(int(std::ceil(LevelBars::rowWidth * ratio)), int(std::ceil(LevelBars::rowHeight * ratio)),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

LevelBars::LevelBars(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    GlassAccessible::install();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Pegel"));
}

LevelBars::Look LevelBars::lookFor(double peak, double hold, bool clipping, bool active)
{
    Look look;
    look.lit = LevelMeterMath::litIndex(peak, active);
    const int held = LevelMeterMath::holdIndex(hold, active);
    // A held segment counts only above the lit ones and within the row: peak −20 and hold −10 give
    // lit 9 and held 12, while a hold of 0 dBFS gives index 16, one past the last segment, and so
    // none.
    look.held = (held > look.lit && held < LevelMeterMath::segments) ? held : -1;
    look.lamp = LevelMeterMath::lampLit(clipping, active);
    return look;
}

void LevelBars::setLevels(double peak, double hold, bool clipping, bool active)
{
    const double peakBefore = std::exchange(m_peak, peak);
    const bool activeBefore = std::exchange(m_active, active);
    m_hold = hold;
    m_clipping = clipping;
    const Look look = lookFor(peak, hold, clipping, active);
    if (look != m_look) {
        m_look = look;
        update();
    }
    // Called even when the look is unchanged, since the value can move within one segment: −20 and
    // −19 both light up to index 9 but read differently.
    GlassAccessible::levelChanged(this, peakBefore, activeBefore, peak, active);
}

QString LevelBars::accessibleValue() const
{
    return LevelMeterMath::accessibleValue(m_peak, m_active);
}

QRectF LevelBars::segmentRect(int index)
{
    return QRectF(index * kSegmentPitch, 0, kSegmentWidth, rowHeight);
}

QRectF LevelBars::lampRect()
{
    // Segment 15 ends at 15 × 3 + 2 = 47, so the lamp covers 50 to 54 and ends at rowWidth; a
    // changed pitch or segment width needs a new rowWidth.
    const double x = segmentRect(LevelMeterMath::segments - 1).right() + 1 + 2;
    return QRectF(x, (rowHeight - kLampSize) / 2, kLampSize, kLampSize);
}

QSize LevelBars::sizeHint() const
{
    return QSize(int(rowWidth), int(rowHeight));
}

QPointF LevelBars::rowOrigin() const
{
    // Whole pixels, so that the kept images are copied without resampling.
    return QPointF(0, std::floor((height() - rowHeight) / 2));
}

void LevelBars::prepare()
{
    const double ratio = devicePixelRatioF();
    if (m_preparedSize == size() && m_preparedRatio == ratio && !m_dim.isNull())
        return;
    m_preparedSize = size();
    m_preparedRatio = ratio;
    auto draw = [ratio](QImage& image, auto colourOf, bool withLamp, const QColor& lamp) {
        image = blankRow(ratio);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        for (int index = 0; index < LevelMeterMath::segments; ++index)
            painter.fillPath(ContinuousShape::roundedRect(segmentRect(index), kSegmentRadius), colourOf(index));
        if (withLamp) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(lamp);
            painter.drawEllipse(lampRect());
        }
    };
    const QColor dim = GlassLook::white(0.16);
    draw(
        m_dim, [&](int) { return dim; }, true, dim);
    draw(m_lit, [](int index) { return LevelMeterMath::segmentColour(index); }, false, {});
    draw(m_held,
        [](int index) {
            QColor colour = LevelMeterMath::segmentColour(index);
            colour.setAlphaF(0.85f);
            return colour;
        },
        false, {});
    // Holds the lamp at its place in the row, so that paintEvent() can use the same source span as
    // for the dim one.
    m_lamp = blankRow(ratio);
    QPainter painter(&m_lamp);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    painter.setPen(Qt::NoPen);
    painter.setBrush(LevelMeterMath::red());
    painter.drawEllipse(lampRect());
}

void LevelBars::paintEvent(QPaintEvent*)
{
    prepare();
    const double ratio = m_preparedRatio;
    const QPointF origin = rowOrigin();
    QPainter painter(this);
    // Copies parts of the kept rows; the lit segments first cover the dim ones.
    auto copy = [&](const QImage& image, const QRectF& part) {
        // A held segment right next to the lit ones leaves no dim span between them.
        if (part.width() <= 0)
            return;
        // Both edges are rounded, not the width, so neighbouring spans share a pixel edge with no
        // gap or overlap.
        const double left = std::round(part.x() * ratio);
        const QRectF source(left, 0, std::round(part.right() * ratio) - left, image.height());
        const QRectF target(
            origin.x() + source.x() / ratio, origin.y(), source.width() / ratio, image.height() / ratio);
        painter.drawImage(target, image, source);
    };
    // Spans between the segments' gaps, each from the image of its state.
    const double half = (kSegmentPitch - kSegmentWidth) / 2;
    // The lit index can be 16 for a full row, hence the limit. With lit 9 and held 12 the spans
    // are lit 0 to 29.5, dim to 35.5, held to 38.5, dim to 49.5 and the lamp to 54.
    const double litEnd
        = m_look.lit < 0 ? 0 : segmentRect(std::min(m_look.lit, LevelMeterMath::segments - 1)).right() + half;
    const double lampStart = lampRect().x() - half;
    if (litEnd > 0)
        copy(m_lit, QRectF(0, 0, litEnd, rowHeight));
    if (m_look.held >= 0) {
        const QRectF held = segmentRect(m_look.held).adjusted(-half, 0, half, 0);
        copy(m_dim, QRectF(litEnd, 0, held.left() - litEnd, rowHeight));
        copy(m_held, held);
        copy(m_dim, QRectF(held.right(), 0, lampStart - held.right(), rowHeight));
    } else {
        copy(m_dim, QRectF(litEnd, 0, lampStart - litEnd, rowHeight));
    }
    copy(m_look.lamp ? m_lamp : m_dim, QRectF(lampStart, 0, rowWidth - lampStart, rowHeight));
}

} // namespace mirovane
