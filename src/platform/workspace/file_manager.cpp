/*
 * Asks the desktop's file manager over D-Bus to select a file and falls back to opening its folder
 * through QDesktopServices. The reply is handled by a watcher that lives until the call has
 * finished.
 */
#include "platform/workspace/file_manager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace mirovane::platform {

namespace {

void openFolderOf(const QString& path, const std::function<void()>& failed)
{
    // `failed` may be empty, so it is tested before the call.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath())) && failed)
        failed();
}

} // namespace

QString fileManagerItem(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

void showInFileManager(const QString& path, std::function<void()> failed)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a session bus the fallback runs right here, so `failed` can be called before
        // this function returns.
        openFolderOf(absolute, failed);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList { fileManagerItem(absolute) } << QString();
    // Asynchronous: a file manager that is slow to start must not stall the window that asked.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
    // The reply arrives after this function has returned, hence the captures by value. No answer
    // within 5000 ms counts as an error too.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [absolute, failed = std::move(failed)](QDBusPendingCallWatcher* done) {
            if (QDBusPendingReply<>(*done).isError())
                openFolderOf(absolute, failed);
            // Deferred, because the watcher is still emitting its signal.
            done->deleteLater();
        });
}

} // namespace mirovane::platform
