#pragma once

#include <QJsonObject>

namespace mirovane {

// Settings of the notch bar. Read tolerantly: each member optional, lineCount and hoverDelay clamped.
struct NotchSettings {
    bool horizontal = false;
    int lineCount = 2;
    double width = 660.0;
    double fontSize = 23.0;
    int wordCount = 18;
    bool preferMacBook = true;
    bool alwaysExpanded = false;
    double hoverDelay = 0.15;

    bool operator==(const NotchSettings&) const = default;

    QJsonObject toJson() const;
    static NotchSettings fromJson(const QJsonObject& object); // throws Error on a wrong type
    // The same, naming members by their path below `path` in error messages.
    static NotchSettings fromJson(const QJsonObject& object, const QString& path);
};

} // namespace mirovane
