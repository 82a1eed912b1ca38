/*
 * Stores a script as a JSON object and reads it back; both directions must use the same keys.
 */
#include "model/script.h"

#include "model/json_reader.h"

namespace mirovane {

QJsonObject Script::toJson() const
{
    QJsonObject object {
        { QStringLiteral("id"), JsonReader::uuidString(id) },
        { QStringLiteral("title"), title },
        { QStringLiteral("text"), text },
    };
    // The key is left out when there is no rich text, while present but empty data is still
    // written, as an empty string. Base64 is pure ASCII, so the Latin-1 conversion loses nothing.
    if (richTextData)
        object.insert(QStringLiteral("richTextData"), QString::fromLatin1(richTextData->toBase64()));
    return object;
}

Script Script::fromJson(const QJsonObject& object)
{
    // An empty path marks the object as the root for error messages.
    return fromJson(object, QString());
}

Script Script::fromJson(const QJsonObject& object, const QString& path)
{
    const JsonReader in(object, path);
    Script script;
    script.id = in.requireUuid(QStringLiteral("id"));
    script.title = in.requireString(QStringLiteral("title"));
    script.text = in.requireString(QStringLiteral("text"));
    script.richTextData = in.optionalBase64(QStringLiteral("richTextData"));
    return script;
}

} // namespace mirovane
