/*
 * Derives Mirovane's folders from Qt's standard locations and creates private working folders. The
 * path functions only put names together; the two wrappers for temporary and recording folders
 * choose a parent and leave the creating to makePrivateFolderIn(), which answers with an empty
 * string on failure.
 */
#include "platform/paths/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <cerrno>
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
    // Qt answers with an empty path when it cannot determine the location.
    return movies.isEmpty() ? QDir::homePath() + QStringLiteral("/Videos") : movies;
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Mirovane");
}

QString makePrivateTempFolder(const QString& prefix)
{
    return makePrivateFolderIn(QDir::tempPath(), prefix);
}

QString recordingsInProgressFolder()
{
    return storageFolder() + QStringLiteral("/Recordings-in-progress");
}

QString makePrivateRecordingFolder(const QString& prefix)
{
    return makePrivateFolderIn(recordingsInProgressFolder(), prefix);
}

QString makePrivateFolderIn(const QString& parent, const QString& prefix)
{
    const QByteArray encoded = QFile::encodeName(parent);
    if (!QFileInfo(parent).isDir()) {
        // mkpath() makes only the ancestors, so that the last level is created with 0700 from the
        // start. A failure here shows up in the loop below, where the child cannot be made either.
        QDir().mkpath(QFileInfo(parent).absolutePath());
        ::mkdir(encoded.constData(), 0700);
    }
    // mkdir with 0700 directly: a shared folder such as the temporary one is readable by every user.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = parent + QLatin1Char('/') + prefix + QLatin1Char('-')
            + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return path;
        // Only a name already taken is worth another UUID; a missing parent or a denied permission
        // would fail again.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace mirovane::platform::AppPaths
