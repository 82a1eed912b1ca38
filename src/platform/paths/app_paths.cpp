#include "platform/paths/app_paths.h"

#include <QDir>
#include <QStandardPaths>
#include <QUuid>
#include <sys/stat.h>

namespace mirovane::platform::AppPaths {

QString storageFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Mirovane");
}

QString legacyFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vantriel");
}

QString moviesFolder()
{
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return movies.isEmpty() ? QDir::homePath() + QStringLiteral("/Videos") : movies;
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Mirovane");
}

QString makePrivateTempFolder(const QString& prefix)
{
    // mkdir with 0700 directly: the shared temporary folder is readable by every user.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = QDir::tempPath() + QLatin1Char('/') + prefix + QLatin1Char('-')
            + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return path;
    }
    return {};
}

} // namespace mirovane::platform::AppPaths
