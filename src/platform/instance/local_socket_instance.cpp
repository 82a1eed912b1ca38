#include "platform/instance/local_socket_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace mirovane::platform {

namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");
const QByteArray kShown = QByteArrayLiteral("shown\n");

QString userTag()
{
    return QStringLiteral("mirovane-%1").arg(::getuid());
}

// A folder only this user can enter, or empty when it cannot be had.
QString privateFolder(const QString& path)
{
    QDir().mkpath(path);
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

LocalSocketInstance::LocalSocketInstance(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(folder.isEmpty() ? runtimeFolder() : std::move(folder))
{
}

LocalSocketInstance::~LocalSocketInstance()
{
    // Closing removes the socket file, so the next start need not wait for a stale one.
    if (m_server)
        m_server->close();
}

QString LocalSocketInstance::runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime;
    return privateFolder(QDir::tempPath() + QLatin1Char('/') + userTag());
}

QString LocalSocketInstance::socketPath() const
{
    return m_folder + QLatin1Char('/') + userTag() + QStringLiteral(".socket");
}

SingleInstance::Claim LocalSocketInstance::claim()
{
    if (m_folder.isEmpty()) {
        std::fprintf(stderr, "Mirovane: no private runtime folder; a second start is not prevented.\n");
        return Claim::first;
    }
    // Two starts at the same moment: the lock lets one listen before the other looks.
    QLockFile lock(m_folder + QLatin1Char('/') + userTag() + QStringLiteral(".lock"));
    lock.tryLock(m_answerTimeout);

    const QString path = socketPath();
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(1000)) {
        probe.write(kShow);
        probe.waitForBytesWritten(1000);
        while (!probe.canReadLine() && probe.waitForReadyRead(m_answerTimeout)) { }
        return probe.canReadLine() && probe.readLine() == kShown ? Claim::handedOver : Claim::unanswered;
    }
    if (probe.error() == QLocalSocket::SocketTimeoutError)
        return Claim::unanswered;

    // Nobody listens: a socket file still there belongs to a killed instance.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        std::fprintf(stderr, "Mirovane: cannot listen on %s: %s\n", qPrintable(path),
            qPrintable(m_server->errorString()));
        return Claim::first;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection())
            serve(peer);
    });
    return Claim::first;
}

void LocalSocketInstance::serve(QLocalSocket* peer)
{
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    // A peer that says nothing useful is not kept waiting for.
    QTimer::singleShot(m_answerTimeout, peer, [peer] { peer->abort(); });
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() > kShow.size())
                peer->abort();
            return;
        }
        if (peer->readLine() != kShow) {
            peer->abort();
            return;
        }
        peer->write(kShown);
        peer->flush();
        peer->disconnectFromServer();
        if (m_onHandOver)
            m_onHandOver();
    });
}

} // namespace mirovane::platform
