#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace mirovane {

// What the cloud client sends to and reads from the Deepgram streaming service.
namespace DeepgramProtocol {

// "de" for a locale beginning with "de", else "en-US".
QString language(const QString& locale);
// The query of the streaming request, with its leading "?".
QString query(const QString& language);

// One array of samples as the message body: signed 16-bit little-endian, 2 bytes per sample.
QByteArray encode(const std::vector<float>& samples);
qint16 sample(float x);

// One message of the service, as the client takes it.
struct Message {
    enum class Kind { skip, result, failure };
    Kind kind = Kind::skip;
    QString text;
    bool final = false;
    QString failure; // the whole German failure line
};
Message parse(const QByteArray& bytes);

QString missingKeyMessage(); // code 31
QString rejectedMessage(); // code 32
QString connectionLost(const QString& description);
QString sendFailedMessage();

} // namespace DeepgramProtocol

} // namespace mirovane
