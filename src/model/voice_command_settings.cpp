/*
 * Sets the default spoken phrases and carries the settings to and from JSON under matching keys.
 */
#include "model/voice_command_settings.h"

#include "model/json_reader.h"

#include <QCoreApplication>

namespace mirovane {

// The phrases are looked up once, at construction, so a translator installed later does not change
// an existing object. The start word has no default and begins empty.
VoiceCommandSettings::VoiceCommandSettings()
    : recordStart(QCoreApplication::translate("Mirovane", "Mirovane Aufnahme starten"))
    , recordStop(QCoreApplication::translate("Mirovane", "Mirovane Aufnahme stoppen"))
{
}

QJsonObject VoiceCommandSettings::toJson() const
{
    // The phrases are stored as the text they hold now, so saved settings keep their wording when
    // the language changes.
    return QJsonObject {
        { QStringLiteral("startWord"), startWord },
        { QStringLiteral("recordingEnabled"), recordingEnabled },
        { QStringLiteral("recordStart"), recordStart },
        { QStringLiteral("recordStop"), recordStop },
    };
}

VoiceCommandSettings VoiceCommandSettings::fromJson(const QJsonObject& object)
{
    return fromJson(object, QString());
}

VoiceCommandSettings VoiceCommandSettings::fromJson(const QJsonObject& object, const QString& path)
{
    const JsonReader in(object, path);
    // Starts with the localized defaults, but each member is overwritten below, so none of them
    // reaches the result.
    VoiceCommandSettings settings;
    settings.startWord = in.requireString(QStringLiteral("startWord"));
    settings.recordingEnabled = in.requireBool(QStringLiteral("recordingEnabled"));
    settings.recordStart = in.requireString(QStringLiteral("recordStart"));
    settings.recordStop = in.requireString(QStringLiteral("recordStop"));
    return settings;
}

} // namespace mirovane
