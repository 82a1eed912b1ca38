/*
 * Converts the reading layout to and from JSON, with all nine members required on reading. The
 * defaults of the struct therefore serve new layouts and do not fill gaps in a stored one. A new
 * member added to the strict reader would make every record written before it fail to load, and
 * with it the settings that contain the layout.
 */
#include "model/reading_layout.h"

#include "model/json_reader.h"

namespace mirovane {

QJsonObject ReadingLayout::toJson() const
{
    return QJsonObject {
        { QStringLiteral("horizontal"), horizontal },
        { QStringLiteral("marginLeft"), marginLeft },
        { QStringLiteral("marginRight"), marginRight },
        { QStringLiteral("marginTop"), marginTop },
        { QStringLiteral("marginBottom"), marginBottom },
        { QStringLiteral("backgroundRed"), backgroundRed },
        { QStringLiteral("backgroundGreen"), backgroundGreen },
        { QStringLiteral("backgroundBlue"), backgroundBlue },
        { QStringLiteral("alignment"), alignment },
    };
}

ReadingLayout ReadingLayout::fromJson(const QJsonObject& object)
{
    return fromJson(object, QString());
}

ReadingLayout ReadingLayout::fromJson(const QJsonObject& object, const QString& path)
{
    const JsonReader in(object, path);
    ReadingLayout layout;
    layout.horizontal = in.requireBool(QStringLiteral("horizontal"));
    // No range is applied to the margins or the background colours here, so a negative margin is
    // passed on as stored.
    layout.marginLeft = in.requireDouble(QStringLiteral("marginLeft"));
    layout.marginRight = in.requireDouble(QStringLiteral("marginRight"));
    layout.marginTop = in.requireDouble(QStringLiteral("marginTop"));
    layout.marginBottom = in.requireDouble(QStringLiteral("marginBottom"));
    layout.backgroundRed = in.requireDouble(QStringLiteral("backgroundRed"));
    layout.backgroundGreen = in.requireDouble(QStringLiteral("backgroundGreen"));
    layout.backgroundBlue = in.requireDouble(QStringLiteral("backgroundBlue"));
    // Any string is accepted and written back unchanged, even one that names no known alignment.
    layout.alignment = in.requireString(QStringLiteral("alignment"));
    return layout;
}

} // namespace mirovane
