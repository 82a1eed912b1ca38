#pragma once

#include <QJsonObject>
#include <QString>

namespace mirovane {

// Start word and spoken recording commands. Read strictly: every member is required.
struct VoiceCommandSettings {
    QString startWord;
    bool recordingEnabled = true;
    QString recordStart; // defaults: the localized "Mirovane Aufnahme starten"
    QString recordStop; // defaults: the localized "Mirovane Aufnahme stoppen"

    VoiceCommandSettings();
    bool operator==(const VoiceCommandSettings&) const = default;

    QJsonObject toJson() const;
    static VoiceCommandSettings fromJson(const QJsonObject& object); // throws Error
    // The same, naming members by their path below `path` in error messages.
    static VoiceCommandSettings fromJson(const QJsonObject& object, const QString& path);
};

} // namespace mirovane
