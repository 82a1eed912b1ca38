/*
 * Plays a timed transition by painting scaled, faded and moved pictures on a transparent overlay
 * over the parent. Layers and a held-back widget are set up first, then start() runs a clock from
 * 0 to 1; its ticks take the pending pictures and call setProgress(), which repaints the area the
 * layers touch. finish() ends it, either from the clock or early by a caller, and m_done makes the
 * end happen once. Whole-window pictures come from a small shared pool that tracks use through
 * QImage's reference count.
 */
#include "shell/snapshot_transition.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <array>

namespace mirovane {

namespace transition {

double eased(double t)
{
    // Times outside [0, 1] are clamped, so the result stays in [0, 1] too. Half way gives 1 - 0.5³
    // = 0.875: most of the change happens early.
    const double u = 1 - std::clamp(t, 0.0, 1.0);
    return 1 - u * u * u;
}

TransitionLook lookAt(const TransitionLook& from, const TransitionLook& to, double t)
{
    const double e = eased(t);
    // From hiddenScaled() to shown() at t = 0.5, e is 0.875, so the scale is 0.98 + 0.02 * 0.875 =
    // 0.9975 and the opacity 0.875.
    return { from.scale + (to.scale - from.scale) * e, from.opacity + (to.opacity - from.opacity) * e,
        from.offset + (to.offset - from.offset) * e };
}

TransitionLook hiddenScaled()
{
    return { enterScale, 0, {} };
}

TransitionLook hiddenMoved(QPointF away)
{
    return { 1, 0, away };
}

TransitionLook shown()
{
    return {};
}

} // namespace transition

SnapshotTransition::SnapshotTransition(QWidget* parent, int durationMs)
    : QWidget(parent)
    , m_duration(durationMs)
{
    setObjectName(QStringLiteral("transition"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (parent)
        setGeometry(parent->rect());
    m_clock = new QVariantAnimation(this);
    m_clock->setStartValue(0.0);
    m_clock->setEndValue(1.0);
    m_clock->setDuration(durationMs);
    connect(m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_done)
            return;
        // A tick at 0 leaves the pictures untaken, so rendering the sources does not hold up
        // start().
        if (value.toDouble() > 0)
            takePictures();
        setProgress(value.toDouble());
    });
    connect(m_clock, &QVariantAnimation::finished, this, &SnapshotTransition::finish);
}

SnapshotTransition::~SnapshotTransition() = default;

void SnapshotTransition::addLayer(
    QImage picture, const QRect& frame, const TransitionLook& from, const TransitionLook& to)
{
    m_layers.push_back({ std::move(picture), nullptr, frame, from, to, {} });
}

namespace {
// Whole-window pictures are used again between transitions: fresh ones cost more in page faults
// than their painting does.
QImage& pooledImage(QSize pixels)
{
    // Four: the two layers of a transition and the two of the studio bar's, a few megabytes each.
    static std::array<QImage, 4> pool;
    static QImage overflow;
    QImage* spare = nullptr;
    for (QImage& image : pool) {
        // A slot whose data is shared still has a layer or caller holding its picture. Painting
        // into it would detach and copy, so it is passed over.
        const bool inUse = !image.isNull() && !image.isDetached();
        if (inUse)
            continue;
        // The old pixels are still in a reused image, so the caller has to clear it.
        if (image.size() == pixels)
            return image;
        if (!spare || image.isNull())
            spare = &image;
    }
    QImage& fresh = spare ? *spare : overflow;
    fresh = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    return fresh;
}

// Nearest-neighbour: the scale stays near 1 and moves too fast for filtering to show.
void scaleInto(const QImage& source, QImage& target, QSize pixels)
{
    std::vector<int> columns(std::size_t(pixels.width()));
    // The product is taken in 64 bits, and the index stays inside the source: with 1000 columns
    // shown on 990, the last one is 989 * 1000 / 990 = 998.
    for (int x = 0; x < pixels.width(); ++x)
        columns[std::size_t(x)] = int(qint64(x) * source.width() / pixels.width());
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* from
            = reinterpret_cast<const QRgb*>(source.constScanLine(int(qint64(y) * source.height() / pixels.height())));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            to[x] = from[columns[std::size_t(x)]];
    }
}
} // namespace

