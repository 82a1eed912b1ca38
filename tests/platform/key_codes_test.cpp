/*
 * Checks how Qt keys, modifiers and mouse buttons are translated into the numbers and flags that
 * InputBinding works with. Input without a counterpart gives nullopt and not 0, because 0 is
 * itself a valid code, that of the A key.
 */
#include "model/input_binding.h"
#include "platform/input/key_codes.h"

#include <gtest/gtest.h>

namespace mirovane {
namespace {

TEST(KeyCodesTest, KeysMapToTheirStoredCodes)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<int> code;
    };
    // Modifiers mostly leave the code alone, but the keypad modifier tells the two 1 keys apart,
    // 18 and 83. Backtab is what Qt reports for Shift+Tab, so it shares Tab's code. A modifier key
    // pressed alone has no code.
    const Case cases[] = {
        { Qt::Key_A, {}, 0 },
        { Qt::Key_S, Qt::ControlModifier, 1 },
        { Qt::Key_Z, {}, 6 },
        { Qt::Key_Space, {}, 49 },
        { Qt::Key_Return, {}, 36 },
        { Qt::Key_Enter, Qt::KeypadModifier, 76 },
        { Qt::Key_Tab, {}, 48 },
        { Qt::Key_Backtab, Qt::ShiftModifier, 48 },
        { Qt::Key_Backspace, {}, 51 },
        { Qt::Key_Escape, {}, 53 },
        { Qt::Key_Home, {}, 115 },
        { Qt::Key_End, {}, 119 },
        { Qt::Key_Left, {}, 123 },
        { Qt::Key_Right, {}, 124 },
        { Qt::Key_Down, {}, 125 },
        { Qt::Key_Up, {}, 126 },
        { Qt::Key_1, {}, 18 },
        { Qt::Key_Exclam, Qt::ShiftModifier, 18 }, // the shifted symbol stays on its key
        { Qt::Key_1, Qt::KeypadModifier, 83 },
        { Qt::Key_F1, {}, 122 },
        { Qt::Key_Adiaeresis, {}, 39 },
        { Qt::Key_Shift, Qt::ShiftModifier, std::nullopt },
        { Qt::Key_Control, Qt::ControlModifier, std::nullopt },
        { Qt::Key_unknown, {}, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(KeyCodes::virtualKeyCode(c.key, c.modifiers), c.code);
    }
}

TEST(KeyCodesTest, CtrlPlaysCommandMetaControlAltOption)
{
    // Ctrl maps to command and Meta to control, so the names do not line up.
    EXPECT_EQ(KeyCodes::modifierFlags(Qt::ControlModifier), InputBinding::command);
    EXPECT_EQ(KeyCodes::modifierFlags(Qt::MetaModifier), InputBinding::control);
    EXPECT_EQ(KeyCodes::modifierFlags(Qt::AltModifier), InputBinding::option);
    EXPECT_EQ(KeyCodes::modifierFlags(Qt::ShiftModifier), InputBinding::shift);
    // Flags combine, and the keypad modifier is dropped because it has no flag of its own.
    EXPECT_EQ(KeyCodes::modifierFlags(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier),
        InputBinding::shift | InputBinding::option);
}

TEST(KeyCodesTest, ExtraMouseButtonsAreNumberedFromTheMiddleOne)
{
    // Left and right get no number; counting starts at 2 with the middle button and goes on with
    // 3, 4 and 5.
    EXPECT_EQ(KeyCodes::mouseButtonNumber(Qt::LeftButton), std::nullopt);
    EXPECT_EQ(KeyCodes::mouseButtonNumber(Qt::RightButton), std::nullopt);
    EXPECT_EQ(KeyCodes::mouseButtonNumber(Qt::MiddleButton), 2);
    EXPECT_EQ(KeyCodes::mouseButtonNumber(Qt::BackButton), 3);
    EXPECT_EQ(KeyCodes::mouseButtonNumber(Qt::ForwardButton), 4);
    EXPECT_EQ(KeyCodes::mouseButtonNumber(Qt::ExtraButton3), 5);
    EXPECT_EQ(KeyCodes::mouseButtonNumber(Qt::NoButton), std::nullopt);
}

} // namespace
} // namespace mirovane
