#pragma once

#include "model/error.h"
#include "model/library.h"
#include "model/library_error.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace mirovane {

// library.json: its exact byte form and its atomic save.
struct LibraryFile {
    LibraryFile() = default;
    LibraryFile(QString path)
        : path(std::move(path))
    {
    }

    QString path;
    // Neither written nor read above this size; lower only in tests.
    qint64 sizeLimit = maximumSize;

    // The file's bytes: pretty-printed, members sorted, "/" escaped. Same library, same bytes.
    static QByteArray encode(const Library& library);
    // Throws Error for bytes that are not a readable library (version is not checked here).
    static Library decode(const QByteArray& bytes);

    // Larger files are refused before they are read: no library the program writes comes near it.
    static constexpr qint64 maximumSize = qint64(128) * 1024 * 1024;

    // Creates the folder, writes beside the file and renames over it once every byte is on disk.
    // Throws Error; on failure the previous file stays as it was. A library larger than the limit
    // is refused before anything is written, since no later start could read it back. A file that
    // is no longer the one this object last read or wrote is never replaced (LibraryError::changed):
    // another program, or a second copy of this one, wrote it, and its scripts would be lost.
    void save(const Library& library) const;

    // Reads and decodes the file. Throws Error; a file that does not exist yet has the code
    // LibraryError::notFound, so the caller can tell it from an unreadable one.
    Library load() const;

    // What the file on disk was when this object last read or wrote it (also that there was none).
    // Its bytes, not its inode or date: a file rewritten with the same bytes loses nothing when
    // replaced, and a rewrite within one tick of the file system's clock still counts as a change.
    struct DiskState {
        bool exists = false;
        qint64 size = 0;
        QByteArray hash; // BLAKE2b-256: as sure as SHA-256 and five times as fast here
        bool operator==(const DiskState&) const = default;
    };

private:
    // None until the first load or save: until then any file may be replaced.
    mutable std::optional<DiskState> m_known;
};

} // namespace mirovane
