/*
 * Builds the request query and audio messages for the Deepgram stream and sorts its JSON replies
 * into results, failures and messages to skip. Everything here is free of state and does no input
 * or output itself. Samples take the vector path eight at a time where SSE2 exists and toInt16
 * otherwise, and both must give the same values.
 */
#include "engines/deepgram_protocol.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// Written as selects, not early returns, so that an array converts in few instructions a sample;
// an infinite or NaN sample has all exponent bits set.
inline qint16 toInt16(float x)
{
    quint32 bits;
    std::memcpy(&bits, &x, sizeof bits);
    float scaled = x * 32767.0f;
    // The clamp comes before the integer cast, as a float outside the integer's range has no
    // defined conversion. The cast cuts towards zero: 0.5 gives 16383.5 and then 16383, 1.5 gives
    // 32767, and -1.0 gives -32767, so -32768 never occurs.
    scaled = scaled > 32767.0f ? 32767.0f : scaled;
    scaled = scaled < -32767.0f ? -32767.0f : scaled;
    const auto value = qint16(qint32(scaled));
    // An infinity would otherwise come out of the clamp as full scale; here it becomes silence.
    return (bits & 0x7F800000u) == 0x7F800000u ? qint16(0) : value;
}

void convert(const float* __restrict in, std::size_t n, qint16* __restrict out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight samples a step, by the same rule as toInt16.
    const __m128 high = _mm_set1_ps(32767.0f);
    const __m128 low = _mm_set1_ps(-32767.0f);
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const auto four = [&](const float* p) {
        const __m128 x = _mm_loadu_ps(p);
        const __m128i special = _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(x), exponent), exponent);
        const __m128 clamped = _mm_max_ps(_mm_min_ps(_mm_mul_ps(x, high), high), low);
        // Zeroes the lanes whose exponent bits are all set, the counterpart of the last select in
        // toInt16.
        return _mm_andnot_si128(special, _mm_cvttps_epi32(clamped));
    };
    // Packing keeps the order, with the first four samples in the low half. Of 19 samples, two
    // steps convert 16 and the loop below does the last 3; without SSE2 that loop does them all.
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(four(in + i), four(in + i + 4)));
#endif
    for (; i < n; ++i)
        out[i] = toInt16(in[i]);
}

} // namespace

qint16 sample(float x)
{
    return toInt16(x);
}

QByteArray encode(const std::vector<float>& samples)
{
    // May stay uninitialized because both branches below write every byte; 4096 samples give 8192
    // bytes.
    QByteArray bytes(qsizetype(samples.size() * 2), Qt::Uninitialized);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        convert(samples.data(), samples.size(), reinterpret_cast<qint16*>(bytes.data()));
    } else {
        char* out = bytes.data();
        for (float x : samples) {
            qToLittleEndian(toInt16(x), out);
            out += 2;
        }
    }
    return bytes;
}

Message parse(const QByteArray& bytes)
{
    Message message;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Unreadable JSON counts as a failure, whereas valid JSON of an unexpected shape is skipped by
    // the checks further down.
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
    // Only the first alternative is used.
    const QJsonValue first = alternatives.toArray().first();
    if (!first.isObject())
        return message;
    const QJsonValue transcript = first.toObject().value(QStringLiteral("transcript"));
    if (!transcript.isString())
        return message;
    const QJsonValue final = object.value(QStringLiteral("speech_final"));
    message.text = transcript.toString();
    // A missing or non-boolean speech_final counts as false.
    message.final = final.isBool() && final.toBool();
    // An empty text matters only when it is final, since it still ends the segment: transcript ""
    // with speech_final true is a result, with false it is skipped.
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
    // The description is appended untranslated; parse passes either the JSON error or the already
    // translated rejection text.
    return QCoreApplication::translate("Mirovane", "Deepgram-Verbindung unterbrochen: ") + description;
}

QString sendFailedMessage()
{
    return QCoreApplication::translate("Mirovane", "Deepgram-Audioübertragung unterbrochen.");
}

} // namespace mirovane::DeepgramProtocol
