#include "platform/image/image_ops.h"

#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mirovane::platform {

namespace {

constexpr QImage::Format kColour = QImage::Format_ARGB32_Premultiplied;
constexpr QImage::Format kMask = QImage::Format_Grayscale8;

// Kernel weights in 1/16384 steps; the sums of both passes then stay inside 32 bits.
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
// The horizontal pass keeps 8 more bits than a byte so the vertical pass rounds only once.
constexpr int kHorizontalShift = kWeightBits - 8;
constexpr int kVerticalShift = kWeightBits + 8;

// Rounds v / 255 for v in 0…255 × 255 without a division.
inline std::uint8_t divide255(std::uint32_t v)
{
    v += 128;
    return static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
}

inline std::uint8_t mix(std::uint8_t input, std::uint8_t background, std::uint8_t mask)
{
    return divide255(std::uint32_t(input) * mask + std::uint32_t(background) * (255u - mask));
}

std::vector<std::uint32_t> kernel(double sigma)
{
    const int radius = std::max(1, int(std::ceil(sigma * 3.0)));
    std::vector<double> exact(2 * radius + 1);
    double sum = 0;
    for (int k = -radius; k <= radius; ++k) {
        exact[k + radius] = std::exp(-(double(k) * k) / (2.0 * sigma * sigma));
        sum += exact[k + radius];
    }
    std::vector<std::uint32_t> weights(exact.size());
    std::uint32_t total = 0;
    for (size_t i = 0; i < exact.size(); ++i) {
        weights[i] = std::uint32_t(std::lround(exact[i] / sum * kWeightOne));
        total += weights[i];
    }
    // The centre takes the rounding rest so that a flat area keeps its value exactly.
    weights[radius] += kWeightOne - total;
    return weights;
}

struct ColumnSpan {
    int begin = 0;
    int end = 0; // exclusive
};

// Blurs the columns of one span over all rows in [rowBegin, rowEnd), reading `source`.
// Calls write(y, bytes) for every row with the blurred bytes of the span.
template <typename Write>
void blurSpan(const QImage& source, const std::vector<std::uint32_t>& weights, ColumnSpan span, int rowBegin,
    int rowEnd, Write write)
{
    const int width = source.width();
    const int height = source.height();
    const int radius = int(weights.size() / 2);
    const int spanBytes = (span.end - span.begin) * 4;
    const int rowsBegin = std::max(0, rowBegin - radius);
    const int rowsEnd = std::min(height, rowEnd + radius);

    // Horizontal pass for every row the vertical pass reads, into a 16-bit scratch image.
    const int paddedPixels = span.end - span.begin + 2 * radius;
    std::vector<std::uint8_t> padded(size_t(paddedPixels) * 4);
    std::vector<std::uint32_t> sums(static_cast<size_t>(spanBytes));
    std::vector<std::uint16_t> rows(size_t(rowsEnd - rowsBegin) * spanBytes);
    const int readBegin = std::max(0, span.begin - radius);
    const int readEnd = std::min(width, span.end + radius);
    for (int y = rowsBegin; y < rowsEnd; ++y) {
        std::fill(padded.begin(), padded.end(), 0);
        const uchar* line = source.constScanLine(y);
        std::memcpy(padded.data() + size_t(readBegin - (span.begin - radius)) * 4, line + size_t(readBegin) * 4,
            size_t(readEnd - readBegin) * 4);
        std::fill(sums.begin(), sums.end(), 0);
        for (size_t k = 0; k < weights.size(); ++k) {
            const std::uint32_t w = weights[k];
            if (w == 0)
                continue;
            const std::uint8_t* in = padded.data() + k * 4;
            std::uint32_t* acc = sums.data();
            for (int i = 0; i < spanBytes; ++i)
                acc[i] += w * in[i];
        }
        std::uint16_t* out = rows.data() + size_t(y - rowsBegin) * spanBytes;
        for (int i = 0; i < spanBytes; ++i)
            out[i] = std::uint16_t((sums[i] + (1u << (kHorizontalShift - 1))) >> kHorizontalShift);
    }

    // Vertical pass; rows outside the image are transparent and add nothing.
    std::vector<std::uint8_t> result(static_cast<size_t>(spanBytes));
    for (int y = rowBegin; y < rowEnd; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int k = -radius; k <= radius; ++k) {
            const int sourceRow = y + k;
            if (sourceRow < rowsBegin || sourceRow >= rowsEnd)
                continue;
            const std::uint32_t w = weights[size_t(k + radius)];
            const std::uint16_t* in = rows.data() + size_t(sourceRow - rowsBegin) * spanBytes;
            std::uint32_t* acc = sums.data();
            for (int i = 0; i < spanBytes; ++i)
                acc[i] += w * in[i];
        }
        for (int i = 0; i < spanBytes; ++i)
            result[size_t(i)] = std::uint8_t((sums[i] + (1u << (kVerticalShift - 1))) >> kVerticalShift);
        write(y, result.data());
    }
}

