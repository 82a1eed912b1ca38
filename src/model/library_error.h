#pragma once

#include "model/error.h"

#include <QString>

namespace mirovane {

// Errors of the library file and of the stored records: one domain, a code per kind of failure.
struct LibraryError {
    enum Code {
        notFound = 1, // there is no library file yet
        unreadable, // the file exists but could not be read
        tooLarge, // larger than any library the program would write
        notJson, // not JSON, truncated, invalid UTF-8 or nested too deeply
        invalidContent, // a member is missing, of the wrong type or of an invalid value
        folder, // the folder for the file could not be created
        write, // writing or replacing the file failed
        encode, // a value cannot be written as JSON (a number that is not finite)
        changed, // another program changed the file since this one last read or wrote it
    };

    static QString domain() { return QStringLiteral("Mirovane.Library"); }
    static Error make(Code code, const QString& message) { return Error { domain(), code, message }; }
};

} // namespace mirovane