QImage SnapshotTransition::picture(QWidget* widget)
{
    const double ratio = widget->devicePixelRatioF();
    QImage& image = pooledImage((QSizeF(widget->size()) * ratio).toSize());
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        widget->render(
            &painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    }
    // The returned copy shares its data with the pool slot, which marks the slot as used until the
    // last copy is gone.
    return image;
}

void SnapshotTransition::addLayer(
    QWidget* source, const QRect& frame, const TransitionLook& from, const TransitionLook& to)
{
    m_layers.push_back({ {}, source, frame, from, to, {} });
}

void SnapshotTransition::takePictures()
{
    if (m_done)
        return;
    for (Layer& layer : m_layers) {
        // A layer added as a finished picture has no source, and a source destroyed meanwhile has
        // turned null; both are skipped.
        if (!layer.source)
            continue;
        layer.picture = picture(layer.source);
        layer.source = nullptr;
    }
    update();
}

void SnapshotTransition::holdBack(QWidget* incoming)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    incoming->hide();
    connect(this, &SnapshotTransition::finished, incoming, [incoming] { incoming->show(); });
}

void SnapshotTransition::start()
{
    show();
    m_clock->start();
}

void SnapshotTransition::finish()
{
    if (m_done)
        return;
    // Set before the clock stops and the signal goes out, so a listener that calls finish() again
    // returns at once.
    m_done = true;
    m_clock->stop();
    hide();
    // The pictures go back to the pool at once.
    m_layers.clear();
    Q_EMIT finished();
    deleteLater();
}

TransitionLook SnapshotTransition::layerLook(int index) const
{
    const Layer& layer = m_layers.at(std::size_t(index));
    return transition::lookAt(layer.from, layer.to, m_progress);
}

QRect SnapshotTransition::paintedRect(const Layer& layer, const TransitionLook& look) const
{
    const QPointF centre = QRectF(layer.frame).center() + look.offset;
    const QSizeF size = QSizeF(layer.frame.size()) * look.scale;
    // The extra pixel on each side covers rounding in the repainted area; paintEvent() takes it
    // off again to get the drawing target.
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height())
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

void SnapshotTransition::setProgress(double t)
{
    // Only what a layer covered before or covers now is painted again.
    QRegion dirty;
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        dirty += paintedRect(m_layers[i], layerLook(int(i)));
    // The old rectangles must be gathered before this line, as layerLook() reads m_progress.
    m_progress = std::clamp(t, 0.0, 1.0);
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        dirty += paintedRect(m_layers[i], layerLook(int(i)));
    update(dirty.boundingRect());
}

void SnapshotTransition::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        Layer& layer = m_layers[i];
        const TransitionLook look = layerLook(int(i));
        if (look.opacity <= 0.004 || layer.picture.isNull())
            continue;
        painter.setOpacity(look.opacity);
        const QRect target = paintedRect(layer, look).adjusted(1, 1, -1, -1);
        const double ratio = layer.picture.devicePixelRatio();
        const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
        if (pixels == layer.picture.size()) {
            painter.drawImage(target.topLeft(), layer.picture);
            continue;
        }
        // Scaled apart, then blended unscaled: the painter's own scaled blend of a whole-window
        // picture costs several frames' worth.
        if (pixels.width() > layer.picture.width() || pixels.height() > layer.picture.height()) {
            QImage scaled = layer.picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            scaled.setDevicePixelRatio(ratio);
            painter.drawImage(target.topLeft(), scaled);
            continue;
        }
        // Here the target is no larger than the picture, so one buffer of the picture's size
        // serves for the later frames without a new allocation.
        if (layer.scaled.size() != layer.picture.size()) {
            layer.scaled = QImage(layer.picture.size(), QImage::Format_ARGB32_Premultiplied);
            layer.scaled.setDevicePixelRatio(ratio);
        }
        scaleInto(layer.picture, layer.scaled, pixels);
        // Just the top left `pixels` of the buffer belong to this frame; the rest may hold remains
        // of a larger one.
        painter.drawImage(QRectF(target), layer.scaled, QRectF(QPointF(), QSizeF(pixels)));
    }
}

} // namespace mirovane
