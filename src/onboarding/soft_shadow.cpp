/*
 * Draws blurred rounded rectangles as shadows and caches them. rounded() looks in its pixmap
 * cache, then asks repeated(), which stretches a small blurred reference to the wanted size where
 * the pixels line up and otherwise falls back to blurred(). blurred() draws the shape and runs
 * three box blurs in each direction. The caches are static and take no lock, so rounded() belongs
 * on the main thread, like the pixmaps it returns.
 */
#include "onboarding/soft_shadow.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace mirovane {

namespace {

// One box-blur pass of the alpha channel along rows or columns (premultiplied: colour follows).
void boxBlur(QImage& image, int radius, bool horizontal)
{
    if (radius < 1)
        return;
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    auto* data = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    // Distance between neighbours on a line: 1 along a row, a full row of pixels down a column.
    // The same loop then serves both directions.
    const qsizetype step = horizontal ? 1 : stride;
    // The line is copied first because the output overwrites it while the window still needs the
    // old values.
    std::vector<QRgb> source(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        QRgb* first = horizontal ? data + line * stride : data + line;
        for (int i = 0; i < length; ++i)
            source[size_t(i)] = first[i * step];
        int sum[4] = { 0, 0, 0, 0 };
        const auto add = [&](int i, int sign) {
            // Pixels outside the image count as transparent but the divisor stays the same, so the
            // blur fades out at the border.
            if (i < 0 || i >= length)
                return;
            const QRgb c = source[size_t(i)];
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            // The sum slides along instead of being built anew, so the cost does not grow with the
            // radius. With radius 1 the window is 3, and 0 0 90 0 0 becomes 0 30 30 30 0. All
            // channels are divided alike, so no colour rises above its alpha and the pixels stay
            // premultiplied.
            first[i * step] = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

int boxRadius(double blurRadius, double ratio)
{
    // In device pixels: a blur of 12 gives 6 at ratio 1 and 12 at ratio 2. The minimum of 1 keeps
    // a tiny blur from vanishing.
    return std::max(1, int(std::lround(blurRadius * ratio / 2)));
}

// The tolerance absorbs rounding in products such as size * ratio, which may miss a whole number
// by a hair.
bool whole(double value)
{
    return std::abs(value - std::round(value)) < 1e-9;
}

// Holds every input that affects the pixels; a new drawing parameter has to be added here, or the
// caches return the wrong shadow.
QString keyOf(QSizeF size, double corner, double blurRadius, const QColor& colour, double ratio, double strokeWidth)
{
    return QStringLiteral("%1x%2/%3/%4/%5/%6/%7")
        .arg(size.width())
        .arg(size.height())
        .arg(corner)
        .arg(blurRadius)
        .arg(colour.rgba())
        .arg(ratio)
        .arg(strokeWidth);
}

// The small blurs the larger sizes are copied from: a few per shape, never dropped for size churn.
const QImage& reference(
    QSizeF size, double corner, double blurRadius, const QColor& colour, double ratio, double strokeWidth)
{
    static QHash<QString, QImage> kept;
    const QString key = keyOf(size, corner, blurRadius, colour, ratio, strokeWidth);
    auto found = kept.find(key);
    if (found == kept.end()) {
        // Checked before inserting, so at most 33 images are held. A returned reference is good
        // only until the next call, which may clear or grow the table.
        if (kept.size() > 32)
            kept.clear();
        found = kept.insert(key, SoftShadow::blurred(size, corner, blurRadius, colour, ratio, strokeWidth));
    }
    return *found;
}

// Where a row (or column) of `length` output pixels reads from a reference of `source` pixels whose
// middle repeats from `start` on.
int sourceIndex(int i, int length, int source, int start)
{
    // With length 20, source 11 and start 5, index 3 reads 3, index 10 reads the middle pixel 5,
    // and index 15 reads 15 - 9 = 6.
    if (length == source || i < start)
        return i;
    if (i >= length - start)
        return i - (length - source);
    return start;
}

QImage repeated(QSizeF size, double corner, double blurRadius, const QColor& colour, double ratio, double strokeWidth)
{
    const double m = SoftShadow::margin(blurRadius);
    // Edges between pixels are antialiased differently on each side, so copying needs whole device
    // pixels: a width of 101 at ratio 1.25 is 126.25 and is blurred in full.
    if (!whole(m * ratio) || !whole(size.width() * ratio) || !whole(size.height() * ratio))
        return SoftShadow::blurred(size, corner, blurRadius, colour, ratio, strokeWidth);
    // A column further than the corner (with the stroke and a pixel to spare) from both sides of the
    // rectangle, and further again than the blur reaches, repeats its neighbour.
    const int reach = 3 * boxRadius(blurRadius, ratio);
    const int cornerPixels = int(std::ceil((corner + strokeWidth / 2) * ratio)) + 2;
    const int start = int(std::lround(m * ratio)) + cornerPixels + reach;
    const auto referenceLength = [&](double length) {
        // Room for both corners, both blur reaches and one middle pixel. Corner 14 and blur 12 at
        // ratio 1 give 2 * (16 + 18) + 1 = 69.
        const double needed = std::ceil((2.0 * (cornerPixels + reach) + 1) / ratio);
        for (double n = needed; n < needed + 8; ++n) {
            // Looks for the first length that is whole in device pixels, and never takes more than
            // the real one. A side that is already short stays as it is, while the other may still
            // be stretched.
            if (whole(n * ratio))
                return std::min(n, length);
        }
        return length;
    };
    const QSizeF small(referenceLength(size.width()), referenceLength(size.height()));
    if (small == size)
        return SoftShadow::blurred(size, corner, blurRadius, colour, ratio, strokeWidth);

    const QImage& source = reference(small, corner, blurRadius, colour, ratio, strokeWidth);
    const int w = int(std::lround((size.width() + 2 * m) * ratio));
    const int h = int(std::lround((size.height() + 2 * m) * ratio));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    const int sw = source.width();
    for (int y = 0; y < h; ++y) {
        const auto* from
            = reinterpret_cast<const QRgb*>(source.constScanLine(sourceIndex(y, h, source.height(), start)));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Only the height is stretched here, so the whole row is copied as it stands.
        if (w == sw) {
            std::memcpy(to, from, size_t(w) * sizeof(QRgb));
            continue;
        }
        std::memcpy(to, from, size_t(start) * sizeof(QRgb));
        // The left and right ends come from the reference unchanged; the stretch between them
        // repeats a single middle pixel.
        std::fill(to + start, to + w - start, from[start]);
        std::memcpy(to + w - start, from + sw - start, size_t(start) * sizeof(QRgb));
    }
    return image;
}

} // namespace

QImage SoftShadow::blurred(
    QSizeF size, double corner, double blurRadius, const QColor& colour, double ratio, double strokeWidth)
{
    const double m = margin(blurRadius);
    // Rounded up, so that a fractional size still fits the whole shape and its margin.
    const QSize pixels(int(std::ceil((size.width() + 2 * m) * ratio)), int(std::ceil((size.height() + 2 * m) * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before boxBlur() writes to the image's memory.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(m, m), size), corner, corner);
        // A stroke width above 0 blurs just the outline; 0 blurs the filled shape.
        if (strokeWidth > 0)
            p.strokePath(path, QPen(colour, strokeWidth));
        else
            p.fillPath(path, colour);
    }
    // Three box passes come close to a Gaussian whose standard deviation is half the radius.
    const int box = boxRadius(blurRadius, ratio);
    // Each pass spreads the shape by at most box pixels, three times box in all, which is the
    // reach repeated() counts on.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(image, box, true);
        boxBlur(image, box, false);
    }
    return image;
}

QPixmap SoftShadow::rounded(
    QSizeF size, double corner, double blurRadius, const QColor& colour, double ratio, double strokeWidth)
{
    const QString key = keyOf(size, corner, blurRadius, colour, ratio, strokeWidth);
    static QHash<QString, QPixmap> cache;
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    // Clearing in one go keeps the cache at 65 entries or fewer; pixmaps already handed out share
    // their data and stay valid.
    if (cache.size() > 64)
        cache.clear();
    QPixmap pixmap = QPixmap::fromImage(repeated(size, corner, blurRadius, colour, ratio, strokeWidth));
    // Set before caching, so that cached copies also draw at their logical size.
    pixmap.setDevicePixelRatio(ratio);
    cache.insert(key, pixmap);
    return pixmap;
}

} // namespace mirovane
