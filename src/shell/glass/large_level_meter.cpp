/*
 * Shows a level as a cropped strip of a ready-made lit bar over a dim background, with a hold
 * marker and clip lamp on top. setLevels() stores the levels, reduces them through lookFor() to
 * whole device pixels and asks for a repaint only when the result differs. paintEvent() has
 * prepare() renew the images if size or pixel ratio changed, then copies from them. Because the
 * look is held in pixels of the bar, resizeEvent() works it out again from the stored levels.
 */
#include "shell/glass/large_level_meter.h"

#include "app/mirovane_theme.h"
#include "shell/glass/continuous_shape.h"
#include "shell/glass/glass_accessible.h"
#include "shell/glass/glass_look.h"
#include "shell/glass/level_meter_math.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QStaticText>
#include <cmath>
#include <utility>

namespace mirovane {

namespace {

constexpr double kRowSpacing = 4;
constexpr double kScaleHeight = 12;
constexpr double kCornerRadius = 4;
constexpr double kTickWidth = 1.5;
// Twice the 1.5 that LevelMeterMath::markerX() takes off, which centres the marker on its level;
// the two must change together.
constexpr double kMarkerWidth = 3;

QImage blank(const QSize& size, double ratio)
{
    // At least one pixel each way, since QPainter cannot paint on a null image. The pixel ratio
    // stays unset, so callers scale their painter themselves.
    QImage image(std::max(1, int(std::ceil(size.width() * ratio))), std::max(1, int(std::ceil(size.height() * ratio))),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QLinearGradient scaleGradient(const QRectF& bar)
{
    // The stops straddle the colour limits of the −48 to 0 scale: halfway between 0.74 and 0.76 is
    // −48 + 0.75 × 48 = −12 dBFS, and the step to red lies near −3. The gradient spans the whole
    // bar, so a colour stays with its level whatever the fill.
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, LevelMeterMath::green());
    gradient.setColorAt(0.74, LevelMeterMath::green());
    gradient.setColorAt(0.76, LevelMeterMath::yellow());
    gradient.setColorAt(0.925, LevelMeterMath::yellow());
    gradient.setColorAt(0.945, LevelMeterMath::red());
    gradient.setColorAt(1.0, LevelMeterMath::red());
    return gradient;
}

void drawTicks(QPainter& painter, const QRectF& bar)
{
    QColor black(Qt::black);
    black.setAlphaF(0.55f);
    const double cell = bar.width() / LevelMeterMath::segments;
    for (int index = 1; index <= LevelMeterMath::segments; ++index) {
        const double right = bar.left() + cell * index;
        painter.fillRect(QRectF(right - kTickWidth, bar.top(), kTickWidth, bar.height()), black);
    }
}

} // namespace

LargeLevelMeter::LargeLevelMeter(bool compact, QWidget* parent)
    : QWidget(parent)
    , m_compact(compact)
{
    setAttribute(Qt::WA_NoSystemBackground);
    GlassAccessible::install();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Spitzenpegel"));
    setFixedHeight(int(std::ceil(geometry(0, compact).height)));
}

void LargeLevelMeter::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    // Set before setFixedHeight(), which can deliver a resize event at once; resizeEvent() reads
    // m_compact.
    m_compact = compact;
    setFixedHeight(int(std::ceil(geometry(0, compact).height)));
    // No device has pixel ratio 0, so the next prepare() redraws the images even if the size is
    // the same.
    m_preparedRatio = 0;
    updateGeometry();
    update();
}

LargeLevelMeter::Geometry LargeLevelMeter::geometry(double width, bool compact)
{
    Geometry geometry {};
    geometry.barHeight = compact ? 10 : 22;
    geometry.trailingInset = compact ? 12 : 20;
    geometry.lampSize = compact ? 6 : 10;
    geometry.lampShift = compact ? 10 : 16;
    geometry.barWidth = std::max(width - geometry.trailingInset, 0.0);
    geometry.bar = QRectF(0, 0, geometry.barWidth, geometry.barHeight);
    // A full meter 320 wide has a 300-point bar and its lamp from 306 to 316; a compact one 150
    // wide has a 138-point bar and its lamp from 142 to 148.
    const double lampRight = geometry.barWidth + geometry.lampShift;
    geometry.lamp = QRectF(lampRight - geometry.lampSize, (geometry.barHeight - geometry.lampSize) / 2,
        geometry.lampSize, geometry.lampSize);
    geometry.height = compact ? geometry.barHeight : geometry.barHeight + kRowSpacing + kScaleHeight;
    return geometry;
}

LargeLevelMeter::Look LargeLevelMeter::lookFor(
    double peak, double hold, bool clipping, bool active, double barWidth, double ratio)
{
    // Rounding to device pixels is what lets setLevels() skip invisible changes. With a 300-point
    // bar at ratio 2, a peak of −12 fills 600 × 0.75 = 450 pixels, and a hold of −6 puts the
    // marker at (300 × 0.875 − 1.5) × 2 = 522.
    Look look;
    const double pixels = barWidth * ratio;
    look.fillPixels = active ? int(std::lround(pixels * LevelMeterMath::fraction(peak))) : 0;
    const double marker = LevelMeterMath::markerX(hold, active, barWidth);
    look.markerPixel = marker < 0 ? -1 : int(std::lround(marker * ratio));
    look.lamp = LevelMeterMath::lampLit(clipping, active);
    return look;
}

void LargeLevelMeter::setLevels(double peak, double hold, bool clipping, bool active)
{
    const double peakBefore = std::exchange(m_peak, peak);
    const bool activeBefore = std::exchange(m_active, active);
    m_hold = hold;
    m_clipping = clipping;
    const Look look = lookFor(peak, hold, clipping, active, geometry(width(), m_compact).barWidth, devicePixelRatioF());
    if (look != m_look) {
        m_look = look;
        update();
    }
    // Outside the comparison because text and picture change separately: a peak rising from −60 to
    // −50 alters accessibleValue() but no pixel.
    GlassAccessible::levelChanged(this, peakBefore, activeBefore, peak, active);
}

QString LargeLevelMeter::accessibleValue() const
{
    return LevelMeterMath::accessibleValue(m_peak, m_active);
}

QList<int> LargeLevelMeter::scaleValues()
{
    return { -48, -36, -24, -18, -12, -6, -3, 0 };
}

QString LargeLevelMeter::scaleLabel(int value)
{
    return QString::number(value);
}

QSize LargeLevelMeter::sizeHint() const
{
    return QSize(m_compact ? 150 : 320, int(std::ceil(geometry(0, m_compact).height)));
}

QSize LargeLevelMeter::minimumSizeHint() const
{
    const Geometry shape = geometry(0, m_compact);
    return QSize(int(shape.trailingInset) + 16, int(std::ceil(shape.height)));
}

void LargeLevelMeter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_look = lookFor(m_peak, m_hold, m_clipping, m_active, geometry(width(), m_compact).barWidth, devicePixelRatioF());
    prepare();
}

