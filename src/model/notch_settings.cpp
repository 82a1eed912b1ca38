/*
 * Converts the notch bar's settings to and from a JSON object. Reading starts from a
 * default-constructed value and lets a JsonReader overwrite the members the object holds, so a
 * missing key leaves the default of the struct in place. Both directions spell the keys out by
 * hand, so a new member has to be added to toJson and to the fromJson overload that takes a path.
 */
#include "model/notch_settings.h"

#include "model/json_reader.h"

#include <limits>

namespace mirovane {

namespace {

// Held as 64-bit values, so an integer beyond the range of int can still be compared with them.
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
    in.readInto(QStringLiteral("horizontal"), notch.horizontal);
    // A stored 0 becomes 1 and a stored 9 becomes 6.
    in.readClamped(QStringLiteral("lineCount"), notch.lineCount, 1, 6);
    in.readInto(QStringLiteral("width"), notch.width);
    in.readInto(QStringLiteral("fontSize"), notch.fontSize);
    // No range of its own; only the limits of the field's type.
    in.readClamped(QStringLiteral("wordCount"), notch.wordCount, kIntMin, kIntMax);
    in.readInto(QStringLiteral("preferMacBook"), notch.preferMacBook);
    in.readInto(QStringLiteral("alwaysExpanded"), notch.alwaysExpanded);
    in.readClamped(QStringLiteral("hoverDelay"), notch.hoverDelay, 0.0, 1.0);
    return notch;
}

} // namespace mirovane
