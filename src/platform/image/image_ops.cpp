/*
 * Makes 8-bit masks, and blurs, mixes and edge-fades premultiplied 32-bit images. For a blur,
 * kernel turns sigma into fixed-point weights, blurSpan runs horizontalPass over the rows it needs
 * and verticalPass over those results, and a callback receives each finished row. gaussianBlur and
 * fadeEdges share this path and a set of working buffers per thread. Images of an unsuitable size
 * or format give a null image or leave the target as it was.
 */
#include "platform/image/image_ops.h"

#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mirovane::platform {

namespace {

// Premultiplied, so that colour and alpha bytes can be averaged alike; with straight alpha the
// colour of transparent pixels would bleed into a blur. The fixed 4 bytes per pixel below rest on
// this format.
constexpr QImage::Format kColour = QImage::Format_ARGB32_Premultiplied;
constexpr QImage::Format kMask = QImage::Format_Grayscale8;

// Kernel weights in 1/256 steps, so that both passes sum in 16 bits: a pixel byte times a weight
// and the sum of all taps stay below 65536, which lets the loops run eight or sixteen lanes wide.
constexpr int kWeightBits = 8;
constexpr std::uint16_t kWeightOne = 1 << kWeightBits;

// Rounds v / 255 for v in 0…255 × 255 without a division.
inline std::uint8_t divide255(std::uint32_t v)
{
    // The largest input, 65025, becomes 65153; adding its high byte 254 gives 65407, and the last
    // shift gives 255.
    v += 128;
    return static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
}

// Mask 255 gives the input and 0 the background. The two weights add up to 255, which keeps the
// sum within the range of divide255.
inline std::uint8_t mix(std::uint8_t input, std::uint8_t background, std::uint8_t mask)
{
    return divide255(std::uint32_t(input) * mask + std::uint32_t(background) * (255u - mask));
}

// One half of a symmetric kernel: weights[0] is the centre, weights[k] the weight k pixels away.
std::vector<std::uint16_t> kernel(double sigma)
{
    // Beyond three sigma a Gaussian holds about 0.3 % of its area, less than one weight step of
    // 1/256. The minimum of 1 gives a very small sigma a neighbour to weigh.
    const int radius = std::max(1, int(std::ceil(sigma * 3.0)));
    std::vector<double> exact(size_t(radius) + 1);
    double sum = 0;
    for (int k = 0; k <= radius; ++k) {
        exact[size_t(k)] = std::exp(-(double(k) * k) / (2.0 * sigma * sigma));
        // Weights off the centre count twice because the half kernel is used on both sides.
        sum += k == 0 ? exact[0] : 2 * exact[size_t(k)];
    }
    std::vector<std::uint16_t> weights(exact.size());
    // With sigma 2 the rounded weights are 51, 45, 31, 17, 7, 2 and 1, which total 257 over both
    // sides; the correction below then lowers the centre to 50.
    int total = 0;
    for (size_t k = 0; k < exact.size(); ++k) {
        weights[k] = std::uint16_t(std::lround(exact[k] / sum * kWeightOne));
        total += k == 0 ? weights[k] : 2 * weights[k];
    }
    // The centre takes the rounding rest so that a flat area keeps its value exactly.
    weights[0] = std::uint16_t(int(weights[0]) + kWeightOne - total);
    // Taps that rounded to nothing are dropped.
    while (weights.size() > 1 && weights.back() == 0)
        weights.pop_back();
    return weights;
}

// out[i] = round(Σ w[k] × (in[i − k·4] + in[i + k·4]) / 256) over the pixel bytes of a row;
// `in` points at the centre tap and is readable `taps − 1` pixels on both sides.
__attribute__((target_clones("avx2", "default"))) void horizontalPass(
    const std::uint8_t* in, int bytes, const std::uint16_t* weights, int taps, std::uint16_t* acc, std::uint8_t* out)
{
    const std::uint16_t centre = weights[0];
    for (int i = 0; i < bytes; ++i)
        acc[i] = std::uint16_t(centre * in[i]);
    // The taps form the outer loop so that the inner one runs over neighbouring bytes and can be
    // vectorised. As the weights total 256, a sum reaches at most 255 × 256 = 65280, and 65408
    // with the rounding half.
    for (int k = 1; k < taps; ++k) {
        const std::uint16_t w = weights[k];
        // Steps of 4 bytes reach the same channel k pixels away, so the loop needs no notion of
        // channels.
        const std::uint8_t* left = in - 4 * k;
        const std::uint8_t* right = in + 4 * k;
        for (int i = 0; i < bytes; ++i)
            acc[i] = std::uint16_t(acc[i] + w * std::uint16_t(left[i] + right[i]));
    }
    for (int i = 0; i < bytes; ++i)
        out[i] = std::uint8_t((acc[i] + 128) >> 8);
}

// The same down a column: rows[k] is the row k away from the centre above (up[k]) and below
// (down[k]).
__attribute__((target_clones("avx2", "default"))) void verticalPass(const std::uint8_t* const* up,
    const std::uint8_t* const* down, int bytes, const std::uint16_t* weights, int taps, std::uint16_t* acc,
    std::uint8_t* out)
{
    const std::uint16_t centre = weights[0];
    // up[0] and down[0] are the same row; it is added once here, and the loop over the taps starts
    // at 1.
    const std::uint8_t* middle = up[0];
    for (int i = 0; i < bytes; ++i)
        acc[i] = std::uint16_t(centre * middle[i]);
    for (int k = 1; k < taps; ++k) {
        const std::uint16_t w = weights[k];
        const std::uint8_t* a = up[k];
        const std::uint8_t* b = down[k];
        for (int i = 0; i < bytes; ++i)
            acc[i] = std::uint16_t(acc[i] + w * std::uint16_t(a[i] + b[i]));
    }
    for (int i = 0; i < bytes; ++i)
        out[i] = std::uint8_t((acc[i] + 128) >> 8);
}

struct ColumnSpan {
    int begin = 0;
    int end = 0; // exclusive
};

// Working memory of the blur, kept between calls so that a frame allocates nothing.
struct Scratch {
    std::vector<std::uint8_t> padded;
    std::vector<std::uint8_t> rows;
    std::vector<std::uint8_t> zero;
    std::vector<std::uint16_t> acc;
    std::vector<std::uint8_t> result;
    std::vector<const std::uint8_t*> up;
    std::vector<const std::uint8_t*> down;
    // The edge fade's mask, kernel and blurred spans, remade only when their inputs change.
    int fadeImageWidth = -1;
    double fadeLength = 0;
    std::vector<std::uint8_t> fadeColumns;
    double fadeSigma = 0;
    std::vector<std::uint16_t> fadeKernel;
    std::array<std::vector<std::uint8_t>, 2> fadeBlurred;
};

// One set per thread, so blurs on different threads do not disturb each other. Within a thread the
// set is shared, so a write callback of blurSpan must not start another blur.
Scratch& scratch()
{
    thread_local Scratch memory;
    return memory;
}

// Buffers only grow and may be longer than the current span needs, with old bytes at the end.
// Sizes must come from the span, not from buffer.size().
template <typename T> void ensure(std::vector<T>& buffer, size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
}

// Blurs the columns of one span over all rows in [rowBegin, rowEnd), reading `source`.
// Calls write(y, bytes) for every row with the blurred bytes of the span.
template <typename Write>
void blurSpan(const QImage& source, const std::vector<std::uint16_t>& weights, ColumnSpan span, int rowBegin,
    int rowEnd, Write write)
{
    Scratch& memory = scratch();
    const int width = source.width();
    const int height = source.height();
    const int taps = int(weights.size());
    const int radius = taps - 1;
    const int spanBytes = (span.end - span.begin) * 4;
    // Output row y reads the rows from y − radius to y + radius. For rows [10, 20) and radius 3
    // the horizontal pass therefore covers [7, 23), cut off at the image's edges.
    const int rowsBegin = std::max(0, rowBegin - radius);
    const int rowsEnd = std::min(height, rowEnd + radius);

    // Horizontal pass for every row the vertical pass reads.
    const size_t paddedBytes = size_t(span.end - span.begin + 2 * radius) * 4;
    ensure(memory.padded, paddedBytes);
    ensure(memory.rows, size_t(rowsEnd - rowsBegin) * size_t(spanBytes));
    ensure(memory.acc, size_t(spanBytes));
    ensure(memory.result, size_t(spanBytes));
    memory.zero.assign(size_t(spanBytes), 0);
    const int readBegin = std::max(0, span.begin - radius);
    const int readEnd = std::min(width, span.end + radius);
    // The part of the left margin that lies outside the image: a span starting at column 0 with
    // radius 3 has 3 pixels, so 12 zero bytes, before the copied ones.
    const size_t leading = size_t(readBegin - (span.begin - radius)) * 4;
    const size_t copied = size_t(readEnd - readBegin) * 4;
    // The buffer still holds the last call's bytes, and the copy below fills only the middle.
    // Clearing once is enough, because each row is copied to the same place.
    std::fill(memory.padded.begin(), memory.padded.begin() + std::ptrdiff_t(paddedBytes), 0);
    for (int y = rowsBegin; y < rowsEnd; ++y) {
        std::memcpy(memory.padded.data() + leading, source.constScanLine(y) + size_t(readBegin) * 4, copied);
        // Starting radius pixels into the padded row gives the pass its readable margin on both
        // sides.
        horizontalPass(memory.padded.data() + size_t(radius) * 4, spanBytes, weights.data(), taps, memory.acc.data(),
            memory.rows.data() + size_t(y - rowsBegin) * size_t(spanBytes));
    }

    // Vertical pass; rows outside the image are transparent and add nothing.
    memory.up.resize(size_t(taps));
    memory.down.resize(size_t(taps));
    auto row = [&](int y) -> const std::uint8_t* {
        // A row this far out lies outside the image, since rowsBegin and rowsEnd were cut only
        // there.
        if (y < rowsBegin || y >= rowsEnd)
            return memory.zero.data();
        return memory.rows.data() + size_t(y - rowsBegin) * size_t(spanBytes);
    };
    for (int y = rowBegin; y < rowEnd; ++y) {
        for (int k = 0; k < taps; ++k) {
            memory.up[size_t(k)] = row(y - k);
            memory.down[size_t(k)] = row(y + k);
        }
        verticalPass(memory.up.data(), memory.down.data(), spanBytes, weights.data(), taps, memory.acc.data(),
            memory.result.data());
        // The bytes are valid only during the call; the next row overwrites them, so the callback
        // must copy what it keeps.
        write(y, memory.result.data());
    }
}

// The per-column mask of the edge fade, 0…255.
std::vector<std::uint8_t> edgeColumns(int width, double fade)
{
    std::vector<std::uint8_t> columns(size_t(std::max(width, 0)), 0);
    // Leaves the mask at zero, and keeps the divisions below from a zero fade.
    if (fade <= 0)
        return columns;
    for (int x = 0; x < width; ++x) {
        // Measured at pixel centres. With width 100 and fade 10, column 0 gives 0.95 and so 242,
        // column 9 gives 0.05 and so 13, and columns 10 to 89 stay 0; the right edge mirrors this.
        // Where a long fade makes both ramps overlap, the larger value wins.
        const double centre = x + 0.5;
        const double left = 1.0 - std::clamp(centre / fade, 0.0, 1.0);
        const double right = std::clamp((centre - (width - fade)) / fade, 0.0, 1.0);
        columns[size_t(x)] = std::uint8_t(std::lround(std::max(left, right) * 255.0));
    }
    return columns;
}

// Testing one image for null is enough: a null image has size 0 × 0, which cannot equal the size
// of a valid one.
bool sameSize(const QImage& a, const QImage& b)
{
    return !a.isNull() && a.size() == b.size();
}

} // namespace

