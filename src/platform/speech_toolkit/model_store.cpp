/*
 * Keeps neural model files on disk and fetches missing or wrong ones from the hub, admitting a
 * file only when its size and SHA-256 match the manifest. ensure() walks the manifest's files in
 * order, accepts what passes checkFile() and hands the rest to fetchFile(), which downloads
 * through exchange() into a .part file, hashes it and renames it into place. verify() makes the
 * same checks without the network. Passed files are remembered process-wide by path, size and
 * time. Requests block the calling thread in a nested event loop, and the progress and cancel
 * callbacks run on that thread.
 */
#include "platform/speech_toolkit/model_store.h"

#include "platform/speech_toolkit/model_checksums.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <mutex>
#include <utility>

namespace mirovane::platform {

namespace {

// How often a fetch cut off by the network is resumed before it gives up.
constexpr int attempts = 3;

// Files whose sum matched, by path, with the size and time they had then: a second prepare
// should not hash 650 MB again.
struct Checked {
    qint64 size = 0;
    QDateTime modified;
};

// Guards checkedFiles, which all stores of the process share. It is not held while hashing, so two
// threads may hash the same new file at once.
std::mutex checkedMutex;
QHash<QString, Checked> checkedFiles;

bool checkedBefore(const QFileInfo& info)
{
    const std::lock_guard lock(checkedMutex);
    const auto it = checkedFiles.constFind(info.absoluteFilePath());
    return it != checkedFiles.constEnd() && it->size == info.size() && it->modified == info.lastModified();
}

void rememberChecked(const QFileInfo& info)
{
    const std::lock_guard lock(checkedMutex);
    checkedFiles.insert(info.absoluteFilePath(), Checked { info.size(), info.lastModified() });
}

void forgetChecked(const QString& path)
{
    const std::lock_guard lock(checkedMutex);
    checkedFiles.remove(QFileInfo(path).absoluteFilePath());
}

Error notPinned(const ModelManifest& manifest)
{
    return toolkitError(QStringLiteral("Für das Modell „%1“ sind in dieser Ausgabe von Mirovane noch keine "
                                       "Prüfsummen hinterlegt; ungeprüfte Modelldateien werden nicht geladen.")
                            .arg(manifest.repository));
}

Error mismatch(const ModelManifest& manifest, const QString& path)
{
    return toolkitError(QStringLiteral("Die Modelldatei %1 von „%2“ stimmt nicht mit ihrer Prüfsumme überein und "
                                       "wird nicht geladen.")
                            .arg(path, manifest.repository));
}

Error cancelledFetch()
{
    return toolkitError(QStringLiteral("Das Laden des Modells wurde abgebrochen."));
}

Error hubAnswered(const ModelManifest& manifest, int status)
{
    QString reason;
    if (status == 401 || status == 403)
        reason = QStringLiteral(" (Zugriff verweigert)");
    else if (status == 404)
        reason = QStringLiteral(" (nicht gefunden)");
    return toolkitError(QStringLiteral("Das Modell „%1“ ließ sich nicht laden: Hugging Face antwortete mit HTTP %2%3.")
                            .arg(manifest.repository)
                            .arg(status)
                            .arg(reason));
}

Error unreachable(const ModelManifest& manifest, const QString& detail)
{
    return toolkitError(QStringLiteral("Das Modell „%1“ ließ sich nicht laden, die Verbindung zu Hugging Face "
                                       "brach ab: %2")
                            .arg(manifest.repository, detail));
}

// Size first: a wrong size needs no hashing.
Status checkFile(const ModelManifest& manifest, const ModelFile& file, const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != file.size)
        return mismatch(manifest, path);
    if (checkedBefore(info))
        return {};
    if (ModelChecksums::sha256(path) != file.sha256.toLower())
        return mismatch(manifest, path);
    rememberChecked(info);
    return {};
}

void useSystemProxies()
{
    static std::once_flag once;
    std::call_once(once, [] { QNetworkProxyFactory::setUseSystemConfiguration(true); });
}

// One GET on the calling thread, its body handed to sink as it arrives.
struct Exchange {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    bool cancelled = false;
    bool stopped = false; // the sink or the header check ended it
};

Exchange exchange(const QNetworkRequest& request, const ModelStore::Control& control,
    const std::function<bool(int status)>& headers, const std::function<bool(const QByteArray&)>& sink)
{
    useSystemProxies();
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(request);
    Exchange result;
    QEventLoop loop;
    bool headed = false;
    const auto statusOf = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    const auto head = [&] {
        if (result.cancelled)
            return;
        const int status = statusOf();
        // Zero means no response header yet, and a 3xx is only a hop to be followed. Both are
        // passed over so that headers() sees the final status, and headed limits it to one call.
        if (headed || status == 0 || (status >= 300 && status < 400))
            return;
        headed = true;
        result.status = status;
        if (!headers(status)) {
            result.stopped = true;
            loop.quit();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, head);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (result.stopped || result.cancelled)
            return;
        // The status must be judged before any byte reaches the sink: fetchFile() empties its part
        // file on a 200, and that has to come before the first write.
        head();
        if (result.stopped)
            return;
        if (!sink(reply->readAll())) {
            result.stopped = true;
            loop.quit();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    // Polling notices a cancel even while no data arrives. Without a cancelled callback the
    // exchange runs to its end.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (control.cancelled && control.cancelled()) {
            result.cancelled = true;
            loop.quit();
        }
    });
    poll.start(50);
    // A reply that has already finished does not emit finished again, and the loop would wait
    // without end.
    if (!reply->isFinished())
        loop.exec();
    // Aborted here, once, rather than from inside one of the reply's own signals.
    if (!reply->isFinished()) {
        // abort() emits finished and possibly other signals; cutting the connections first keeps
        // the lambdas from running again.
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
    }
    // A response without a body may end with no readyRead, so its status is picked up here.
    if (!result.stopped && !result.cancelled)
        head();
    if (!result.stopped && !result.cancelled && reply->bytesAvailable() > 0)
        result.stopped = !sink(reply->readAll());
    // After a stop or a cancel the error would only be that of our own abort(). Such an exchange
    // keeps NoError, and callers go by the status or the cancelled flag.
    if (!result.stopped && !result.cancelled) {
        result.error = reply->error();
        result.errorText = reply->errorString();
    }
    delete reply;
    return result;
}

