#pragma once

#include "remote/command_error.h"

#include <QJsonValue>
#include <QString>
#include <optional>

namespace mirovane {

// Coercion of a command's value, as the control commands accept them. Errors name the command.
class CommandValue {
public:
    // A JSON number, or a string that parses whole as a decimal number ("1e3", "nan" too).
    static double number(const QString& command, const std::optional<QJsonValue>& value);
    // A JSON boolean, or a JSON integer (0 is false).
    static bool flag(const QString& command, const std::optional<QJsonValue>& value);
    // Lower bound first, then upper; a value that is not a number ends at the lower bound.
    static double clamp(double value, double lower, double upper);
    // A JSON number without a fraction that fits 64 bits.
    static std::optional<qint64> integer(const QJsonValue& value);
};

} // namespace mirovane