// Projects each pixel centre onto the line from p0 to p1 and mixes v0 and v1 by the fraction t
// along it; before p0 and beyond p1 the end values continue. From (0, 0) to (4, 0) with values 0
// and 1, columns 0 to 3 have t = 0.125, 0.375, 0.625 and 0.875, stored as 32, 96, 159 and 223.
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
            // Stays 0 when p0 and p1 coincide, which fills the mask with v0 instead of dividing by
            // zero.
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
    // Counts pixel bytes only, as scan lines may be padded. The comparison goes byte by byte, so
    // it is one per channel only in formats with 8-bit channels.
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
    // The overload below returns without writing for another format, so the conversion has to come
    // first. The new target starts uninitialised, which is fine because the region passed is the
    // whole image.
    QImage source = image.convertToFormat(kColour);
    QImage target(source.size(), kColour);
    if (target.isNull())
        return {};
    gaussianBlur(source, sigma, source.rect(), target);
    return target;
}

// Changes only the target pixels inside region, although image pixels around it still feed into
// the blur, so a part blurred alone matches the same part of a full blur.
void ImageOps::gaussianBlur(const QImage& image, double sigma, const QRect& region, QImage& target)
{
    if (!sameSize(image, target) || image.format() != kColour || target.format() != kColour)
        return;
    const QRect area = region.intersected(image.rect());
    if (area.isEmpty())
        return;
    // Also true for NaN. No kernel exists for such a sigma, so the region is copied sharp.
    if (!(sigma > 0)) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(target.scanLine(y) + size_t(area.left()) * 4, image.constScanLine(y) + size_t(area.left()) * 4,
                size_t(area.width()) * 4);
        return;
    }
    const std::vector<std::uint16_t> weights = kernel(sigma);
    // QRect's right and bottom are inclusive while the span and the row range are exclusive, hence
    // the + 1.
    blurSpan(image, weights, { area.left(), area.right() + 1 }, area.top(), area.bottom() + 1,
        [&](int y, const std::uint8_t* bytes) {
            std::memcpy(target.scanLine(y) + size_t(area.left()) * 4, bytes, size_t(area.width()) * 4);
        });
}

