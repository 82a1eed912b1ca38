#include "shell/glass/continuous_shape.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {

// A continuous corner reaches about 1.53 radii along each edge.
constexpr double kExtentPerRadius = 1.528;
// Depth of a circular corner along the diagonal, per axis and per radius: 1 − 1/√2.
constexpr double kCircleDepth = 0.29289321881345254;
constexpr int kStepsPerCorner = 16;

struct ShapeKey {
    qint64 width;
    qint64 height;
    qint64 radius;
    bool operator==(const ShapeKey&) const = default;
};

size_t qHash(const ShapeKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.width, key.height, key.radius);
}

qint64 quantized(double value)
{
    return qint64(std::llround(value * 64.0));
}

// The exponent whose superellipse of `extent` is as deep on the diagonal as a circle of
// `radius`: e·(1 − 2^(−1/n)) = r·(1 − 1/√2). A capsule's ends come out as circles (n = 2).
double exponentFor(double extent, double radius)
{
    const double depth = std::min(kCircleDepth * radius / extent, kCircleDepth);
    return std::max(2.0, -1.0 / std::log2(1.0 - depth));
}

QPainterPath makePath(double width, double height, double radius)
{
    QPainterPath path;
    const double extent = ContinuousShape::cornerExtent(QSizeF(width, height), radius);
    if (extent <= 0) {
        path.addRect(QRectF(0, 0, width, height));
        return path;
    }
    const double exponent = exponentFor(extent, std::max(radius, 0.0));
    // Corner centres (where the superellipse's axes cross) and the direction towards each corner.
    struct Corner {
        double cx, cy, sx, sy;
    };
    const Corner corners[] = {
        { width - extent, extent, 1, -1 }, // top right
        { width - extent, height - extent, 1, 1 }, // bottom right
        { extent, height - extent, -1, 1 }, // bottom left
        { extent, extent, -1, -1 }, // top left
    };
    path.moveTo(extent, 0);
    for (int c = 0; c < 4; ++c) {
        const Corner& corner = corners[c];
        for (int step = 0; step <= kStepsPerCorner; ++step) {
            // Top right runs from the top edge down to the right edge; each next corner a quarter on.
            const double theta = M_PI_2 * step / kStepsPerCorner;
            double along = std::pow(std::sin(theta), 2.0 / exponent);
            double across = std::pow(std::cos(theta), 2.0 / exponent);
            if (c % 2 == 1)
                std::swap(along, across);
            const double x = corner.cx + corner.sx * extent * along;
            const double y = corner.cy + corner.sy * extent * across;
            path.lineTo(x, y);
        }
    }
    path.closeSubpath();
    return path;
}

} // namespace

double ContinuousShape::cornerExtent(const QSizeF& size, double radius)
{
    if (!(radius > 0) || size.isEmpty())
        return 0;
    return std::min({ radius * kExtentPerRadius, size.width() / 2, size.height() / 2 });
}

QPainterPath ContinuousShape::roundedRect(const QRectF& rect, double radius)
{
    static QHash<ShapeKey, QPainterPath> cache;
    if (rect.isEmpty())
        return {};
    const ShapeKey key { quantized(rect.width()), quantized(rect.height()), quantized(std::max(radius, 0.0)) };
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        // Sizes come from a handful of layouts; a bound keeps a live resize from growing it forever.
        if (cache.size() > 512)
            cache.clear();
        found = cache.insert(key, makePath(rect.width(), rect.height(), std::max(radius, 0.0)));
    }
    return found->translated(rect.topLeft());
}

QPainterPath ContinuousShape::capsule(const QRectF& rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

} // namespace mirovane
