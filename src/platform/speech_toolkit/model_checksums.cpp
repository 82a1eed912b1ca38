/*
 * Compares model files with known SHA-256 sums and refuses those that differ. An empty Status
 * means success and a filled one carries the message for the user, so callers branch on failure
 * with a plain if. The folder check reads its expected sums from SHA256SUMS, then walks the disk
 * and sends the files it finds there through the single-file check, stopping at the first failure.
 */
#include "platform/speech_toolkit/model_checksums.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>

namespace mirovane::platform::ModelChecksums {

namespace {

Error mismatch(const QString& path)
{
    return toolkitError(
        QStringLiteral("Die Modelldatei %1 stimmt nicht mit ihrer Prüfsumme überein und wird nicht geladen.")
            .arg(path));
}

} // namespace

QByteArray sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

Status verifyFile(const QString& path, const QByteArray& expectedHex)
{
    // An unreadable file gives an empty sum, which differs from a 64-digit one and so counts as a
    // mismatch.
    if (sha256(path) != expectedHex.toLower())
        return mismatch(path);
    return {};
}

Status verifyFolder(const QString& folder)
{
    const QDir dir(folder);
    const QString listPath = dir.filePath(QStringLiteral("SHA256SUMS"));
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly))
        return toolkitError(QStringLiteral("Im Modellordner %1 fehlt die Datei SHA256SUMS; das Modell wird nicht "
                                           "geladen.")
                                .arg(folder));
    QHash<QString, QByteArray> expected;
    while (!list.atEnd()) {
        const QByteArray line = list.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype space = line.indexOf(' ');
        if (space != 64)
            return toolkitError(QStringLiteral("Die Datei %1 ist keine Liste von SHA-256-Prüfsummen.").arg(listPath));
        QByteArray name = line.mid(space + 1);
        // One space is already cut off. Of 64 digits, two spaces and a.onnx, a space and a.onnx
        // are left here, and the second space goes now.
        if (name.startsWith(' ') || name.startsWith('*'))
            name = name.mid(1);
        // cleanPath turns ./a.onnx into a.onnx, the form relativeFilePath() yields below. A name
        // listed twice keeps its last sum and counts once.
        expected.insert(QDir::cleanPath(QString::fromUtf8(name)), line.left(64).toLower());
    }
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    int seen = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = dir.relativeFilePath(path);
        if (relative == QLatin1String("SHA256SUMS"))
            continue;
        const auto sum = expected.constFind(relative);
        if (sum == expected.constEnd())
            return toolkitError(
                QStringLiteral("Die Modelldatei %1 fehlt in SHA256SUMS und wird nicht geladen.").arg(path));
        if (Status failed = verifyFile(path, *sum))
            return failed;
        ++seen;
    }
    // Each file counted was found in the list, so a lower count means that a listed name has no
    // file on disk.
    if (seen != expected.size())
        return toolkitError(QStringLiteral("Im Modellordner %1 fehlen Dateien, die SHA256SUMS nennt.").arg(folder));
    return {};
}

} // namespace mirovane::platform::ModelChecksums
