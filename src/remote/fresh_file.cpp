/*
 * Replaces a file in one step by way of a temporary one. The constructor opens it, write fills it
 * and commit renames it; the destructor clears up after any other course.
 */
#include "remote/fresh_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace mirovane {

FreshFile::FreshFile(const QString& target, int mode)
    : m_target(QFile::encodeName(QFileInfo(target).absoluteFilePath()))
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 8 && m_fd < 0; ++attempt) {
        // Sharing the target's folder keeps the rename within one directory. A target "a.json"
        // gives ".a.json." and 16 hex digits.
        m_temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
            + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name clash is worth another random name.
        if (m_fd < 0 && errno != EEXIST)
            return;
    }
    m_created = m_fd >= 0;
}

FreshFile::~FreshFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // m_created is separate from m_fd because commit gives up the descriptor even when the rename
    // then fails.
    if (m_created && !m_committed)
        ::unlink(m_temporary.constData());
}

QString FreshFile::path() const
{
    return QFile::decodeName(m_temporary);
}

bool FreshFile::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool FreshFile::commit()
{
    // Cleared first so that the destructor does not close the descriptor again.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        return false;
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        return false;
    m_committed = true;
    return true;
}

} // namespace mirovane
