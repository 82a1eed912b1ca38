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

// Lays a premultiplied colour over one row of opaque pixels in place: the colour plus each pixel
// times the colour's remaining transparency, rounded as the raster paint engine's solid fill
// does, so that the result is the same to the bit.
void veilRow(quint32* row, int width, quint32 color)
{
    const quint32 remaining = 255 - (color >> 24);
    int x = 0;
#ifdef __SSE2__
    const __m128i colorVector = _mm_set1_epi32(int(color));
    const __m128i factor = _mm_set1_epi16(short(remaining));
    const __m128i redBlue = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000));
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i pixels = _mm_or_si128(_mm_loadu_si128(at), opaque);
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(pixels, 8), factor);
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(pixels, redBlue), factor);
        ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
        rb = _mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half);
        const __m128i scaled = _mm_or_si128(_mm_andnot_si128(redBlue, ag), _mm_srli_epi16(rb, 8));
        _mm_storeu_si128(at, _mm_add_epi32(scaled, colorVector));
    }
#endif
    for (; x < width; ++x) {
        const quint64 pixel = row[x] | 0xff000000u;
        quint64 t = ((pixel | (pixel << 24)) & 0x00ff00ff00ff00ffULL) * remaining;
        t = ((t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8) & 0x00ff00ff00ff00ffULL;
        row[x] = color + (quint32(t) | quint32(t >> 24));
    }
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

const QImage& FilledPicture::prepared(const QImage& image, bool mirror, bool flip, quint32 veil)
{
    if (!mirror && !flip && !veil)
        return image;
    if (turnedKey_ == image.cacheKey() && turnedMirror_ == mirror && turnedFlip_ == flip && turnedVeil_ == veil
        && !turned_.isNull())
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
            // While the row is still in the cache.
            if (veil)
                veilRow(out, width, veil);
        }
    }
    turnedKey_ = image.cacheKey();
    turnedMirror_ = mirror;
    turnedFlip_ = flip;
    turnedVeil_ = veil;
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

void FilledPicture::paint(
    QPainter& painter, const QImage& image, const QRectF& bounds, bool mirror, bool flip, const QColor& veil)
{
    if (bounds.isEmpty())
        return;
    const quint32 color = veil.alpha() > 0 ? qPremultiply(veil.rgba64()).toArgb32() : 0;
    if (image.isNull()) {
        if (color)
            painter.fillRect(bounds, veil);
        return;
    }
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Placement placement = place(image.size(), bounds, ratio);
    const bool direct = placement.unscaled && painter.worldTransform().type() <= QTransform::TxTranslate;
    const bool veiled = direct && color && image.format() == QImage::Format_RGB32
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
    const QImage& picture = prepared(image, mirror, flip, veiled ? color : 0);
    if (direct) {
        const QRectF& shown = placement.target;
        painter.drawImage(QRectF(shown.topLeft() / ratio, shown.size() / ratio), picture, placement.source);
    } else {
        painter.save();
        painter.setClipRect(bounds, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(covering(picture.size(), bounds), picture);
        painter.restore();
    }
    if (color && !veiled)
        painter.fillRect(bounds, veil);
}

} // namespace mirovane