void LargeLevelMeter::prepare()
{
    const double ratio = devicePixelRatioF();
    // Checked from paintEvent() too, since the pixel ratio can change without a resize.
    if (m_preparedSize == size() && m_preparedRatio == ratio && !m_background.isNull())
        return;
    m_preparedSize = size();
    m_preparedRatio = ratio;
    const Geometry shape = geometry(width(), m_compact);
    const QPainterPath clip = ContinuousShape::roundedRect(shape.bar, kCornerRadius);

    m_background = blank(size(), ratio);
    {
        QPainter painter(&m_background);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        // The clip must not reach the lamp and scale, which lie outside the bar.
        painter.save();
        painter.setClipPath(clip);
        painter.setOpacity(0.16);
        painter.fillRect(shape.bar, scaleGradient(shape.bar));
        painter.setOpacity(1);
        drawTicks(painter, shape.bar);
        painter.restore();
        painter.setPen(Qt::NoPen);
        painter.setBrush(GlassLook::white(0.18));
        painter.drawEllipse(shape.lamp);
        if (!m_compact) {
            QFont font = this->font();
            font.setPixelSize(9);
            font.setWeight(QFont::Medium);
            painter.setFont(font);
            painter.setPen(MirovaneTheme::muted());
            const QFontMetricsF metrics(font);
            const double centreY = shape.barHeight + kRowSpacing + 6;
            for (const int value : scaleValues()) {
                const QStaticText label(scaleLabel(value));
                const QSizeF labelSize(metrics.horizontalAdvance(label.text()), metrics.height());
                // The label is centred on its level, so −48 starts half its width left of the bar
                // until the clamp moves it to 0. The clamp's inner max keeps its limits in order
                // when a label is wider than the widget.
                double x = shape.barWidth * LevelMeterMath::fraction(value) - labelSize.width() / 2;
                // The outer labels would stick out of the widget; they are kept inside it.
                x = std::clamp(x, 0.0, std::max(0.0, width() - labelSize.width()));
                painter.drawStaticText(QPointF(x, centreY - labelSize.height() / 2), label);
            }
        }
    }
    m_lit = blank(shape.bar.size().toSize().expandedTo(QSize(1, 1)), ratio);
    {
        QPainter painter(&m_lit);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.setClipPath(clip);
        painter.fillRect(shape.bar, scaleGradient(shape.bar));
        drawTicks(painter, shape.bar);
    }
    m_lamp = blank(shape.lamp.size().toSize(), ratio);
    {
        QPainter painter(&m_lamp);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(LevelMeterMath::red());
        painter.drawEllipse(QRectF(QPointF(0, 0), shape.lamp.size()));
    }
    // Set only after painting: on an image that already has a ratio, QPainter would scale by it on
    // top of the explicit scale(). m_lit stays at 1, as paintEvent() converts its pixels itself.
    m_background.setDevicePixelRatio(ratio);
    m_lamp.setDevicePixelRatio(ratio);
}

void LargeLevelMeter::paintEvent(QPaintEvent*)
{
    prepare();
    const double ratio = m_preparedRatio;
    const Geometry shape = geometry(width(), m_compact);
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_background);
    if (m_look.fillPixels > 0) {
        // Source and target span the same pixels, so the lit bar is cropped, not squeezed: 450
        // pixels at ratio 2 cover 225 points.
        const int pixels = std::min(m_look.fillPixels, m_lit.width());
        painter.drawImage(
            QRectF(0, 0, pixels / ratio, m_lit.height() / ratio), m_lit, QRectF(0, 0, pixels, m_lit.height()));
    }
    if (m_look.markerPixel >= 0) {
        const QRectF marker(m_look.markerPixel / ratio, 0, kMarkerWidth, shape.barHeight);
        const double corner = ContinuousShape::cornerExtent(shape.bar.size(), kCornerRadius);
        // Only near the rounded ends does the marker need the bar's shape as a clip.
        if (marker.left() < corner || marker.right() > shape.barWidth - corner) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipPath(ContinuousShape::roundedRect(shape.bar, kCornerRadius));
        }
        painter.fillRect(marker, Qt::white);
        // The lamp lies right of the bar and would be cut away by the clip.
        painter.setClipping(false);
    }
    if (m_look.lamp)
        painter.drawImage(shape.lamp.topLeft(), m_lamp);
}

} // namespace mirovane
