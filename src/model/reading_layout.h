#pragma once

#include <QJsonObject>
#include <QString>

namespace mirovane {

// Reading layout of the stage. Read strictly: every member is required.
struct ReadingLayout {
    bool horizontal = false;
    double marginLeft = 20.0;
    double marginRight = 20.0;
    double marginTop = 0.0;
    double marginBottom = 0.0;
    double backgroundRed = 0.02;
    double backgroundGreen = 0.03;
    double backgroundBlue = 0.05;
    QString alignment = QStringLiteral("left"); // "left", "center", "right", "justified"; others lay out left

    bool operator==(const ReadingLayout&) const = default;

    QJsonObject toJson() const;
    static ReadingLayout fromJson(const QJsonObject& object); // throws Error
    // The same, naming members by their path below `path` in error messages.
    static ReadingLayout fromJson(const QJsonObject& object, const QString& path);
};

} // namespace mirovane
