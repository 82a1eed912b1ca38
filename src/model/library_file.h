#pragma once

#include "model/library.h"

#include <QByteArray>
#include <QString>

namespace mirovane {

// library.json: its exact byte form and its atomic save.
struct LibraryFile {
    QString path;

    // The file's bytes: pretty-printed, members sorted, "/" escaped. Same library, same bytes.
    static QByteArray encode(const Library& library);
    // Throws Error for bytes that are not a readable library (version is not checked here).
    static Library decode(const QByteArray& bytes);

    // Creates the folder, writes beside the file and renames over it. Throws Error; on failure the
    // previous file stays as it was.
    void save(const Library& library) const;
};

}  // namespace mirovane
