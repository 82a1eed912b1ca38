/*
 * Paints a ring of light into an image by working on pixels directly. The light method first has
 * cover rasterise the ring into a coverage mask and sort its pixels into fully covered runs and
 * partly covered edge pixels. It then recolours just those pixels from a table indexed by their
 * old alpha. The mask and both lists stay valid until size, spec, bounds or transform changes.
 */
#include "prompter/ring_light_compositor.h"

#include "prompter/prompter_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace mirovane {

void RingLightCompositor::cover(
    const QSize& size, const RingLightSpec& spec, const QRectF& bounds, const QTransform& toDevice)
{
    if (coverage_.size() == size && spec_ == spec && bounds_ == bounds && toDevice_ == toDevice)
        return;
    spec_ = spec;
    bounds_ = bounds;
    toDevice_ = toDevice;
    coverage_ = QImage(size, QImage::Format_Alpha8);
    // A new QImage holds uninitialised data, so it is zeroed before the ring is painted.
    coverage_.fill(0);
    {
        QPainter painter(&coverage_);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setTransform(toDevice);
        painter.fillPath(PrompterPainter::ringPath(spec, bounds), Qt::white);
    }
    runs_.clear();
    edges_.clear();
    for (int y = 0; y < size.height(); ++y) {
        const uchar* row = coverage_.constScanLine(y);
        for (int x = 0; x < size.width();) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            // A row of 0, 90, 255, 255, 40 yields an edge at 1, a run from 2 to 4 and an edge at
            // 4.
            if (row[x] < 255) {
                edges_.push_back({ y, x, row[x] });
                ++x;
                continue;
            }
            const int from = x;
            while (x < size.width() && row[x] == 255)
                ++x;
            runs_.push_back({ y, from, x });
        }
    }
}

void RingLightCompositor::light(
    QImage& image, const RingLightSpec& spec, const QRectF& bounds, const QTransform& toDevice)
{
    cover(image.size(), spec, bounds, toDevice);
    // NaN is caught first because clamp would let it through to lround.
    const double brightness = std::isnan(spec.brightness) ? 0.0 : std::clamp(spec.brightness, 0.0, 1.0);
    const unsigned light = unsigned(std::lround(brightness * 255));
    // The lit pixel for every alpha of what was drawn before.
    QRgb lit[256];
    for (unsigned alpha = 0; alpha < 256; ++alpha) {
        // At full brightness alpha 0 gives 255, alpha 128 gives 127 and alpha 255 gives 0; adding
        // 127 rounds to nearest.
        const int grey = int((light * (255 - alpha) + 127) / 255);
        lit[alpha] = qRgba(grey, grey, grey, 255);
    }
    for (const Run& run : runs_) {
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(run.y));
        for (int x = run.from; x < run.to; ++x)
            pixels[x] = lit[qAlpha(pixels[x])];
    }
    for (const EdgePixel& edge : edges_) {
        QRgb& pixel = reinterpret_cast<QRgb*>(image.scanLine(edge.y))[edge.x];
        const QRgb after = lit[qAlpha(pixel)];
        const unsigned c = edge.coverage;
        // Coverage 64 takes a transparent pixel a quarter of the way to white, to 64 in alpha and
        // colour alike, so it stays premultiplied.
        auto mix = [c](unsigned a, unsigned b) { return int((a * (255 - c) + b * c + 127) / 255); };
        pixel = qRgba(mix(qRed(pixel), qRed(after)), mix(qGreen(pixel), qGreen(after)), mix(qBlue(pixel), qBlue(after)),
            mix(qAlpha(pixel), 255));
    }
}

} // namespace mirovane
