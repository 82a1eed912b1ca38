#pragma once

#include "model/ring_light_spec.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QTransform>
#include <vector>

namespace mirovane {

// Lights the ring on a premultiplied ARGB32 image whose untouched pixels are transparent: what
// was drawn inside the ring turns black, the rest of the ring white at the ring's brightness.
// That is what filling the ring black with source-in and then white with destination-over does,
// but one pass over the ring's own pixels, with the ring's coverage kept from the last frame.
class RingLightCompositor {
public:
    // `toDevice` maps canvas coordinates (where `bounds` lies) onto the image's pixels.
    void light(QImage& image, const RingLightSpec& spec, const QRectF& bounds, const QTransform& toDevice);

private:
    // Pixels the ring covers in full, and those on its edge that it covers in part.
    struct Run {
        int y = 0;
        int from = 0;
        int to = 0; // one past the last pixel
    };
    struct EdgePixel {
        int y = 0;
        int x = 0;
        uchar coverage = 0;
    };

    void cover(const QSize& size, const RingLightSpec& spec, const QRectF& bounds, const QTransform& toDevice);

    QImage coverage_; // Alpha8: how much of each pixel the ring covers
    std::vector<Run> runs_;
    std::vector<EdgePixel> edges_;
    RingLightSpec spec_;
    QRectF bounds_;
    QTransform toDevice_;
};

} // namespace mirovane
