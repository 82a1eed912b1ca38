#include "shell/snapshot_transition.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

namespace mirovane {

namespace transition {

double eased(double t)
{
    const double u = 1 - std::clamp(t, 0.0, 1.0);
    return 1 - u * u * u;
}

TransitionLook lookAt(const TransitionLook& from, const TransitionLook& to, double t)
{
    const double e = eased(t);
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
        if (value.toDouble() > 0)
            takePictures();
        setProgress(value.toDouble());
    });
    connect(m_clock, &QVariantAnimation::finished, this, &SnapshotTransition::finish);
}

SnapshotTransition::~SnapshotTransition() = default;

void SnapshotTransition::addLayer(
    QPixmap picture, const QRect& frame, const TransitionLook& from, const TransitionLook& to)
{
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_layers.push_back({ std::move(image), nullptr, frame, from, to });
}

void SnapshotTransition::addLayer(
    QWidget* source, const QRect& frame, const TransitionLook& from, const TransitionLook& to)
{
    m_layers.push_back({ {}, source, frame, from, to });
}

void SnapshotTransition::takePictures()
{
    if (m_done)
        return;
    for (Layer& layer : m_layers) {
        if (!layer.source)
            continue;
        layer.picture = layer.source->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        layer.source = nullptr;
    }
    update();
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
    m_done = true;
    m_clock->stop();
    hide();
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
    m_progress = std::clamp(t, 0.0, 1.0);
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        dirty += paintedRect(m_layers[i], layerLook(int(i)));
    update(dirty.boundingRect());
}

void SnapshotTransition::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        const Layer& layer = m_layers[i];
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
        // picture costs several frames' worth. Unfiltered, as the scale stays near 1 and moves.
        QImage scaled = layer.picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        scaled.setDevicePixelRatio(ratio);
        painter.drawImage(target.topLeft(), scaled);
    }
}

} // namespace mirovane
