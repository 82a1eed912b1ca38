/*
 * Provides a folder whose writes can be made to fail for lack of space. make() either mounts a
 * small tmpfs there or replaces the write call of WholeFile, fill() uses up the space, and the
 * destructor undoes whichever was set up.
 */
#include "support/full_disk.h"

#include "model/whole_file.h"
#include "support/test_environment.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace mirovane::test {

namespace {

// Shared by all fake devices, since the replaced write call is a plain function with no object.
// Making another one clears it.
std::atomic<bool> s_full { false };

// Takes what fits, as a real device does: a short write first, then ENOSPC.
ssize_t fullDeviceWrite(int fd, const void* data, size_t size)
{
    if (s_full) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size);
}

} // namespace

std::unique_ptr<FullDisk> FullDisk::make(Kind kind)
{
    std::unique_ptr<FullDisk> disk(new FullDisk);
    disk->m_kind = kind;
    disk->m_folder = makeTempDir(QStringLiteral("disk"));
    if (kind == Kind::tmpfs) {
        if (::mount("tmpfs", QFile::encodeName(disk->m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=512k,mode=0700")
            != 0)
            return nullptr;
        // Set once the mount has succeeded, so the destructor that runs on the early return
        // unmounts nothing.
        disk->m_mounted = true;
    } else {
        s_full = false;
        WholeFile::setWriteCallForTesting(fullDeviceWrite);
    }
    return disk;
}

FullDisk::~FullDisk()
{
    // MNT_DETACH lets the unmount succeed even while files in the folder are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    if (m_kind == Kind::fakeDevice) {
        WholeFile::setWriteCallForTesting(nullptr);
        s_full = false;
    }
}

void FullDisk::fill()
{
    if (m_kind == Kind::fakeDevice) {
        s_full = true;
        return;
    }
    const QByteArray filler = QFile::encodeName(m_folder + QStringLiteral("/.filler"));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // The last partial page too.
    while (::write(fd, block.constData(), 1) > 0) {
    }
    ::close(fd);
}

} // namespace mirovane::test
