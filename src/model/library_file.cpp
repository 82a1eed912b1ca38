#include "model/library_file.h"

#include "model/json_parser.h"
#include "model/json_writer.h"
#include "model/library_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace mirovane {

QByteArray LibraryFile::encode(const Library& library)
{
    return JsonWriter::write(library.toJson());
}

Library LibraryFile::decode(const QByteArray& bytes)
{
    if (bytes.size() > maximumSize)
        throw LibraryError::make(LibraryError::tooLarge, QStringLiteral("Die Bibliotheksdatei ist zu groß."));
    const QJsonValue document = JsonParser::parse(bytes);
    if (!document.isObject()) {
        throw LibraryError::make(
            LibraryError::invalidContent, QStringLiteral("Die Bibliotheksdatei enthält kein JSON-Objekt."));
    }
    return Library::fromJson(document.toObject());
}

void LibraryFile::save(const Library& library) const
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) {
        throw LibraryError::make(
            LibraryError::folder, QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(folder));
    }
    const QByteArray bytes = encode(library);
    if (bytes.size() > sizeLimit) {
        throw LibraryError::make(LibraryError::tooLarge,
            QStringLiteral("Die Bibliothek wäre mit %1 MB größer als die %2 MB, die sich wieder laden lassen.")
                .arg(bytes.size() / (1024 * 1024))
                .arg(sizeLimit / (1024 * 1024)));
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw LibraryError::make(LibraryError::write,
            QStringLiteral("Die Bibliotheksdatei konnte nicht geschrieben werden: %1").arg(file.errorString()));
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw LibraryError::make(LibraryError::write,
            QStringLiteral("Die Bibliotheksdatei konnte nicht geschrieben werden: %1").arg(reason));
    }
    if (!file.commit()) {
        throw LibraryError::make(LibraryError::write,
            QStringLiteral("Die Bibliotheksdatei konnte nicht ersetzt werden: %1").arg(file.errorString()));
    }
}

Library LibraryFile::load() const
{
    const QFileInfo info(path);
    if (!info.exists())
        throw LibraryError::make(LibraryError::notFound, QStringLiteral("Die Bibliotheksdatei existiert nicht."));
    if (!info.isFile()) {
        throw LibraryError::make(
            LibraryError::unreadable, QStringLiteral("Die Bibliotheksdatei ist keine gewöhnliche Datei."));
    }
    if (info.size() > sizeLimit)
        throw LibraryError::make(LibraryError::tooLarge, QStringLiteral("Die Bibliotheksdatei ist zu groß."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw LibraryError::make(LibraryError::unreadable,
            QStringLiteral("Die Bibliotheksdatei konnte nicht gelesen werden: %1").arg(file.errorString()));
    }
    // One byte past the known size, so that a file that grew past the limit meanwhile is refused.
    const QByteArray bytes = file.read(std::min(file.size(), sizeLimit) + 1);
    if (file.error() != QFileDevice::NoError) {
        throw LibraryError::make(LibraryError::unreadable,
            QStringLiteral("Die Bibliotheksdatei konnte nicht gelesen werden: %1").arg(file.errorString()));
    }
    if (bytes.size() > sizeLimit)
        throw LibraryError::make(LibraryError::tooLarge, QStringLiteral("Die Bibliotheksdatei ist zu groß."));
    return decode(bytes);
}

} // namespace mirovane
