#pragma once

#include <optional>

namespace tonevault {

// The keys the main window acts on; every other key is `Other`. Letters are
// recognised by their key, whatever Shift or Caps Lock make of them.
enum class Key {
    PageUp,
    PageDown,
    End,
    Home,
    Left,
    Up,
    Right,
    Down,
    Insert,
    Delete,
    B,
    C,
    E,
    O,
    S,
    Other
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// What a key does: the click handler of a button or menu item, or one of the
// two commands only the keyboard has (the top and bottom of the range).
enum class Command {
    ValueUp,
    ValueDown,
    ParamLeft,
    ParamUp,
    ParamRight,
    ParamDown,
    Maximum,
    Minimum,
    Copy,
    Edit,
    Open,
    Save,
    Store,
    BankList, // opens or closes the Bank window
};

struct KeyAction {
    Command command;
    int times = 1; // Home and End are two full steps, each with its own redraw
    friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// The key table of the main window. The commands keep their own checks (Open
// and Save do nothing during an edit, the arrows nothing outside one); the
// table itself looks at the mode only where the key would otherwise reach a
// command that acts: Ctrl+C copies, and Insert and Delete set a value, only
// outside and only during an edit respectively. C, O and S count as Ctrl+key
// only with exactly Ctrl (no Shift, no Alt); any other S is Store. Ctrl+B
// opens and closes the Bank window in both modes: it only looks.
std::optional<KeyAction> keyAction(Key key, Modifiers modifiers, bool editMode);

} // namespace tonevault
