/*
 * Tests keyAction, which maps a key, its Shift, Ctrl and Alt state, and whether an edit is
 * running, to a command with a repeat count, or to nothing. The commands match the window's
 * buttons and menu items. The main table fixes which keys ignore the modifiers, which need exactly
 * Ctrl, and which act in only one mode. Ctrl+B has its own test over both modes, checking that
 * only exactly Ctrl opens the bank list.
 */
#include "editing/key_table.h"

#include <gtest/gtest.h>

#include <string>

using namespace tonevault;

namespace {

// Each modifier combination the tables use. Fields left out of a designated initializer take their
// defaults, so None has all three off.
constexpr Modifiers None{};
constexpr Modifiers Shift{.shift = true};
constexpr Modifiers Ctrl{.ctrl = true};
constexpr Modifiers Alt{.alt = true};
constexpr Modifiers CtrlShift{.shift = true, .ctrl = true};
constexpr Modifiers CtrlAlt{.ctrl = true, .alt = true};
constexpr Modifiers All{.shift = true, .ctrl = true, .alt = true};

// Prints the command as its enum number together with the repeat count, for failure messages.
std::string describe(const std::optional<KeyAction>& a) {
    if (!a)
        return "nothing";
    return "command " + std::to_string(static_cast<int>(a->command)) + " x" +
           std::to_string(a->times);
}

} // namespace

TEST(KeyTable, MapsKeysOntoTheButtonsAndMenuItems) {
    // The expected KeyAction includes times. So Home must give ValueUp twice, and End ValueDown
    // twice, not once.
    struct Case {
        Key key;
        Modifiers modifiers;
        bool editMode;
        std::optional<KeyAction> action;
    } cases[] = {
        // Stepping and moving keys ignore the modifiers; their targets check the mode.
        {Key::PageUp, None, false, KeyAction{Command::ValueUp}},
        {Key::PageUp, All, true, KeyAction{Command::ValueUp}},
        {Key::PageDown, Ctrl, false, KeyAction{Command::ValueDown}},
        {Key::Home, None, true, KeyAction{Command::ValueUp, 2}},
        {Key::End, Shift, false, KeyAction{Command::ValueDown, 2}},
        {Key::Left, None, false, KeyAction{Command::ParamLeft}},
        {Key::Up, Alt, true, KeyAction{Command::ParamUp}},
        {Key::Right, Ctrl, true, KeyAction{Command::ParamRight}},
        {Key::Down, None, true, KeyAction{Command::ParamDown}},
        // Insert and Delete only during an edit.
        {Key::Insert, None, true, KeyAction{Command::Maximum}},
        {Key::Insert, CtrlShift, true, KeyAction{Command::Maximum}},
        {Key::Delete, None, true, KeyAction{Command::Minimum}},
        {Key::Insert, None, false, std::nullopt},
        {Key::Delete, Ctrl, false, std::nullopt},
        // E with anything.
        {Key::E, None, false, KeyAction{Command::Edit}},
        {Key::E, Shift, true, KeyAction{Command::Edit}},
        {Key::E, Ctrl, false, KeyAction{Command::Edit}},
        {Key::E, Alt, true, KeyAction{Command::Edit}},
        // Exactly Ctrl for C, O and S.
        {Key::C, Ctrl, false, KeyAction{Command::Copy}},
        {Key::C, Ctrl, true, std::nullopt},
        {Key::C, CtrlShift, false, std::nullopt},
        {Key::C, CtrlShift, true, std::nullopt},
        {Key::C, None, false, std::nullopt},
        {Key::C, Alt, false, std::nullopt},
        {Key::O, Ctrl, false, KeyAction{Command::Open}},
        {Key::O, Ctrl, true, KeyAction{Command::Open}}, // Open itself refuses during an edit
        {Key::O, CtrlShift, false, std::nullopt},
        {Key::O, None, false, std::nullopt},
        {Key::S, Ctrl, false, KeyAction{Command::Save}},
        {Key::S, Ctrl, true, KeyAction{Command::Save}},
        {Key::S, None, false, KeyAction{Command::Store}},
        {Key::S, Shift, true, KeyAction{Command::Store}},
        {Key::S, Alt, false, KeyAction{Command::Store}},
        {Key::S, CtrlShift, false, KeyAction{Command::Store}},
        {Key::S, CtrlAlt, true, KeyAction{Command::Store}},
        {Key::S, All, false, KeyAction{Command::Store}},
        // Everything else does nothing.
        {Key::Other, None, false, std::nullopt},
        {Key::Other, Ctrl, true, std::nullopt},
    };
    for (const Case& c : cases) {
        // The edit flag is passed in directly, so the same key is checked in both modes. For
        // example, Insert gives Maximum with the flag set and nothing without it.
        const auto got = keyAction(c.key, c.modifiers, c.editMode);
        EXPECT_EQ(got, c.action) << "key " << static_cast<int>(c.key) << " shift "
                                 << c.modifiers.shift << " ctrl " << c.modifiers.ctrl << " alt "
                                 << c.modifiers.alt << " edit " << c.editMode << ": got "
                                 << describe(got);
    }
}

TEST(KeyTable, CtrlBOpensTheBankWindowInBothModes) {
    for (bool editMode : {false, true}) {
        // Only exactly Ctrl opens the bank list. Every other combination tried, including Ctrl
        // with Shift or Alt, gives nothing.
        EXPECT_EQ(keyAction(Key::B, Ctrl, editMode), KeyAction{Command::BankList});
        for (Modifiers m : {None, Shift, Alt, CtrlShift, CtrlAlt})
            EXPECT_EQ(keyAction(Key::B, m, editMode), std::nullopt)
                << describe(keyAction(Key::B, m, editMode));
    }
}
