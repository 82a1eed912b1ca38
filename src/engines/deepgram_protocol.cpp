#include "engines/deepgram_protocol.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <cmath>

namespace mirovane::DeepgramProtocol {

QString language(const QString& locale)
{
    return locale.startsWith(QStringLiteral("de")) ? QStringLiteral("de") : QStringLiteral("en-US");
}

QString query(const QString& language)
{
    return QStringLiteral("?model=nova-3&language=") + language
        + QStringLiteral("&encoding=linear16&sample_rate=16000&channels=1&interim_results=true&endpointing=300"
                         "&punctuate=true");
}

qint16 sample(float x)
{
    if (!std::isfinite(x))
        return 0;
    if (x >= 1.0f)
        return 32767;
    return qint16(std::max(x, -1.0f) * 32767.0f);
}

QByteArray encode(const std::vector<float>& samples)
{
    QByteArray bytes(qsizetype(samples.size() * 2), Qt::Uninitialized);
    char* out = bytes.data();
    for (float x : samples) {
        qToLittleEndian(sample(x), out);
        out += 2;
    }
    return bytes;
}

Message parse(const QByteArray& bytes)
{
    Message message;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        message.kind = Message::Kind::failure;
        message.failure = connectionLost(error.errorString());
        return message;
    }
    if (!document.isObject())
        return message;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("type")).toString() == QLatin1String("Error")) {
        message.kind = Message::Kind::failure;
        message.failure = connectionLost(rejectedMessage());
        return message;
    }
    const QJsonValue channel = object.value(QStringLiteral("channel"));
    if (!channel.isObject())
        return message;
    const QJsonValue alternatives = channel.toObject().value(QStringLiteral("alternatives"));
    if (!alternatives.isArray() || alternatives.toArray().isEmpty())
        return message;
    const QJsonValue first = alternatives.toArray().first();
    if (!first.isObject())
        return message;
    const QJsonValue transcript = first.toObject().value(QStringLiteral("transcript"));
    if (!transcript.isString())
        return message;
    const QJsonValue final = object.value(QStringLiteral("speech_final"));
    message.text = transcript.toString();
    message.final = final.isBool() && final.toBool();
    if (!message.text.isEmpty() || message.final)
        message.kind = Message::Kind::result;
    return message;
}

QString missingKeyMessage()
{
    return QCoreApplication::translate(
        "Mirovane", "Bitte zuerst einen Deepgram-API-Schlüssel im Schlüsselbund speichern.");
}

QString rejectedMessage()
{
    return QCoreApplication::translate(
        "Mirovane", "Deepgram hat die Erkennung abgelehnt. Schlüssel und Guthaben prüfen.");
}

QString connectionLost(const QString& description)
{
    return QCoreApplication::translate("Mirovane", "Deepgram-Verbindung unterbrochen: ") + description;
}

QString sendFailedMessage()
{
    return QCoreApplication::translate("Mirovane", "Deepgram-Audioübertragung unterbrochen.");
}

} // namespace mirovane::DeepgramProtocol