// The per-column mask of the edge fade, 0…255.
std::vector<std::uint8_t> edgeColumns(int width, double fade)
{
    std::vector<std::uint8_t> columns(size_t(std::max(width, 0)), 0);
    if (fade <= 0)
        return columns;
    for (int x = 0; x < width; ++x) {
        const double centre = x + 0.5;
        const double left = 1.0 - std::clamp(centre / fade, 0.0, 1.0);
        const double right = std::clamp((centre - (width - fade)) / fade, 0.0, 1.0);
        columns[size_t(x)] = std::uint8_t(std::lround(std::max(left, right) * 255.0));
    }
    return columns;
}

bool sameSize(const QImage& a, const QImage& b)
{
    return !a.isNull() && a.size() == b.size();
}

} // namespace

QImage ImageOps::linearGradient(QSize size, QPointF p0, QPointF p1, double v0, double v1)
{
    QImage mask(size, kMask);
    if (mask.isNull())
        return {};
    const QPointF d = p1 - p0;
    const double lengthSquared = QPointF::dotProduct(d, d);
    const double a = std::clamp(v0, 0.0, 1.0);
    const double b = std::clamp(v1, 0.0, 1.0);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = mask.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            double t = 0;
            if (lengthSquared > 0)
                t = std::clamp(QPointF::dotProduct(QPointF(x + 0.5, y + 0.5) - p0, d) / lengthSquared, 0.0, 1.0);
            line[x] = uchar(std::lround((a + (b - a) * t) * 255.0));
        }
    }
    return mask;
}

QImage ImageOps::maximum(const QImage& a, const QImage& b)
{
    if (!sameSize(a, b) || a.format() != b.format())
        return {};
    QImage result(a.size(), a.format());
    if (result.isNull())
        return {};
    const int bytes = a.width() * a.depth() / 8;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        uchar* out = result.scanLine(y);
        for (int i = 0; i < bytes; ++i)
            out[i] = std::max(pa[i], pb[i]);
    }
    return result;
}

QImage ImageOps::gaussianBlur(const QImage& image, double sigma)
{
    if (image.isNull())
        return {};
    QImage source = image.convertToFormat(kColour);
    QImage target(source.size(), kColour);
    if (target.isNull())
        return {};
    gaussianBlur(source, sigma, source.rect(), target);
    return target;
}

void ImageOps::gaussianBlur(const QImage& image, double sigma, const QRect& region, QImage& target)
{
    if (!sameSize(image, target) || image.format() != kColour || target.format() != kColour)
        return;
    const QRect area = region.intersected(image.rect());
    if (area.isEmpty())
        return;
    if (!(sigma > 0)) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(target.scanLine(y) + size_t(area.left()) * 4, image.constScanLine(y) + size_t(area.left()) * 4,
                size_t(area.width()) * 4);
        return;
    }
    const std::vector<std::uint32_t> weights = kernel(sigma);
    blurSpan(image, weights, { area.left(), area.right() + 1 }, area.top(), area.bottom() + 1,
        [&](int y, const std::uint8_t* bytes) {
            std::memcpy(target.scanLine(y) + size_t(area.left()) * 4, bytes, size_t(area.width()) * 4);
        });
}

