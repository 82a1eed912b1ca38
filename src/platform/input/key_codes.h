#pragma once

#include <Qt>
#include <cstdint>
#include <optional>

namespace mirovane {

// The one mapping from Qt's keys, modifiers and mouse buttons onto the stored form of bindings:
// macOS virtual key codes (the key's place on an ANSI keyboard), modifier bits and extra mouse
// button numbers. Ctrl plays the part of ⌘, Meta of ⌃ and Alt of ⌥.
namespace KeyCodes {

inline constexpr int escape = 53;
inline constexpr int space = 49;

// The virtual key code of a pressed key; none for a modifier key on its own and for keys that
// have no place on that keyboard. Shifted symbols map to the key that carries them, and
// `Qt::KeypadModifier` picks the keypad's keys.
std::optional<int> virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// Shift, Ctrl (⌘), Meta (⌃) and Alt (⌥) as stored modifier bits.
std::uint64_t modifierFlags(Qt::KeyboardModifiers modifiers);

// The stored number of an extra mouse button (2 middle, 3 back, 4 forward, then onwards); none
// for the left and right buttons.
std::optional<int> mouseButtonNumber(Qt::MouseButton button);

} // namespace KeyCodes

} // namespace mirovane
