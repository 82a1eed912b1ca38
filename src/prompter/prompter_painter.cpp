#include "prompter/prompter_painter.h"

#include "prompter/prompter_geometry.h"
#include "prompter/ring_light_compositor.h"
#include "prompter/ring_light_shape.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace mirovane::PrompterPainter {

namespace {

using LinePosition = PreparedPrompterText::LinePosition;

// The left or right end of a band of whole device pixels, rounded with `radius`.
QPainterPath bandCap(const QRect& band, int radius, bool left)
{
    const QRectF r(band);
    const double d = 2.0 * radius;
    QPainterPath path;
    if (left) {
        path.moveTo(r.left() + radius, r.top());
        path.arcTo(QRectF(r.left(), r.top(), d, d), 90, 90);
        path.lineTo(r.left(), r.bottom() - radius);
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 180, 90);
        path.lineTo(r.left() + radius, r.bottom());
    } else {
        path.moveTo(r.right() - radius, r.top());
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
        path.lineTo(r.right(), r.bottom() - radius);
        path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
        path.lineTo(r.right() - radius, r.bottom());
    }
    path.closeSubpath();
    return path;
}

// Fills a rounded band. A band reaching far beyond the visible area (the ticker's one line) is
// cut short first, which changes nothing on screen but keeps the rasteriser in range. The band
// is set on whole device pixels, as the glyphs are: its long straight middle is then a plain
// fill and only the rounded ends need the antialiasing rasteriser.
void fillBand(QPainter& painter, QRectF band, double radius, const QRectF& visible, const QColor& color)
{
    const QRectF limit = visible.adjusted(-radius - 2, -radius - 2, radius + 2, radius + 2);
    band = band.intersected(QRectF(limit.left(), band.top(), limit.width(), band.height()));
    if (band.isEmpty())
        return;
    const QTransform toDevice = painter.deviceTransform();
    const double scale = std::abs(toDevice.m11());
    if (toDevice.type() > QTransform::TxScale || std::abs(std::abs(toDevice.m22()) - scale) > 1e-9) {
        QPainterPath path;
        path.addRoundedRect(band, radius, radius);
        painter.fillPath(path, color);
        return;
    }
    const QRectF device = toDevice.mapRect(band);
    const int left = int(std::lround(device.left()));
    const int top = int(std::lround(device.top()));
    const QRect snapped(left, top, int(std::lround(device.right())) - left, int(std::lround(device.bottom())) - top);
    const int r = std::min({ int(std::lround(radius * scale)), snapped.width() / 2, snapped.height() / 2 });
    if (snapped.isEmpty())
        return;
    painter.save();
    // Drawn in device pixels: the world transform undoes all that lies between it and the
    // device, a widget's place in its window and the screen's pixel ratio included.
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    painter.fillRect(QRect(snapped.left() + r, snapped.top(), snapped.width() - 2 * r, snapped.height()), color);
    if (r > 0) {
        painter.fillPath(bandCap(snapped, r, true), color);
        painter.fillPath(bandCap(snapped, r, false), color);
    }
    painter.restore();
}

// The first line whose range holds `location`.
const LinePosition* lineContaining(const QList<LinePosition>& lines, qsizetype location)
{
    auto it = std::upper_bound(lines.begin(), lines.end(), location,
        [](qsizetype value, const LinePosition& line) { return value < line.range.location; });
    if (it == lines.begin())
        return nullptr;
    --it;
    return it->range.contains(location) ? &*it : nullptr;
}

// The line at the reading position: the last one whose top is at most offset + 1, else the first.
const LinePosition* lineAtOffset(const QList<LinePosition>& lines, double offset)
{
    if (lines.isEmpty())
        return nullptr;
    auto it = std::upper_bound(lines.begin(), lines.end(), offset + 1,
        [](double value, const LinePosition& line) { return value < line.rect.top(); });
    return it == lines.begin() ? &lines.first() : &*(it - 1);
}

void drawHighlights(QPainter& painter, const PrompterFrame& frame, QPointF origin, const QRectF& visible)
{
    const PrompterSettings& settings = *frame.settings;
    const PreparedPrompterText& text = *frame.text;
    const PrompterTextLayout* layout = text.textLayout();
    const QList<LinePosition>& lines = text.linePositions();
    const HighlightMode mode = settings.highlightMode;

    if (settings.speechTracking && (mode == HighlightMode::readProgress || mode == HighlightMode::both)
        && frame.speechRange && layout) {
        const qsizetype end = std::min(frame.speechRange->end(), text.length());
        const qsizetype start = std::min(frame.speechReadStart, end);
        const QColor color = highlightColor(settings, mode == HighlightMode::readProgress ? 1.0 : 0.4);
        const TextRange read { start, end - start };
        // Only lines in view can show a band; the read range may span the whole text.
        const double top = visible.top() - origin.y();
        auto first = std::lower_bound(lines.begin(), lines.end(), top,
            [](const LinePosition& line, double value) { return line.rect.bottom() < value; });
        for (auto it = first; it != lines.end() && it->rect.top() + origin.y() <= visible.bottom(); ++it) {
            if (read.length <= 0 || !it->range.intersects(read))
                continue;
            const qsizetype from = std::max(it->range.location, read.location);
            const qsizetype to = std::min(it->range.end(), read.end());
            const QRectF r = layout->bounds({ from, to - from });
            fillBand(painter,
                QRectF(r.left() + origin.x() - 5, it->rect.top() + origin.y(), r.width() + 10, it->rect.height()), 7,
                visible, color);
        }
    }

    if (mode == HighlightMode::currentLine || mode == HighlightMode::both) {
        const LinePosition* line = settings.speechTracking && frame.speechRange
            ? lineContaining(lines, frame.speechRange->location)
            : lineAtOffset(lines, frame.offset);
        if (line) {
            const double width = std::min(line->rect.width() + 20, text.cachedWidth() + 20);
            fillBand(painter,
                QRectF(line->rect.left() + origin.x() - 10, line->rect.top() + origin.y(), width, line->rect.height()),
                10, visible, highlightColor(settings, 1.0));
        }
    }

    if (mode == HighlightMode::currentWord && frame.speechRange && layout) {
        if (const LinePosition* line = lineContaining(lines, frame.speechRange->location)) {
            const QRectF r = layout->bounds(*frame.speechRange);
            fillBand(painter,
                QRectF(r.left() + origin.x() - 5, line->rect.top() + origin.y(), r.width() + 10, line->rect.height()),
                7, visible, highlightColor(settings, 1.0));
        }
    }
}