QImage ImageOps::blendWithMask(const QImage& input, const QImage& background, const QImage& mask)
{
    if (!sameSize(input, background) || !sameSize(input, mask) || mask.format() != kMask)
        return {};
    const QImage in = input.convertToFormat(kColour);
    const QImage bg = background.convertToFormat(kColour);
    QImage result(in.size(), kColour);
    if (result.isNull())
        return {};
    for (int y = 0; y < in.height(); ++y) {
        const uchar* pi = in.constScanLine(y);
        const uchar* pb = bg.constScanLine(y);
        const uchar* pm = mask.constScanLine(y);
        uchar* out = result.scanLine(y);
        for (int x = 0; x < in.width(); ++x) {
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = mix(pi[4 * x + c], pb[4 * x + c], pm[x]);
        }
    }
    return result;
}

QImage ImageOps::edgeMask(QSize size, double fade)
{
    QImage mask(size, kMask);
    if (mask.isNull())
        return {};
    const std::vector<std::uint8_t> columns = edgeColumns(size.width(), fade);
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(mask.scanLine(y), columns.data(), columns.size());
    return mask;
}

void ImageOps::fadeEdges(QImage& image, double fade, double sigma)
{
    if (image.isNull() || image.format() != kColour || fade <= 0)
        return;
    const int width = image.width();
    const std::vector<std::uint8_t> columns = edgeColumns(width, fade);

    // The columns the mask touches: one span from each edge, merged when they meet.
    int leftEnd = 0;
    while (leftEnd < width && columns[size_t(leftEnd)] > 0)
        ++leftEnd;
    int rightBegin = width;
    while (rightBegin > leftEnd && columns[size_t(rightBegin - 1)] > 0)
        --rightBegin;
    std::vector<ColumnSpan> spans;
    if (rightBegin <= leftEnd)
        spans.push_back({ 0, width });
    else {
        if (leftEnd > 0)
            spans.push_back({ 0, leftEnd });
        if (rightBegin < width)
            spans.push_back({ rightBegin, width });
    }

    const std::vector<std::uint32_t> weights = sigma > 0 ? kernel(sigma) : std::vector<std::uint32_t> {};
    // The blur reads the sharp image, so every span is blurred before any pixel is changed.
    std::vector<std::vector<std::uint8_t>> blurred;
    for (const ColumnSpan& span : spans) {
        const size_t spanBytes = size_t(span.end - span.begin) * 4;
        std::vector<std::uint8_t> rows(spanBytes * size_t(image.height()));
        if (weights.empty()) {
            for (int y = 0; y < image.height(); ++y)
                std::memcpy(
                    rows.data() + spanBytes * size_t(y), image.constScanLine(y) + size_t(span.begin) * 4, spanBytes);
        } else {
            blurSpan(image, weights, span, 0, image.height(), [&](int y, const std::uint8_t* bytes) {
                std::memcpy(rows.data() + spanBytes * size_t(y), bytes, spanBytes);
            });
        }
        blurred.push_back(std::move(rows));
    }
    for (size_t s = 0; s < spans.size(); ++s) {
        const ColumnSpan span = spans[s];
        const size_t spanBytes = size_t(span.end - span.begin) * 4;
        for (int y = 0; y < image.height(); ++y) {
            uchar* line = image.scanLine(y) + size_t(span.begin) * 4;
            const std::uint8_t* soft = blurred[s].data() + spanBytes * size_t(y);
            for (int x = 0; x < span.end - span.begin; ++x) {
                const std::uint8_t m = columns[size_t(span.begin + x)];
                for (int c = 0; c < 4; ++c) {
                    const std::uint8_t edged = mix(soft[4 * x + c], line[4 * x + c], m);
                    line[4 * x + c] = mix(0, edged, m);
                }
            }
        }
    }
}

} // namespace mirovane::platform
