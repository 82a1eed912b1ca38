#pragma once

#include <QFont>
#include <QJsonObject>
#include <QTextCharFormat>

namespace mirovane {

// The look of stage directions or chapter headings. Read strictly: all seven members required.
struct ScriptRoleStyle {
    double red = 1.0;
    double green = 1.0;
    double blue = 1.0;
    double scale = 1.0;
    bool bold = false;
    bool italic = false;
    double backgroundOpacity = 0.0;

    static ScriptRoleStyle noteDefault(); // stage directions
    static ScriptRoleStyle headingDefault(); // chapter headings

    // Font, foreground and background for text of this role on the given base font.
    QTextCharFormat attributes(const QFont& baseFont, double opacity) const;

    bool operator==(const ScriptRoleStyle&) const = default;

    QJsonObject toJson() const;
    static ScriptRoleStyle fromJson(const QJsonObject& object); // throws Error
    // The same, naming members by their path below `path` in error messages.
    static ScriptRoleStyle fromJson(const QJsonObject& object, const QString& path);
};

} // namespace mirovane
