/*
 * Encodes, loads and saves the library file and refuses to overwrite content it does not know.
 * load() and save() share m_known, the size and hash of the bytes last read or written; save()
 * compares the file on disk with it before replacing anything.
 */
#include "model/library_file.h"

#include "model/json_parser.h"
#include "model/json_writer.h"
#include "model/library_error.h"
#include "model/whole_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mirovane {

QByteArray LibraryFile::encode(const Library& library)
{
    return JsonWriter::write(library.toJson());
}

Library LibraryFile::decode(const QByteArray& bytes)
{
    // Checked before parsing, which would build the whole document in memory.
    if (bytes.size() > maximumSize)
        throw LibraryError::make(LibraryError::tooLarge, QStringLiteral("Die Bibliotheksdatei ist zu groß."));
    const QJsonValue document = JsonParser::parse(bytes);
    if (!document.isObject()) {
        throw LibraryError::make(
            LibraryError::invalidContent, QStringLiteral("Die Bibliotheksdatei enthält kein JSON-Objekt."));
    }
    return Library::fromJson(document.toObject());
}

namespace {

LibraryFile::DiskState stateOf(const QByteArray& bytes)
{
    // exists is true even for an empty file, so this never equals the default DiskState that
    // stands for no file.
    return { true, bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256) };
}

} // namespace

void LibraryFile::save(const Library& library) const
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) {
        throw LibraryError::make(
            LibraryError::folder, QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(folder));
    }
    // Encoding comes before the file is touched, so a number that cannot be written throws while
    // the old file is intact.
    const QByteArray bytes = encode(library);
    if (bytes.size() > sizeLimit) {
        throw LibraryError::make(LibraryError::tooLarge,
            QStringLiteral("Die Bibliothek wäre mit %1 MB größer als die %2 MB, die sich wieder laden lassen.")
                .arg(bytes.size() / (1024 * 1024))
                .arg(sizeLimit / (1024 * 1024)));
    }

    if (m_known) {
        const WholeFile::Read current = WholeFile::read(path, sizeLimit);
        // A file removed meanwhile holds nothing to lose.
        if (current.bytes || current.failure.kind != WholeFile::Failure::missing) {
            // A file that is there but cannot be read counts as changed, since nothing shows that
            // it is still the known one.
            if (!current.bytes || stateOf(*current.bytes) != *m_known) {
                throw LibraryError::make(LibraryError::changed,
                    QStringLiteral("Die Bibliotheksdatei wurde geändert, seit Mirovane sie zuletzt gelesen oder "
                                   "geschrieben hat, wohl von einem anderen Programm oder einem zweiten "
                                   "Mirovane-Fenster."));
            }
        }
    }

    if (const auto failure = WholeFile::replace(path, bytes)) {
        throw LibraryError::make(LibraryError::write,
            QStringLiteral("Die Bibliotheksdatei konnte nicht geschrieben werden: %1").arg(failure->reason));
    }
    // Set only after the replacement succeeded. After a failure the old state stays, and the next
    // save compares against that.
    m_known = stateOf(bytes);
}

Library LibraryFile::load() const
{
    const WholeFile::Read read = WholeFile::read(path, sizeLimit);
    if (!read.bytes) {
        switch (read.failure.kind) {
        case WholeFile::Failure::missing:
            // Remembers that there was no file: if one appears before the first save, it differs
            // from this state and is not overwritten. The other failures leave m_known alone.
            m_known = DiskState {};
            throw LibraryError::make(LibraryError::notFound, QStringLiteral("Die Bibliotheksdatei existiert nicht."));
        case WholeFile::Failure::notRegular:
            throw LibraryError::make(
                LibraryError::unreadable, QStringLiteral("Die Bibliotheksdatei ist keine gewöhnliche Datei."));
        case WholeFile::Failure::tooLarge:
            throw LibraryError::make(LibraryError::tooLarge, QStringLiteral("Die Bibliotheksdatei ist zu groß."));
        default:
            throw LibraryError::make(LibraryError::unreadable,
                QStringLiteral("Die Bibliotheksdatei konnte nicht gelesen werden: %1").arg(read.failure.reason));
        }
    }
    // Decoding comes first, so bytes that fail to decode are never recorded as the known state.
    Library library = decode(*read.bytes);
    m_known = stateOf(*read.bytes);
    return library;
}

} // namespace mirovane
