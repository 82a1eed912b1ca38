#pragma once

#include <QByteArray>
#include <QString>

namespace mirovane {

// A file made new beside a target, written, then renamed over the target: nothing is written
// through a link, a reader never sees half a file, and a failed step leaves the target alone.
class FreshFile {
public:
    // Creates a hidden, randomly named file in the target's folder (O_EXCL, O_NOFOLLOW) with
    // `mode`. Check isOpen(); errno tells why it is not.
    FreshFile(const QString& target, int mode);
    ~FreshFile(); // removes the fresh file unless it was renamed

    FreshFile(const FreshFile&) = delete;
    FreshFile& operator=(const FreshFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    QString path() const;

    // Writes every byte, retrying after signals.
    bool write(const QByteArray& bytes);
    // Closes the file and renames it over the target; false (errno set) when either fails.
    bool commit();

private:
    QByteArray m_target;
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_created = false;
    bool m_committed = false;
};

} // namespace mirovane
