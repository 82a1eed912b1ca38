#pragma once

#include "app/control_action.h"
#include "model/input_binding.h"

#include <optional>

namespace mirovane {

// Tells a tap from a hold of a bound key and which actions repeat while held.
struct PressResolver {
    struct Key {
        InputBinding::Kind kind = InputBinding::Kind::keyboard;
        int code = 0;
        std::uint64_t modifiers = 0;
        bool operator==(const Key&) const = default;
    };
    struct Pending {
        Key key;
        std::optional<ControlAction> tap;
        std::optional<ControlAction> hold;
        bool fired = false;
    };

    std::optional<Pending> pending;

    std::optional<ControlAction> up(const Key& key);
    std::optional<ControlAction> repeatAction(const Key& key, std::optional<ControlAction> tap, bool holdRepeats) const;
};

} // namespace mirovane
