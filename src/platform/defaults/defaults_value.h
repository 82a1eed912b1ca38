#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cmath>
#include <optional>
#include <variant>

namespace mirovane::platform {

// One stored user-defaults value. It keeps its type, so that a stored bool reads back as a bool
// and a reader can tell a value of the wrong type from a missing one.
class DefaultsValue {
public:
    enum class Type { absent, boolean, integer, real, string, bytes, stringList };

    DefaultsValue() = default;
    DefaultsValue(bool value)
        : m_value(value)
    {
    }
    DefaultsValue(int value)
        : m_value(qint64(value))
    {
    }
    DefaultsValue(qint64 value)
        : m_value(value)
    {
    }
    DefaultsValue(double value)
        : m_value(value)
    {
    }
    DefaultsValue(const QString& value)
        : m_value(value)
    {
    }
    DefaultsValue(const char*) = delete; // would silently become a bool
    DefaultsValue(const QByteArray& value)
        : m_value(value)
    {
    }
    DefaultsValue(const QStringList& value)
        : m_value(value)
    {
    }

    Type type() const { return Type(m_value.index()); }
    bool isAbsent() const { return type() == Type::absent; }

    std::optional<bool> toBool() const { return get<bool>(); }
    std::optional<qint64> toInt() const { return get<qint64>(); }
    std::optional<QString> toString() const { return get<QString>(); }
    std::optional<QByteArray> toBytes() const { return get<QByteArray>(); }
    std::optional<QStringList> toStringList() const { return get<QStringList>(); }

    // A stored number, integer or real, as a double; nothing for other types and for the
    // non-finite values that no reader can use.
    std::optional<double> toNumber() const
    {
        if (const auto* real = std::get_if<double>(&m_value))
            return std::isfinite(*real) ? std::optional<double>(*real) : std::nullopt;
        if (const auto* integer = std::get_if<qint64>(&m_value))
            return double(*integer);
        return std::nullopt;
    }

    bool operator==(const DefaultsValue&) const = default;

private:
    template <typename T> std::optional<T> get() const
    {
        if (const auto* held = std::get_if<T>(&m_value))
            return *held;
        return std::nullopt;
    }

    // The order of the alternatives matches Type.
    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, QStringList> m_value;
};

} // namespace mirovane::platform
