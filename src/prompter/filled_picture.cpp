#include "prompter/filled_picture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mirovane {

namespace {

// One row of 32-bit pixels, last pixel first. Four at a time where the processor can: the
// compiler leaves the plain loop unvectorised, and it runs for every pixel of every frame.
void reverseRow(const quint32* in, quint32* out, int width)
{
    int x = 0;
#ifdef __SSE2__
    for (; x + 4 <= width; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + width - x - 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_shuffle_epi32(four, _MM_SHUFFLE(0, 1, 2, 3)));
    }
#endif
    for (; x < width; ++x)
        out[x] = in[width - 1 - x];
}

// The picture scaled to cover `bounds`, centred on it.
QRectF covering(QSizeF picture, const QRectF& bounds)
{
    const double scale = std::max(bounds.width() / picture.width(), bounds.height() / picture.height());
    const QSizeF size = picture * scale;
    return QRectF(
        bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2, size.width(), size.height());
}

} // namespace

const QImage& FilledPicture::turned(const QImage& image, bool mirror, bool flip)
{
    if (!mirror && !flip)
        return image;
    if (turnedKey_ == image.cacheKey() && turnedMirror_ == mirror && turnedFlip_ == flip && !turned_.isNull())
        return turned_;
    if (image.depth() != 32) {
        turned_ = image.mirrored(mirror, flip);
    } else {
        // The buffer is ours alone, so writing into it copies nothing.
        if (turned_.size() != image.size() || turned_.format() != image.format())
            turned_ = QImage(image.size(), image.format());
        const int width = image.width();
        const int height = image.height();
        for (int y = 0; y < height; ++y) {
            const auto* in = reinterpret_cast<const quint32*>(image.constScanLine(flip ? height - 1 - y : y));
            auto* out = reinterpret_cast<quint32*>(turned_.scanLine(y));
            if (mirror)
                reverseRow(in, out, width);
            else
                std::copy(in, in + width, out);
        }
    }
    turnedKey_ = image.cacheKey();
    turnedMirror_ = mirror;
    turnedFlip_ = flip;
    return turned_;
}

FilledPicture::Placement FilledPicture::place(QSizeF picture, const QRectF& bounds, double ratio)
{
    Placement placement;
    if (picture.isEmpty() || bounds.isEmpty() || !(ratio > 0))
        return placement;
    const QRectF device(bounds.topLeft() * ratio, bounds.size() * ratio);
    const double width = picture.width();
    const double height = picture.height();
    const double scale = std::max(device.width() / width, device.height() / height);
    // Scaling about the centre would move what is seen at the edges by at most
    // (1 − scale) × half the picture's side.
    if (scale <= 1.0 && (1.0 - scale) * std::max(width, height) <= 2.0 + 1e-9) {
        const double left = std::round(device.center().x() - width / 2);
        const double top = std::round(device.center().y() - height / 2);
        placement.unscaled = true;
        placement.target = device & QRectF(left, top, width, height);
        placement.source = placement.target.translated(-left, -top);
        return placement;
    }
    placement.target = covering(picture, bounds);
    placement.source = QRectF(0, 0, width, height);
    return placement;
}

void FilledPicture::paint(QPainter& painter, const QImage& image, const QRectF& bounds, bool mirror, bool flip)
{
    if (image.isNull() || bounds.isEmpty())
        return;
    const QImage& picture = turned(image, mirror, flip);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Placement placement = place(picture.size(), bounds, ratio);
    if (placement.unscaled && painter.worldTransform().type() <= QTransform::TxTranslate) {
        const QRectF& shown = placement.target;
        painter.drawImage(QRectF(shown.topLeft() / ratio, shown.size() / ratio), picture, placement.source);
        return;
    }
    painter.save();
    painter.setClipRect(bounds, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(covering(picture.size(), bounds), picture);
    painter.restore();
}

} // namespace mirovane
