#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace mirovane {

// Typed access to the members of one stored JSON object. A wrong type, an invalid value or a
// missing required member throws Error (domain "Mirovane.Library", code invalidContent) whose
// message names the member by its path in the document, e.g. "settings.layout.alignment".
// The optional readers treat an absent member and null alike.
class JsonReader {
public:
    JsonReader(const QJsonObject& object, const QString& path);

    const QString& path() const { return m_path; }
    QString pathOf(const QString& key) const;

    bool requireBool(const QString& key) const;
    double requireDouble(const QString& key) const;
    int requireInt(const QString& key) const;
    QString requireString(const QString& key) const;
    QJsonObject requireObject(const QString& key) const;
    QJsonArray requireArray(const QString& key) const;
    QUuid requireUuid(const QString& key) const;

    std::optional<bool> optionalBool(const QString& key) const;
    std::optional<double> optionalDouble(const QString& key) const;
    // A whole number in the range of a 64-bit integer (the caller limits it to its own range).
    std::optional<qint64> optionalInteger(const QString& key) const;
    std::optional<QString> optionalString(const QString& key) const;
    std::optional<QJsonObject> optionalObject(const QString& key) const;
    std::optional<QUuid> optionalUuid(const QString& key) const;
    std::optional<QByteArray> optionalBase64(const QString& key) const;

    // A whole, non-negative number that fits an unsigned 64-bit integer.
    std::uint64_t requireUnsigned(const QString& key) const;

    // Optional members read into a field that keeps its value when the member is absent or null;
    // the clamped forms limit a number to [low, high].
    void readInto(const QString& key, bool& field) const;
    void readInto(const QString& key, double& field) const;
    void readInto(const QString& key, QString& field) const;
    void readClamped(const QString& key, double& field, double low, double high) const;
    void readClamped(const QString& key, int& field, qint64 low, qint64 high) const;

    [[noreturn]] void failMissing(const QString& key) const;
    [[noreturn]] void failType(const QString& key) const;
    [[noreturn]] void failValue(const QString& key) const;

    // The value forms shared with callers that read maps and arrays.
    static std::optional<QUuid> parseUuid(const QString& text);
    static std::optional<QByteArray> parseBase64(const QString& text);
    static QString uuidString(const QUuid& uuid); // canonical, upper case

private:
    // The member, checked to be of the type that `isType` tests; present() gives Undefined when
    // the member is absent or null.
    QJsonValue required(const QString& key, bool (QJsonValue::*isType)() const) const;
    QJsonValue present(const QString& key, bool (QJsonValue::*isType)() const) const;

    QJsonObject m_object;
    QString m_path;
};

} // namespace mirovane
