/*
 * Reads the JSON values of commands as numbers, switches or whole numbers. number() and flag()
 * throw a CommandError naming the command when a value is absent or does not fit; integer()
 * returns nothing instead, and flag() builds on it.
 */
#include "remote/command_value.h"

#include <charconv>
#include <cmath>

namespace mirovane {

namespace {

// The whole text must be a number: "12abc", "1,5" and " 1" are refused.
std::optional<double> parseDecimal(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const char* begin = bytes.constData();
    const char* const end = begin + bytes.size();
    if (begin == end)
        return std::nullopt;
    // from_chars takes no leading plus; a decimal literal may have one.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    double value = 0.0;
    const auto [ptr, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ptr != end)
        return std::nullopt;
    // from_chars leaves value untouched here, so "1e999" would otherwise come back as 0.
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity or zero with its sign, as strtod gives.
        return std::strtod(bytes.constData(), nullptr);
    }
    if (error != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

double CommandValue::number(const QString& command, const std::optional<QJsonValue>& value)
{
    if (value && value->isDouble())
        return value->toDouble();
    if (value && value->isString()) {
        if (const auto parsed = parseDecimal(value->toString()))
            return *parsed;
    }
    throw CommandError { QStringLiteral("invalid_value"), command + QStringLiteral(" braucht eine Zahl.") };
}

bool CommandValue::flag(const QString& command, const std::optional<QJsonValue>& value)
{
    if (value && value->isBool())
        return value->toBool();
    if (value) {
        // 0 is false and 2 is true; 0.5 and the text "true" are refused.
        if (const auto whole = integer(*value))
            return *whole != 0;
    }
    throw CommandError { QStringLiteral("invalid_value"), command + QStringLiteral(" braucht true/false.") };
}

double CommandValue::clamp(double value, double lower, double upper)
{
    // NaN fails every comparison and would pass through min and max unchanged.
    if (std::isnan(value))
        return lower;
    return std::min(std::max(value, lower), upper);
}

std::optional<qint64> CommandValue::integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The upper bound, 2^63, is itself excluded because it no longer fits qint64.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
        return std::nullopt;
    // Taken from the JSON value, since d is rounded beyond 2^53.
    return value.toInteger(qint64(d));
}

} // namespace mirovane