QNetworkRequest requestFor(const ModelStore::Hub& hub, const ModelManifest& manifest, const QString& file)
{
    QNetworkRequest request(
        QUrl(hub.endpoint + QLatin1Char('/') + manifest.repository + QStringLiteral("/resolve/main/") + file));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mirovane"));
    if (!hub.token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + hub.token);
    return request;
}

} // namespace

ModelStore::Hub ModelStore::hubFromEnvironment()
{
    QString endpoint = qEnvironmentVariable("HF_ENDPOINT");
    if (endpoint.isEmpty())
        endpoint = QStringLiteral("https://huggingface.co");
    // requestFor() adds the slash itself, so a trailing one here would double it.
    while (endpoint.endsWith(QLatin1Char('/')))
        endpoint.chop(1);
    return { endpoint, qgetenv("HF_TOKEN") };
}

QString ModelStore::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Mirovane/Models");
}

ModelStore::ModelStore(QString root, Hub hub)
    : m_root(std::move(root))
    , m_hub(std::move(hub))
{
}

QString ModelStore::folder(const ModelManifest& manifest) const
{
    return QDir(m_root).filePath(manifest.repository);
}

Status ModelStore::verify(const ModelManifest& manifest) const
{
    if (!manifest.pinned())
        return notPinned(manifest);
    const QDir dir(folder(manifest));
    for (const ModelFile& file : manifest.files) {
        if (Status failed = checkFile(manifest, file, dir.filePath(file.name)))
            return failed;
    }
    return {};
}

Outcome<QString> ModelStore::ensure(const ModelManifest& manifest, const Control& control) const
{
    if (!manifest.pinned()) {
        // Ask all the same, so that the answer of the hub shows; nothing unchecked is kept.
        if (control.download) {
            // A filled answer is the hub's refusal, a lost connection or a cancel, and is passed
            // on. Otherwise the missing sums are the reason given; both ways end in failure.
            if (Status answer = askHub(manifest, control))
                return *answer;
        }
        return notPinned(manifest);
    }
    const QDir dir(folder(manifest));
    qint64 done = 0;
    for (const ModelFile& file : manifest.files) {
        const QString path = dir.filePath(file.name);
        if (QFileInfo::exists(path)) {
            // An empty Status is a match, and the file's size still counts as done. With files of
            // 100 and 40 bytes and the first in place, fetching the second reports 100 plus its
            // own bytes, out of 140.
            if (!checkFile(manifest, file, path)) {
                done += file.size;
                continue;
            }
            if (!control.download)
                return mismatch(manifest, path);
        } else if (!control.download) {
            return toolkitError(QStringLiteral("Das Modell „%1“ liegt nicht vollständig im Ordner %2.")
                                    .arg(manifest.repository, dir.path()));
        }
        if (Status failed = fetchFile(manifest, file, done, control))
            return *failed;
        done += file.size;
    }
    if (control.progress)
        control.progress(done, manifest.totalBytes());
    return dir.path();
}

