#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace mirovane::platform {

// The few image filters the notch bar needs, on QImage in device pixels. Colour images are
// Format_ARGB32_Premultiplied; masks are Format_Grayscale8, where 255 picks the input image and
// 0 the background. Pixels outside an image count as fully transparent, as they do for the
// filters these stand in for. Every function returns a null image when its inputs do not fit.
struct ImageOps {
    // A mask of `size` whose value is v0 (0…1) at p0 and v1 at p1, linear along the direction
    // from p0 to p1 and constant beyond both points; sampled at pixel centres.
    static QImage linearGradient(QSize size, QPointF p0, QPointF p1, double v0, double v1);

    // The larger of the two values in every channel; both images of one size and format.
    static QImage maximum(const QImage& a, const QImage& b);

    // A separable Gaussian blur with standard deviation `sigma` pixels, cut to the image's extent.
    static QImage gaussianBlur(const QImage& image, double sigma);

    // The same blur, written into `target` (same size, premultiplied) only inside `region`; the
    // other pixels of `target` are left as they are. The work is proportional to the region.
    static void gaussianBlur(const QImage& image, double sigma, const QRect& region, QImage& target);

    // input × mask + background × (1 − mask), per pixel; all three of one size.
    static QImage blendWithMask(const QImage& input, const QImage& background, const QImage& mask);

    // The notch bar's edge effect in place: with m the horizontal mask that is 1 at both outer
    // edges and falls linearly to 0 `fade` pixels inwards, the image becomes
    // (blur × m + image × (1 − m)) × (1 − m), blur being gaussianBlur(image, sigma). Columns
    // where m is 0 are not touched, so the cost grows with the fade, not with the width.
    static void fadeEdges(QImage& image, double fade, double sigma);

    // The mask fadeEdges uses, as a full image, so that the fused path can be checked against
    // the single filters.
    static QImage edgeMask(QSize size, double fade);
};

} // namespace mirovane::platform
