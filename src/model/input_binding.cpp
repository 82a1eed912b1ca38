/*
 * Converts a key or mouse-button binding to and from its JSON form, picks the label to show and
 * builds the default bindings. Reading and writing share the same member names, kind strings and
 * modifier mask, so a change on one side needs the same change on the other, or stored bindings no
 * longer read back.
 */
#include "model/input_binding.h"

#include "app/control_action.h"
#include "model/json_reader.h"

#include <QCoreApplication>
#include <limits>

namespace mirovane {

namespace {

constexpr int kSpaceKeyCode = 49;

} // namespace

// The space bar without modifiers gets its name translated at each call instead of using the
// stored label, so a binding saved under one language shows in the current one. With a modifier,
// code 49 shows its stored label like other keys.
QString InputBinding::displayLabel() const
{
    if (kind == Kind::keyboard && code == kSpaceKeyCode && modifiers == 0)
        return QCoreApplication::translate("Mirovane", "Leertaste");
    return label;
}

QString InputBinding::rawValue(Kind kind)
{
    return kind == Kind::mouse ? QStringLiteral("mouse") : QStringLiteral("keyboard");
}

// The match is exact and case-sensitive; text other than the two strings from rawValue gives
// nullopt, which fromJson reports as a bad "kind".
std::optional<InputBinding::Kind> InputBinding::kindFromRaw(const QString& raw)
{
    if (raw == QLatin1String("keyboard"))
        return Kind::keyboard;
    if (raw == QLatin1String("mouse"))
        return Kind::mouse;
    return std::nullopt;
}

QJsonObject InputBinding::toJson() const
{
    // Masking leaves at most 0x1E0000, so the cast to a signed number cannot change the value.
    return QJsonObject {
        { QStringLiteral("kind"), rawValue(kind) },
        { QStringLiteral("code"), code },
        { QStringLiteral("modifiers"), static_cast<qint64>(modifiers & modifierMask) },
        { QStringLiteral("label"), label },
    };
}

InputBinding InputBinding::fromJson(const QJsonObject& object)
{
    return fromJson(object, QString());
}

InputBinding InputBinding::fromJson(const QJsonObject& object, const QString& path)
{
    const JsonReader in(object, path);
    InputBinding binding;
    const auto kind = kindFromRaw(in.requireString(QStringLiteral("kind")));
    if (!kind)
        in.failValue(QStringLiteral("kind"));
    binding.kind = *kind;
    binding.code = in.requireInt(QStringLiteral("code"));
    // Only the four modifier bits mean anything; events are compared after the same mask.
    binding.modifiers = in.requireUnsigned(QStringLiteral("modifiers")) & modifierMask;
    binding.label = in.requireString(QStringLiteral("label"));
    return binding;
}

QMap<QString, InputBinding> InputBinding::defaults()
{
    auto key = [](int code, const QString& label) { return InputBinding { Kind::keyboard, code, 0, label }; };
    return {
        { mirovane::rawValue(ControlAction::togglePlayback),
            key(kSpaceKeyCode, QCoreApplication::translate("Mirovane", "Leertaste")) },
        { mirovane::rawValue(ControlAction::stop), key(1, QStringLiteral("S")) },
        { mirovane::rawValue(ControlAction::previousChapter), key(123, QStringLiteral("←")) },
        { mirovane::rawValue(ControlAction::nextChapter), key(124, QStringLiteral("→")) },
        { mirovane::rawValue(ControlAction::faster), key(126, QStringLiteral("↑")) },
        { mirovane::rawValue(ControlAction::slower), key(125, QStringLiteral("↓")) },
        { mirovane::rawValue(ControlAction::reset), key(115, QStringLiteral("Home")) },
    };
}

} // namespace mirovane