Status ModelStore::fetchFile(
    const ModelManifest& manifest, const ModelFile& file, qint64 doneBefore, const Control& control) const
{
    const QDir dir(folder(manifest));
    const QString target = dir.filePath(file.name);
    // The part file outlives a cancel or a lost connection, so a later call can resume it.
    const QString part = target + QStringLiteral(".part");
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return toolkitError(QStringLiteral("Der Modellordner %1 ließ sich nicht anlegen.").arg(dir.path()));
    // A wrong file in place must not load in the meantime.
    if (QFileInfo::exists(target)) {
        forgetChecked(target);
        QFile::remove(target);
    }
    const qint64 total = manifest.totalBytes();
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // A missing part file has size 0, and the fetch starts at the beginning. A part longer
        // than the pinned size cannot be the start of the right file and is dropped.
        qint64 have = QFileInfo(part).size();
        if (have > file.size) {
            QFile::remove(part);
            have = 0;
        }
        // A part of full length needs no request and goes straight to the hash.
        if (have < file.size) {
            QFile out(part);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
                return toolkitError(
                    QStringLiteral("Die Modelldatei %1 ließ sich nicht schreiben: %2").arg(part, out.errorString()));
            QNetworkRequest request = requestFor(m_hub, manifest, file.name);
            // With 400 of 1000 bytes on disk this asks for bytes=400-, and a 206 then appends the
            // remaining 600.
            if (have > 0)
                request.setRawHeader("Range", "bytes=" + QByteArray::number(have) + '-');
            QString writeError;
            qint64 reported = -1;
            const Exchange answer = exchange(
                request, control,
                [&](int status) {
                    if (status == 200 && have > 0) {
                        // The server sends the whole file again.
                        out.resize(0);
                        // The count must fall with the file, or the new bytes would be added to
                        // the old ones and run past the pinned size.
                        have = 0;
                    }
                    return status == 200 || status == 206;
                },
                [&](const QByteArray& bytes) {
                    if (out.write(bytes) != bytes.size()) {
                        writeError = out.errorString();
                        return false;
                    }
                    have += bytes.size();
                    // Ends a body longer than pinned. The surplus is already written, so the size
                    // test before the rename fails and the part is removed.
                    if (have > file.size)
                        return false;
                    // Every megabyte is plenty for a status line.
                    if (control.progress && (reported < 0 || have - reported >= 1'000'000 || have == file.size)) {
                        reported = have;
                        control.progress(doneBefore + have, total);
                    }
                    return true;
                });
            // Closing flushes buffered bytes, which the size tests below must see on disk.
            out.close();
            if (answer.cancelled)
                return cancelledFetch();
            if (!writeError.isEmpty())
                return toolkitError(
                    QStringLiteral("Die Modelldatei %1 ließ sich nicht schreiben: %2").arg(part, writeError));
            // 416 says that the requested range cannot be served, so the part is dropped and the
            // next attempt starts from 0.
            if (answer.status == 416) {
                QFile::remove(part);
                continue;
            }
            if (answer.status >= 300) {
                // Opening the file created it even when no byte came. An empty one is removed, a
                // partial one stays for resuming.
                if (QFileInfo(part).size() == 0)
                    QFile::remove(part);
                return hubAnswered(manifest, answer.status);
            }
            // A connection may also end early without an error: either way the rest is asked for.
            if (QFileInfo(part).size() < file.size) {
                // Attempts 0 and 1 go round again and resume from what has arrived; attempt 2, the
                // last, reports the failure.
                if (attempt + 1 < attempts)
                    continue;
                return unreachable(manifest,
                    answer.error != QNetworkReply::NoError ? answer.errorText
                                                           : QStringLiteral("die Datei kam nicht vollständig an"));
            }
        }
        // The hash covers the whole part, including bytes from earlier attempts. A mismatch is not
        // retried; the part is deleted so that the next call starts afresh.
        if (QFileInfo(part).size() != file.size || ModelChecksums::sha256(part) != file.sha256.toLower()) {
            QFile::remove(part);
            return mismatch(manifest, target);
        }
        // QFile::rename() does not overwrite, so the old target had to be removed above. The final
        // name appears only after size and sum have matched.
        if (!QFile::rename(part, target))
            return toolkitError(QStringLiteral("Die Modelldatei %1 ließ sich nicht an ihren Platz legen.").arg(target));
        rememberChecked(QFileInfo(target));
        return {};
    }
    // Reached only when the last attempt ended with 416, since the other outcomes of that attempt
    // return above.
    return unreachable(manifest, QStringLiteral("zu viele Abbrüche"));
}

Status ModelStore::askHub(const ModelManifest& manifest, const Control& control) const
{
    if (manifest.files.empty())
        return {};
    QNetworkRequest request = requestFor(m_hub, manifest, manifest.files.front().name);
    request.setRawHeader("Range", "bytes=0-0");
    // The header callback refuses any status, so the exchange ends as soon as one is known and no
    // body is kept.
    const Exchange answer = exchange(
        request, control, [](int) { return false; }, [](const QByteArray&) { return false; });
    if (answer.cancelled)
        return cancelledFetch();
    if (answer.status >= 300)
        return hubAnswered(manifest, answer.status);
    if (answer.status == 0 && answer.error != QNetworkReply::NoError)
        return unreachable(manifest, answer.errorText);
    // The hub would serve the file, but ensure() still refuses the manifest as unpinned.
    return {};
}

} // namespace mirovane::platform
