/*
 * Runs a TLS web-socket server inside the test and records what its client sends. An accepted
 * connection gets an encrypted socket whose decrypted bytes collect in one buffer; the HTTP
 * upgrade is taken off its front first, then whole frames as they become complete. Frames sent
 * back, whether replies or a test's own, share one writer and the current socket, so a client must
 * have connected before a test sends or closes. The certificates have to be made beforehand, and
 * the client has to trust their authority.
 */
#include "support/loopback_speech_service.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QtEndian>
#include <algorithm>

namespace mirovane::test {

std::optional<Certificates> makeCertificates(const QString& folder)
{
    const auto run = [&](const QStringList& arguments) {
        QProcess openssl;
        openssl.setWorkingDirectory(folder);
        openssl.start(QStringLiteral("openssl"), arguments);
        return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit
            && openssl.exitCode() == 0;
    };
    // The signing step reads this file for the address the certificate is valid for; clients
    // compare the IP they dialled with subjectAltName, not with the common name.
    QFile extensions(folder + QStringLiteral("/ext.cnf"));
    if (!extensions.open(QIODevice::WriteOnly))
        return std::nullopt;
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    extensions.close();
    // The order matters: the third command signs server.csr with the ca.pem and ca.key that the
    // first wrote, and a failure skips the rest.
    if (!run({ "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Mirovane Test CA" })
        || !run({ "req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
            "/CN=127.0.0.1" })
        || !run({ "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
            "server.pem", "-days", "2", "-extfile", "ext.cnf" }))
        return std::nullopt;
    const auto read = [&](const QString& name) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    Certificates c;
    c.authority = QSslCertificate(read(QStringLiteral("ca.pem")));
    c.server = QSslCertificate(read(QStringLiteral("server.pem")));
    c.key = QSslKey(read(QStringLiteral("server.key")), QSsl::Rsa);
    if (c.authority.isNull() || c.server.isNull() || c.key.isNull())
        return std::nullopt;
    return c;
}

LoopbackSpeechService::LoopbackSpeechService(const Certificates& certificates)
    : m_certificates(certificates)
{
    // With no port given the system picks a free one, so tests can run side by side; url() reads
    // it back.
    listen(QHostAddress::LocalHost);
}

QUrl LoopbackSpeechService::url() const
{
    return QUrl(QStringLiteral("wss://127.0.0.1:%1/v1/listen").arg(serverPort()));
}

int LoopbackSpeechService::count(int opcode) const
{
    return int(std::count_if(frames.begin(), frames.end(), [&](const Frame& f) { return f.opcode == opcode; }));
}

void LoopbackSpeechService::sendText(const QByteArray& text)
{
    // 0x81 is the final-fragment bit 0x80 plus opcode 1, text.
    write(0x81, text);
}

void LoopbackSpeechService::closeFromServer()
{
    QByteArray body(2, 0);
    // Close codes travel in network byte order: 1000 becomes the bytes 0x03 0xE8.
    qToBigEndian<quint16>(1000, body.data());
    write(0x88, body);
    m_socket->disconnectFromHost();
}

void LoopbackSpeechService::incomingConnection(qintptr descriptor)
{
    ++connections;
    m_socket = new QSslSocket(this);
    m_socket->setSocketDescriptor(descriptor);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setLocalCertificate(m_certificates.server);
    m_socket->setPrivateKey(m_certificates.key);
    // The client is not asked for a certificate; it still verifies the server's.
    m_socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    QObject::connect(m_socket, &QSslSocket::readyRead, this, [this] { readMore(); });
    QObject::connect(m_socket, &QSslSocket::disconnected, this, [this] { disconnected = true; });
    m_socket->startServerEncryption();
}

void LoopbackSpeechService::write(int firstByte, const QByteArray& payload)
{
    QByteArray frame;
    frame.append(char(firstByte));
    // Lengths below 126 fit the second byte; otherwise 126 announces a 16-bit length, so 200 bytes
    // give 126, 0x00, 0xC8. The mask bit stays clear because a server must not mask its frames.
    if (payload.size() < 126) {
        frame.append(char(payload.size()));
    } else {
        frame.append(char(126));
        char length[2];
        qToBigEndian<quint16>(quint16(payload.size()), length);
        frame.append(length, 2);
    }
    frame.append(payload);
    m_socket->write(frame);
}

void LoopbackSpeechService::readMore()
{
    m_buffer += m_socket->readAll();
    if (!handshaken) {
        // The request may arrive in pieces; until the blank line is there, the bytes stay buffered
        // for the next call.
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        // Only the header is removed, since frames may already follow it in the same read.
        m_buffer.remove(0, end + 4);
        // "GET /v1/listen?a=1 HTTP/1.1" yields "/v1/listen?a=1".
        target = lines.first().split(' ').value(1);
        QByteArray key;
        for (const QByteArray& line : lines) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "authorization")
                authorization = line.mid(colon + 1).trimmed();
            if (name == "sec-websocket-key")
                key = line.mid(colon + 1).trimmed();
        }
        // The web-socket standard fixes this text; the client checks the hash of it and its own
        // key, and gives up the connection on a mismatch.
        const QByteArray accept
            = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
                  .toBase64();
        m_socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Accept: "
            + accept + "\r\n\r\n");
        handshaken = true;
    }
    // One read can hold several frames or part of one, so this takes whole frames and leaves the
    // remainder untouched.
    while (m_buffer.size() >= 2) {
        const int opcode = quint8(m_buffer[0]) & 0x0F;
        qint64 length = quint8(m_buffer[1]) & 0x7F;
        qsizetype at = 2;
        if (length == 126) {
            if (m_buffer.size() < 4)
                return;
            length = qFromBigEndian<quint16>(m_buffer.constData() + 2);
            at = 4;
        } else if (length == 127) {
            if (m_buffer.size() < 10)
                return;
            length = qint64(qFromBigEndian<quint64>(m_buffer.constData() + 2));
            at = 10;
        }
        // Client frames carry a 4-byte mask after the length: a 5-byte payload needs 2 + 4 + 5 =
        // 11 bytes before anything is consumed.
        if (m_buffer.size() < at + 4 + length)
            return;
        const QByteArray mask = m_buffer.mid(at, 4);
        QByteArray payload = m_buffer.mid(at + 4, length);
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(payload[i] ^ mask[i % 4]);
        m_buffer.remove(0, at + 4 + length);
        // The time is stored before the counter rises, so a thread that sees binaryFrames at 1
        // also sees the time.
        if (opcode == 0x2 && binaryFrames.load() == 0)
            firstBinaryFrame = std::chrono::steady_clock::now();
        frames.push_back({ opcode, payload });
        if (opcode == 0x2)
            binaryFrames.fetch_add(1);
        // A pong has to return the ping's payload unchanged.
        if (opcode == 0x9)
            write(0x8A, payload);
        if (opcode == 0x8) {
            // 1005 is the standard's code for a close frame that carried no status.
            closeCode = payload.size() >= 2 ? qFromBigEndian<quint16>(payload.constData()) : 1005;
            write(0x88, payload.left(2));
            m_socket->disconnectFromHost();
        }
    }
}

} // namespace mirovane::test
