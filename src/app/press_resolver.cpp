#include "app/press_resolver.h"

namespace mirovane {

std::optional<ControlAction> PressResolver::up(const Key& key)
{
    // Modifiers are not compared: a key released after its modifiers changed still ends its press.
    if (!pending || pending->key.kind != key.kind || pending->key.code != key.code)
        return std::nullopt;
    const Pending ended = *pending;
    pending.reset();
    if (ended.fired)
        return std::nullopt;
    return ended.tap;
}

std::optional<ControlAction> PressResolver::repeatAction(
    const Key& key, std::optional<ControlAction> tap, bool holdRepeats) const
{
    if (pending && pending->key.kind == key.kind && pending->key.code == key.code)
        return std::nullopt;
    if (!tap || !holdRepeats)
        return std::nullopt;
    return repeatsWhileHeld(*tap) ? tap : std::nullopt;
}

} // namespace mirovane
