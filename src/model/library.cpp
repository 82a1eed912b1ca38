/*
 * Converts a Library to and from its JSON object, leaving scripts and settings to their own
 * toJson() and fromJson(). On reading, each part is given its path in the document, so an error
 * deep inside still names its place.
 */
#include "model/library.h"

#include "model/json_reader.h"

#include <QJsonArray>

namespace mirovane {

QJsonObject Library::toJson() const
{
    QJsonArray scriptArray;
    for (const Script& script : scripts)
        scriptArray.append(script.toJson());
    QJsonObject object {
        { QStringLiteral("version"), version },
        { QStringLiteral("scripts"), scriptArray },
        { QStringLiteral("settings"), settings.toJson() },
    };
    // Left out when nothing is selected; optionalUuid() reads the absent member back as nullopt.
    if (selectedID)
        object.insert(QStringLiteral("selectedID"), JsonReader::uuidString(*selectedID));
    return object;
}

Library Library::fromJson(const QJsonObject& object)
{
    const JsonReader in(object, QString());
    Library library;
    library.version = in.requireInt(QStringLiteral("version"));
    const QJsonArray scriptArray = in.requireArray(QStringLiteral("scripts"));
    library.scripts.reserve(scriptArray.size());
    // Serves only to raise errors: array elements have no key, so the index goes into the name,
    // and a third element that is no object is reported as "scripts[2]".
    const JsonReader elements { QJsonObject(), QString() };
    for (qsizetype i = 0; i < scriptArray.size(); ++i) {
        const QString index = QStringLiteral("[%1]").arg(i);
        const QJsonValue element = scriptArray.at(i);
        if (!element.isObject())
            elements.failType(QStringLiteral("scripts") + index);
        library.scripts.append(Script::fromJson(element.toObject(), QStringLiteral("scripts") + index));
    }
    library.selectedID = in.optionalUuid(QStringLiteral("selectedID"));
    library.settings
        = PrompterSettings::fromJson(in.requireObject(QStringLiteral("settings")), QStringLiteral("settings"));
    return library;
}

} // namespace mirovane
