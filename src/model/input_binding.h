#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <cstdint>
#include <optional>

namespace mirovane {

// A key (macOS virtual key code, the stored form) or extra mouse button with modifier flags.
struct InputBinding {
    enum class Kind { keyboard, mouse };

    // Stored modifier bits.
    static constexpr std::uint64_t shift = 0x20000;
    static constexpr std::uint64_t control = 0x40000;
    static constexpr std::uint64_t option = 0x80000;
    static constexpr std::uint64_t command = 0x100000;
    static constexpr std::uint64_t modifierMask = 0x1E0000;

    Kind kind = Kind::keyboard;
    int code = 0;
    std::uint64_t modifiers = 0;
    QString label;

    bool operator==(const InputBinding&) const = default;

    QString displayLabel() const;

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRaw(const QString& raw);

    QJsonObject toJson() const;
    static InputBinding fromJson(const QJsonObject& object); // throws Error
    // The same, naming members by their path below `path` in error messages.
    static InputBinding fromJson(const QJsonObject& object, const QString& path);

    // Keyed by the ControlAction raw value.
    static QMap<QString, InputBinding> defaults();
};

using BindingMap = QMap<QString, InputBinding>;

} // namespace mirovane
