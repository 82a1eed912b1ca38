#include "model/notch_settings.h"

#include "model/json_reader.h"

#include <algorithm>
#include <limits>

namespace mirovane {

namespace {

int clampedInt(qint64 value, qint64 low, qint64 high)
{
    return static_cast<int>(std::clamp(value, low, high));
}

constexpr qint64 kIntMin = std::numeric_limits<int>::min();
constexpr qint64 kIntMax = std::numeric_limits<int>::max();

} // namespace

QJsonObject NotchSettings::toJson() const
{
    return QJsonObject {
        { QStringLiteral("horizontal"), horizontal },
        { QStringLiteral("lineCount"), lineCount },
        { QStringLiteral("width"), width },
        { QStringLiteral("fontSize"), fontSize },
        { QStringLiteral("wordCount"), wordCount },
        { QStringLiteral("preferMacBook"), preferMacBook },
        { QStringLiteral("alwaysExpanded"), alwaysExpanded },
        { QStringLiteral("hoverDelay"), hoverDelay },
    };
}

NotchSettings NotchSettings::fromJson(const QJsonObject& object)
{
    return fromJson(object, QString());
}

NotchSettings NotchSettings::fromJson(const QJsonObject& object, const QString& path)
{
    const JsonReader in(object, path);
    NotchSettings notch;
    if (const auto v = in.optionalBool(QStringLiteral("horizontal")))
        notch.horizontal = *v;
    if (const auto v = in.optionalInteger(QStringLiteral("lineCount")))
        notch.lineCount = clampedInt(*v, 1, 6);
    if (const auto v = in.optionalDouble(QStringLiteral("width")))
        notch.width = *v;
    if (const auto v = in.optionalDouble(QStringLiteral("fontSize")))
        notch.fontSize = *v;
    // No range of its own; only the limits of the field's type.
    if (const auto v = in.optionalInteger(QStringLiteral("wordCount")))
        notch.wordCount = clampedInt(*v, kIntMin, kIntMax);
    if (const auto v = in.optionalBool(QStringLiteral("preferMacBook")))
        notch.preferMacBook = *v;
    if (const auto v = in.optionalBool(QStringLiteral("alwaysExpanded")))
        notch.alwaysExpanded = *v;
    if (const auto v = in.optionalDouble(QStringLiteral("hoverDelay")))
        notch.hoverDelay = std::clamp(*v, 0.0, 1.0);
    return notch;
}

} // namespace mirovane
