#pragma once

#include "model/error.h"
#include "model/library.h"
#include "model/library_error.h"

#include <QByteArray>
#include <QString>

namespace mirovane {

// library.json: its exact byte form and its atomic save.
struct LibraryFile {
    QString path;
    // Neither written nor read above this size; lower only in tests.
    qint64 sizeLimit = maximumSize;

    // The file's bytes: pretty-printed, members sorted, "/" escaped. Same library, same bytes.
    static QByteArray encode(const Library& library);
    // Throws Error for bytes that are not a readable library (version is not checked here).
    static Library decode(const QByteArray& bytes);

    // Creates the folder, writes beside the file and renames over it. Throws Error; on failure the
    // previous file stays as it was. A library larger than the limit is refused before anything is
    // written, since no later start could read it back.
    void save(const Library& library) const;

    // Reads and decodes the file. Throws Error; a file that does not exist yet has the code
    // LibraryError::notFound, so the caller can tell it from an unreadable one.
    Library load() const;

    // Larger files are refused before they are read: no library the program writes comes near it.
    static constexpr qint64 maximumSize = qint64(128) * 1024 * 1024;
};

} // namespace mirovane
