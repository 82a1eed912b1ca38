#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace mirovane {

// Reading and replacing whole files so that no failure goes unseen: a FIFO or a device is never
// read, no read is larger than its limit, and a file is replaced only once every byte of its
// successor is on disk.
struct WholeFile {
    struct Failure {
        enum Kind {
            missing, // nothing at the path
            permission, // the user may not read or write it
            notRegular, // a folder, FIFO, socket or device
            tooLarge, // above the caller's limit
            io, // any other failure of the system, a full disk included
        };
        Kind kind = io;
        // The system's own description, for the user's message.
        QString reason;
    };

    struct Read {
        std::optional<QByteArray> bytes;
        Failure failure;
    };

    // Opens without blocking, takes regular files only and reads at most `limit` + 1 bytes, so
    // that a file that grew past the limit meanwhile is refused too.
    static Read read(const QString& path, qint64 limit);

    // Writes beside `path` (beside the file a link points to), checks that the disk holds every
    // byte and renames over it; on any failure the previous file stays as it was. `mode` none keeps the mode of the file replaced
    // (a new file gets the usual mode under the umask).
    static std::optional<Failure> replace(const QString& path, const QByteArray& bytes,
        std::optional<mode_t> mode = std::nullopt);

    // Tests put a failing device behind every write of `replace`; none restores the system's.
    using WriteCall = ssize_t (*)(int fd, const void* data, size_t size);
    static void setWriteCallForTesting(WriteCall call);
};

} // namespace mirovane
