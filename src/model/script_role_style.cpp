/*
 * Supplies the two built-in role styles and carries a style to and from JSON. Colours and
 * opacities are fractions from 0 to 1, and scale is a factor on the base font size; attributes()
 * applies them and limits them to their ranges.
 */
#include "model/script_role_style.h"

#include "model/json_reader.h"

namespace mirovane {

ScriptRoleStyle ScriptRoleStyle::noteDefault()
{
    ScriptRoleStyle style;
    // An orange, about 255, 158, 31 in 8-bit channels.
    style.red = 1.0;
    style.green = 0.62;
    style.blue = 0.12;
    style.scale = 1.0;
    style.bold = false;
    style.italic = true;
    // attributes() multiplies this by the text's own opacity: at half opacity the background gets
    // 0.06.
    style.backgroundOpacity = 0.12;
    return style;
}

ScriptRoleStyle ScriptRoleStyle::headingDefault()
{
    ScriptRoleStyle style;
    style.red = 0.25;
    style.green = 0.65;
    style.blue = 1.0;
    // A 20 point base font gives 24 point headings.
    style.scale = 1.2;
    style.bold = true;
    style.italic = false;
    style.backgroundOpacity = 0.08;
    return style;
}

QJsonObject ScriptRoleStyle::toJson() const
{
    return QJsonObject {
        { QStringLiteral("red"), red },
        { QStringLiteral("green"), green },
        { QStringLiteral("blue"), blue },
        { QStringLiteral("scale"), scale },
        { QStringLiteral("bold"), bold },
        { QStringLiteral("italic"), italic },
        { QStringLiteral("backgroundOpacity"), backgroundOpacity },
    };
}

ScriptRoleStyle ScriptRoleStyle::fromJson(const QJsonObject& object)
{
    return fromJson(object, QString());
}

ScriptRoleStyle ScriptRoleStyle::fromJson(const QJsonObject& object, const QString& path)
{
    // No range is checked here: a scale of 5 stays 5 in the struct, and attributes() limits it to
    // 2.0 when the style is applied.
    const JsonReader in(object, path);
    ScriptRoleStyle style;
    style.red = in.requireDouble(QStringLiteral("red"));
    style.green = in.requireDouble(QStringLiteral("green"));
    style.blue = in.requireDouble(QStringLiteral("blue"));
    style.scale = in.requireDouble(QStringLiteral("scale"));
    style.bold = in.requireBool(QStringLiteral("bold"));
    style.italic = in.requireBool(QStringLiteral("italic"));
    style.backgroundOpacity = in.requireDouble(QStringLiteral("backgroundOpacity"));
    return style;
}

} // namespace mirovane
