#pragma once

#include <QIcon>
#include <QString>

namespace mirovane::platform {

// The bundled SVG icon for a symbol name ("text.bubble"); an empty icon when none is bundled.
QIcon symbolIcon(const QString& name);

} // namespace mirovane::platform
