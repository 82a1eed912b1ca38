#include "model/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirovane {

namespace {

WholeFile::WriteCall s_write = ::write;

WholeFile::Failure failureFrom(int error)
{
    WholeFile::Failure failure;
    failure.reason = qt_error_string(error);
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        failure.kind = WholeFile::Failure::missing;
        break;
    case EACCES:
    case EPERM:
        failure.kind = WholeFile::Failure::permission;
        break;
    default:
        failure.kind = WholeFile::Failure::io;
    }
    return failure;
}

// Closes on every path out, so that no early return leaks the descriptor.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Returns the error of close itself: on some file systems that is where a write fails.
    int release()
    {
        const int result = ::close(fd);
        fd = -1;
        return result == 0 ? 0 : errno;
    }
};

} // namespace

void WholeFile::setWriteCallForTesting(WriteCall call)
{
    s_write = call ? call : ::write;
}

WholeFile::Read WholeFile::read(const QString& path, qint64 limit)
{
    Read result;
    Descriptor file { ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) };
    if (file.fd < 0) {
        result.failure = failureFrom(errno);
        return result;
    }
    struct stat status { };
    if (::fstat(file.fd, &status) != 0) {
        result.failure = failureFrom(errno);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.failure = { Failure::notRegular, qt_error_string(EINVAL) };
        return result;
    }
    if (status.st_size > limit) {
        result.failure = { Failure::tooLarge, qt_error_string(EFBIG) };
        return result;
    }

    QByteArray bytes;
    bytes.resize(qsizetype(std::min<qint64>(status.st_size, limit) + 1));
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // Grew since the fstat: read on, but never past one byte over the limit.
            if (bytes.size() > limit)
                break;
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, limit + 1)));
        }
        const ssize_t got = ::read(file.fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.failure = failureFrom(errno);
            return result;
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > limit) {
        result.failure = { Failure::tooLarge, qt_error_string(EFBIG) };
        return result;
    }
    bytes.truncate(filled);
    result.bytes = std::move(bytes);
    return result;
}

std::optional<WholeFile::Failure> WholeFile::replace(
    const QString& givenPath, const QByteArray& bytes, std::optional<mode_t> mode)
{
    // A link is kept and the file it points to replaced, as users who keep a file elsewhere expect.
    QString path = givenPath;
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo link(path);
        if (!link.isSymLink())
            break;
        path = link.symLinkTarget();
    }
    const QByteArray target = QFile::encodeName(path);
    std::optional<mode_t> kept;
    if (!mode) {
        struct stat existing { };
        if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
            kept = existing.st_mode & 07777;
    }

    // Hidden and short, so that no watcher of the folder takes it for a file of its own and a
    // long file name does not make it too long.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 16 && file.fd < 0; ++attempt) {
        temporary = folder + "/.mirovane-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
            + ".tmp";
        file.fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST)
            return failureFrom(errno);
    }
    if (file.fd < 0)
        return failureFrom(EEXIST);

    const auto fail = [&](int error) {
        const Failure failure = failureFrom(error);
        file.release();
        ::unlink(temporary.constData());
        return failure;
    };
    if (mode && ::fchmod(file.fd, *mode) != 0)
        return fail(errno);
    // Only a courtesy: file systems without modes (a FAT stick) refuse it, and the bytes matter more.
    if (kept)
        ::fchmod(file.fd, *kept);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = s_write(file.fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(errno);
        // A device that takes nothing and names no error is as full as one that says so.
        if (written == 0)
            return fail(ENOSPC);
        data += written;
        left -= written;
    }
    // A file system that cannot sync says so with EINVAL; every other failure here is a lost write.
    if (::fsync(file.fd) != 0 && errno != EINVAL && errno != ENOSYS)
        return fail(errno);
    // The size the file system holds, not the size we meant: a cut file is never put in place.
    struct stat written { };
    if (::fstat(file.fd, &written) != 0)
        return fail(errno);
    if (written.st_size != bytes.size())
        return fail(ENOSPC);
    if (const int error = file.release(); error != 0) {
        ::unlink(temporary.constData());
        return failureFrom(error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failureFrom(error);
    }
    // The new name is durable only once the folder is; a failure here leaves a whole file anyway.
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

} // namespace mirovane
