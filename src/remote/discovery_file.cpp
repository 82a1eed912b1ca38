/*
 * Makes the target's folder if needed, fills a FreshFile beside the target and renames it into
 * place.
 */
#include "remote/discovery_file.h"

#include "remote/fresh_file.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace mirovane {

bool DiscoveryFile::write(
    const QString& path, const QByteArray& bytes, const std::function<void(const QString&)>& created)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return false;

    FreshFile file(path, 0600);
    if (!file.isOpen())
        return false;
    if (created)
        created(file.path());

    // The token must never be readable by others: the mode is checked, not assumed.
    struct stat status { };
    const int fd = file.descriptor();
    // The chain stops at the first failure, so no byte is written before mode and owner are
    // confirmed, and the sync comes before the rename.
    const bool ok = ::fchmod(fd, 0600) == 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
        && (status.st_mode & 07777) == 0600 && status.st_uid == ::geteuid() && file.write(bytes) && ::fsync(fd) == 0;
    return ok && file.commit();
}

} // namespace mirovane
