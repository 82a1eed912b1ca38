#include "onboarding/soft_shadow.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace mirovane {

namespace {

// One box-blur pass of the alpha channel along rows or columns (premultiplied: colour follows).
void boxBlur(QImage& image, int radius, bool horizontal)
{
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<quint32> source(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        const auto pixel = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(line))[i]
                              : reinterpret_cast<QRgb*>(image.scanLine(i))[line];
        };
        for (int i = 0; i < length; ++i)
            source[size_t(i)] = pixel(i);
        int sum[4] = { 0, 0, 0, 0 };
        const auto add = [&](int i, int sign) {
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
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

} // namespace

QPixmap SoftShadow::rounded(
    QSizeF size, double corner, double blurRadius, const QColor& colour, double ratio, double strokeWidth)
{
    const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6/%7")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(corner)
                            .arg(blurRadius)
                            .arg(colour.rgba())
                            .arg(ratio)
                            .arg(strokeWidth);
    static QHash<QString, QPixmap> cache;
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    if (cache.size() > 64)
        cache.clear();

    const double m = margin(blurRadius);
    const QSize pixels(int(std::ceil((size.width() + 2 * m) * ratio)), int(std::ceil((size.height() + 2 * m) * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(m, m), size), corner, corner);
        if (strokeWidth > 0)
            p.strokePath(path, QPen(colour, strokeWidth));
        else
            p.fillPath(path, colour);
    }
    // Three box passes come close to a Gaussian whose standard deviation is half the radius.
    const int box = std::max(1, int(std::lround(blurRadius * ratio / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(image, box, true);
        boxBlur(image, box, false);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    cache.insert(key, pixmap);
    return pixmap;
}

} // namespace mirovane
