#include "platform/icons/symbol_icon.h"

#include <QFile>

namespace mirovane::platform {

QIcon symbolIcon(const QString& name)
{
    const QString path = QStringLiteral(":/mirovane/icons/%1.svg").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace mirovane::platform
