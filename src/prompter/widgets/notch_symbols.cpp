/*
 * Renders small named SVG shapes into images tinted with a given colour. The names map to SVG text
 * in a table built on first use; image() fetches the text through svg(), draws it at device
 * resolution and then swaps its colour while keeping its coverage. No rendered image is kept, so
 * each successful call parses and draws again.
 */
#include "prompter/widgets/notch_symbols.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace mirovane {

namespace {

// Shapes on a 24 × 24 grid, drawn white and tinted when rendered.
const QHash<QString, QByteArray>& sources()
{
    // Built once, on the first call, and only read afterwards. Just the alpha of these shapes
    // survives the tint, so a colour written here would be lost, while partial opacity would carry
    // through. The gear's hole stays open because its teeth end 5.8 units from the centre, outside
    // the hole's radius of 3.2.
    static const QHash<QString, QByteArray> svgs = {
        { QStringLiteral("arrow.counterclockwise"),
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#fff" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"><path d="M5.2 9.2A7.6 7.6 0 1 1 4.6 14"/><path d="M4.2 3.8v5.6h5.6"/></svg>)svg" },
        { QStringLiteral("gearshape.fill"),
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#fff"><g><rect x="10.3" y="1.2" width="3.4" height="5" rx="1"/><rect x="10.3" y="17.8" width="3.4" height="5" rx="1"/><rect x="1.2" y="10.3" width="5" height="3.4" rx="1"/><rect x="17.8" y="10.3" width="5" height="3.4" rx="1"/><rect x="10.3" y="1.2" width="3.4" height="5" rx="1" transform="rotate(45 12 12)"/><rect x="10.3" y="17.8" width="3.4" height="5" rx="1" transform="rotate(45 12 12)"/><rect x="1.2" y="10.3" width="5" height="3.4" rx="1" transform="rotate(45 12 12)"/><rect x="17.8" y="10.3" width="5" height="3.4" rx="1" transform="rotate(45 12 12)"/></g><path fill-rule="evenodd" d="M12 4.6a7.4 7.4 0 1 0 0 14.8a7.4 7.4 0 1 0 0-14.8zM12 8.8a3.2 3.2 0 1 1 0 6.4a3.2 3.2 0 1 1 0-6.4z"/></svg>)svg" },
        { QStringLiteral("pin"),
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#fff" stroke-width="2" stroke-linejoin="round" stroke-linecap="round"><path d="M8 2.5h8M9.5 2.5v6.2L6.5 13h11l-3-4.3V2.5M12 13v8.5"/></svg>)svg" },
        { QStringLiteral("pin.fill"),
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#fff" stroke="#fff" stroke-width="2" stroke-linejoin="round" stroke-linecap="round"><path d="M8 2.5h8M9.5 2.5v6.2L6.5 13h11l-3-4.3V2.5z"/><path fill="none" d="M12 13v8.5"/></svg>)svg" },
        { QStringLiteral("backward.end.fill"),
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#fff"><rect x="3.5" y="4" width="3" height="16" rx="1"/><path d="M20.5 4.8v14.4a0.8 0.8 0 0 1-1.2 0.7L8.4 12.7a0.8 0.8 0 0 1 0-1.4l10.9-7.2a0.8 0.8 0 0 1 1.2 0.7z"/></svg>)svg" },
        { QStringLiteral("forward.end.fill"),
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#fff"><rect x="17.5" y="4" width="3" height="16" rx="1"/><path d="M3.5 4.8v14.4a0.8 0.8 0 0 0 1.2 0.7l10.9-7.2a0.8 0.8 0 0 0 0-1.4L4.7 4.1a0.8 0.8 0 0 0-1.2 0.7z"/></svg>)svg" },
        { QStringLiteral("play.fill"),
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#fff"><path d="M6 3.6v16.8a1 1 0 0 0 1.5 0.9l13.6-8.4a1 1 0 0 0 0-1.8L7.5 2.7A1 1 0 0 0 6 3.6z"/></svg>)svg" },
        { QStringLiteral("pause.fill"),
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#fff"><rect x="5" y="3" width="5" height="18" rx="1.2"/><rect x="14" y="3" width="5" height="18" rx="1.2"/></svg>)svg" },
        { QStringLiteral("xmark"),
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#fff" stroke-width="2.6" stroke-linecap="round"><path d="M5 5l14 14M19 5L5 19"/></svg>)svg" },
    };
    return svgs;
}

} // namespace

QByteArray NotchSymbols::svg(const QString& name)
{
    // A name that is not in the table gives an empty array, which image() turns into a null image.
    return sources().value(name);
}

QImage NotchSymbols::image(const QString& name, double points, const QColor& colour, double devicePixelRatio)
{
    const QByteArray source = svg(name);
    if (source.isEmpty() || points <= 0)
        return {};
    QSvgRenderer renderer(source);
    // Rounded up to whole pixels and at least one: 13 points at ratio 1.5 are 19.5, so 20 pixels,
    // which makes the image slightly larger than asked, about 13.3 points.
    const int pixels = std::max(1, int(std::ceil(points * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and any leftover alpha would show up tinted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // SourceIn multiplies the colour by the alpha already drawn: an edge pixel half covered by the
    // shape ends up with the colour at half strength, and empty pixels stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();
    // Set only after drawing, since a painter scales its coordinates by the image's ratio; at
    // ratio 2 the pixel-sized rectangle above would reach twice as far as the image.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace mirovane
