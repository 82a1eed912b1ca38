#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace mirovane {

struct Script {
    QUuid id;
    QString title;
    QString text; // the plain source text, authoritative
    std::optional<QByteArray> richTextData; // RTF bytes of the same text

    bool operator==(const Script&) const = default;

    QJsonObject toJson() const;
    static Script fromJson(const QJsonObject& object); // throws Error
    // The same, naming members by their path below `path` in error messages.
    static Script fromJson(const QJsonObject& object, const QString& path);
};

} // namespace mirovane
