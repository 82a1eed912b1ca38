#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mirovane::platform {

// The bundled SVG icon for a symbol name ("text.bubble"); an empty icon when none is bundled.
QIcon symbolIcon(const QString& name);

// The symbol drawn `points` × `points` in `colour` (its own alpha kept) at the device pixel
// ratio, for painting. Made once per name, size, colour and ratio and then kept. An unknown name
// gives a null pixmap and is logged once.
QPixmap symbolIcon(const QString& name, double points, const QColor& colour, double devicePixelRatio);

// True when a symbol of that name is bundled.
bool hasSymbol(const QString& name);

} // namespace mirovane::platform
