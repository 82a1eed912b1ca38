#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace mirovane {

// The one writer of the library's byte form: two-space indentation, `"key" : value`, members of
// every object in the sorted-keys order, "/" escaped, numbers in their shortest round-trip form.
// Plain values in, the same bytes out every time.
class JsonWriter {
public:
    // Throws Error (domain "Mirovane.Library") for a number that is not finite, which JSON cannot hold.
    static QByteArray write(const QJsonObject& object);
    static QByteArray write(const QJsonValue& value);

    // The member order of sorted keys: case-insensitive, runs of ASCII digits by their value,
    // ties broken by UTF-16 code units, so that every two distinct keys have one fixed order.
    static bool keyLess(const QString& a, const QString& b);
    static int compareKeys(const QString& a, const QString& b);
};

} // namespace mirovane