QImage ImageOps::blendWithMask(const QImage& input, const QImage& background, const QImage& mask)
{
    // The mask must already be in the 8-bit format; input and background may have other formats
    // and are converted below.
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
    // The fade depends on the column alone, so one computed row serves for the full height.
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(mask.scanLine(y), columns.data(), columns.size());
    return mask;
}

// Works in place in two steps, blur then fade, and touches only columns with a mask above zero.
// The middle of the image is neither blurred nor rewritten.
void ImageOps::fadeEdges(QImage& image, double fade, double sigma)
{
    if (image.isNull() || image.format() != kColour || fade <= 0)
        return;
    const int width = image.width();
    Scratch& memory = scratch();
    // The mask depends on width and fade alone, so repeated frames reuse it. The initial width of
    // -1 matches no image and forces the first computation.
    if (memory.fadeImageWidth != width || memory.fadeLength != fade) {
        memory.fadeColumns = edgeColumns(width, fade);
        memory.fadeImageWidth = width;
        memory.fadeLength = fade;
    }
    const std::vector<std::uint8_t>& columns = memory.fadeColumns;

    // The columns the mask touches: one span from each edge, merged when they meet.
    int leftEnd = 0;
    // With width 100 and fade 10 the scans stop at 10 and 90, giving the spans [0, 10) and [90,
    // 100). With fade 60 no column is zero, the first scan reaches 100 and a single span covers
    // the width, so no column is faded twice.
    while (leftEnd < width && columns[size_t(leftEnd)] > 0)
        ++leftEnd;
    int rightBegin = width;
    while (rightBegin > leftEnd && columns[size_t(rightBegin - 1)] > 0)
        --rightBegin;
    std::array<ColumnSpan, 2> spans;
    size_t spanCount = 0;
    if (rightBegin <= leftEnd)
        spans[spanCount++] = { 0, width };
    else {
        if (leftEnd > 0)
            spans[spanCount++] = { 0, leftEnd };
        if (rightBegin < width)
            spans[spanCount++] = { rightBegin, width };
    }

    // The stored sigma starts at 0 with an empty kernel, which is also the right state for a first
    // call with sigma 0.
    if (memory.fadeSigma != sigma) {
        memory.fadeKernel = sigma > 0 ? kernel(sigma) : std::vector<std::uint16_t> {};
        memory.fadeSigma = sigma;
    }
    const std::vector<std::uint16_t>& weights = memory.fadeKernel;
    // The blur reads the sharp image, so every span is blurred before any pixel is changed.
    for (size_t s = 0; s < spanCount; ++s) {
        const ColumnSpan span = spans[s];
        const size_t spanBytes = size_t(span.end - span.begin) * 4;
        std::vector<std::uint8_t>& rows = memory.fadeBlurred[s];
        ensure(rows, spanBytes * size_t(image.height()));
        // Without a kernel the sharp pixels stand in for the blurred ones, so the loop below stays
        // the same and only the fade to transparent shows.
        if (weights.empty()) {
            for (int y = 0; y < image.height(); ++y)
                std::memcpy(
                    rows.data() + spanBytes * size_t(y), image.constScanLine(y) + size_t(span.begin) * 4, spanBytes);
        } else {
            blurSpan(image, weights, span, 0, image.height(), [&](int y, const std::uint8_t* bytes) {
                std::memcpy(rows.data() + spanBytes * size_t(y), bytes, spanBytes);
            });
        }
    }
    for (size_t s = 0; s < spanCount; ++s) {
        const ColumnSpan span = spans[s];
        const size_t spanBytes = size_t(span.end - span.begin) * 4;
        // Plain pointers: the pixel writes could alias the kept buffers' own pointers otherwise.
        const std::uint8_t* const mask = columns.data() + span.begin;
        const std::uint8_t* const blurred = memory.fadeBlurred[s].data();
        for (int y = 0; y < image.height(); ++y) {
            uchar* line = image.scanLine(y) + size_t(span.begin) * 4;
            const std::uint8_t* soft = blurred + spanBytes * size_t(y);
            for (int x = 0; x < span.end - span.begin; ++x) {
                const std::uint8_t m = mask[x];
                for (int c = 0; c < 4; ++c) {
                    // The mask is applied twice: first towards the blurred pixel, then towards
                    // transparent. With mask 128, a sharp 200 and a blurred 100 give 150, and the
                    // fade leaves 75. Alpha goes through the same steps, which keeps the pixel
                    // premultiplied.
                    const std::uint8_t edged = mix(soft[4 * x + c], line[4 * x + c], m);
                    line[4 * x + c] = mix(0, edged, m);
                }
            }
        }
    }
}

} // namespace mirovane::platform
