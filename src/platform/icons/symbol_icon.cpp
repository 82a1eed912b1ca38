/*
 * Turns bundled SVG files into icons and tinted pixmaps. The painting overload asks a process-wide
 * cache for the parsed renderer, then for a finished pixmap, and draws one only when that
 * combination is new. hasSymbol goes through the same renderers, so it too logs a missing name,
 * while the plain icon overload bypasses the cache. The cache takes no lock, so its callers must
 * keep to one thread.
 */
#include "platform/icons/symbol_icon.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace mirovane::platform {

namespace {

Q_LOGGING_CATEGORY(lcSymbols, "mirovane.symbols")

QString resourcePath(const QString& name)
{
    return QStringLiteral(":/mirovane/icons/%1.svg").arg(name);
}

// The ratio is part of the key because the pixmap carries it: 16 points at 2.0 and 32 points at
// 1.0 both need 32 pixels but are laid out at different sizes.
struct PixmapKey {
    QString name;
    int pixels;
    QRgb colour;
    double ratio;
    bool operator==(const PixmapKey&) const = default;
};

size_t qHash(const PixmapKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.pixels, key.colour, key.ratio);
}

// Painting asks for the same few pixmaps many times a second; the renderers and the pixmaps
// stay for the life of the process (a few dozen names and sizes).
struct SymbolCache {
    QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    QHash<PixmapKey, QPixmap> pixmaps;
    QSet<QString> reported;

    QSvgRenderer* renderer(const QString& name)
    {
        // A stored null is an answer too: a missing or invalid file is tried once, and later calls
        // get null from here.
        const auto found = renderers.constFind(name);
        if (found != renderers.constEnd())
            return found->get();
        std::shared_ptr<QSvgRenderer> made;
        if (QFile::exists(resourcePath(name))) {
            made = std::make_shared<QSvgRenderer>(resourcePath(name));
            if (!made->isValid())
                made.reset();
        }
        renderers.insert(name, made);
        if (!made && !reported.contains(name)) {
            reported.insert(name);
            qCWarning(lcSymbols) << "no bundled symbol named" << name;
        }
        return made.get();
    }
};

SymbolCache& cache()
{
    static SymbolCache instance;
    return instance;
}

} // namespace

QIcon symbolIcon(const QString& name)
{
    const QString path = resourcePath(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

bool hasSymbol(const QString& name)
{
    return cache().renderer(name) != nullptr;
}

QPixmap symbolIcon(const QString& name, double points, const QColor& colour, double devicePixelRatio)
{
    // The negated comparisons also refuse NaN, which a plain "points <= 0" would let through.
    if (!(points > 0) || !(devicePixelRatio > 0) || !std::isfinite(points * devicePixelRatio))
        return {};
    SymbolCache& symbols = cache();
    QSvgRenderer* renderer = symbols.renderer(name);
    if (!renderer)
        return {};
    // 16 points at ratio 1.5 give 24 pixels; a tiny size still gets one.
    const int pixels = std::clamp(int(std::lround(points * devicePixelRatio)), 1, 4096);
    const PixmapKey key { name, pixels, colour.rgba(), devicePixelRatio };
    const auto found = symbols.pixmaps.constFind(key);
    if (found != symbols.pixmaps.constEnd())
        return *found;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer->render(&painter, QRectF(0, 0, pixels, pixels));
    // The shapes are drawn white; only their coverage is kept, in the wanted colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();
    // Set after painting, since a painter scales its coordinates by the image's ratio and the
    // rectangles above are already in pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    const QPixmap pixmap = QPixmap::fromImage(std::move(image));
    symbols.pixmaps.insert(key, pixmap);
    return pixmap;
}

} // namespace mirovane::platform