void drawMarker(QPainter& painter, const PrompterSettings& settings, const QRectF& viewport)
{
    QPointF corner;
    if (settings.layout.horizontal)
        corner = { viewport.left() + settings.readingPosition * viewport.width(),
            viewport.center().y() - settings.fontSize * 0.5 - 18 };
    else
        corner = { viewport.left() + 4, viewport.top() + settings.readingPosition * viewport.height() };
    QPainterPath triangle;
    triangle.moveTo(corner);
    triangle.lineTo(corner + QPointF(13, 8));
    triangle.lineTo(corner + QPointF(0, 16));
    triangle.closeSubpath();
    painter.fillPath(triangle, markerColor());
}

// Lights the ring straight on the pixels when the painter draws into an unshared premultiplied
// image with no more than a scale and shift; any other device takes the composition modes.
void lightRing(QPainter& painter, const RingLightSpec& spec, const QRectF& bounds)
{
    QPaintDevice* device = painter.device();
    const QTransform transform = painter.deviceTransform();
    if (device && device->devType() == QInternal::Image && transform.type() <= QTransform::TxScale
        && !painter.hasClipping()) {
        auto* image = static_cast<QImage*>(device);
        if (image->format() == QImage::Format_ARGB32_Premultiplied && image->isDetached()) {
            static RingLightCompositor compositor;
            compositor.light(*image, spec, bounds, transform);
            return;
        }
    }
    drawRing(painter, spec, bounds);
}

} // namespace

QColor highlightColor(const PrompterSettings& settings, double opacityFactor)
{
    auto unit = [](double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(settings.highlightRed)), float(unit(settings.highlightGreen)),
        float(unit(settings.highlightBlue)), float(unit(settings.highlightOpacity * opacityFactor)));
}

QColor markerColor()
{
    return QColor::fromRgbF(0.0f, 0.478f, 1.0f, 0.9f);
}

void paint(QPainter& painter, const PrompterFrame& frame)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (frame.textHidden) {
        if (frame.ringLight)
            lightRing(painter, *frame.ringLight, frame.bounds);
        return;
    }
    const PrompterSettings& settings = *frame.settings;
    const QRectF viewport = PrompterGeometry::viewport(frame.bounds, settings);

    painter.save();
    painter.setClipRect(viewport, Qt::IntersectClip);
    QTransform mirror;
    mirror.translate(settings.mirrorText ? frame.bounds.width() : 0, settings.flipText ? frame.bounds.height() : 0);
    mirror.scale(settings.mirrorText ? -1 : 1, settings.flipText ? -1 : 1);
    painter.setTransform(mirror, true);
    // The viewport as seen from inside the mirror.
    const QRectF visible = mirror.inverted().mapRect(viewport);

    if (frame.text) {
        const QPointF origin
            = PrompterGeometry::readingOrigin(viewport, settings, frame.text->cachedWidth(), frame.offset);
        drawHighlights(painter, frame, origin, visible);
        if (const PrompterTextLayout* layout = frame.text->textLayout())
            layout->draw(painter, origin, visible);
    }
    painter.restore();

    if (frame.ringLight)
        lightRing(painter, *frame.ringLight, frame.bounds);
    drawMarker(painter, settings, viewport);
}

QPainterPath ringPath(const RingLightSpec& spec, const QRectF& bounds)
{
    return RingLightShape { spec }.path(bounds);
}

void drawRing(QPainter& painter, const RingLightSpec& spec, const QRectF& bounds)
{
    const double brightness = std::isnan(spec.brightness) ? 0.0 : std::clamp(spec.brightness, 0.0, 1.0);
    const QPainterPath ring = ringPath(spec, bounds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Qt composes only where a fill covers, so filling the ring itself is the same as filling the
    // bounds clipped to it, without the cost of a clip path.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillPath(ring, Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    painter.fillPath(ring, QColor::fromRgbF(float(brightness), float(brightness), float(brightness), 1.0f));
    painter.restore();
}

} // namespace mirovane::PrompterPainter
