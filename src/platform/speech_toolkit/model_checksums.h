#pragma once

#include "platform/speech_toolkit/toolkit_outcome.h"

#include <QByteArray>
#include <QString>

namespace mirovane::platform {

// Model files are loaded only once their SHA-256 matches a known one.
namespace ModelChecksums {

// The lower-case hex SHA-256 of a file, empty when it cannot be read.
QByteArray sha256(const QString& path);

Status verifyFile(const QString& path, const QByteArray& expectedHex);

// Every file of the folder and its subfolders (but the list itself) must be named in its
// "SHA256SUMS" (the lines of sha256sum: hex, two spaces or " *", relative path) and match.
Status verifyFolder(const QString& folder);

} // namespace ModelChecksums

} // namespace mirovane::platform
