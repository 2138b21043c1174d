/*
 * Maps one key press, with its modifiers and the edit mode, to the command the main window runs,
 * or to nothing.
 */
#include "key_table.h"

namespace tonevault {

std::optional<KeyAction> keyAction(Key key, Modifiers modifiers, bool editMode) {
    // Ctrl with Shift or Alt fails this test, so Ctrl+Shift+S is Store and Ctrl+Shift+O does
    // nothing.
    const bool exactlyCtrl = modifiers.ctrl && !modifiers.shift && !modifiers.alt;
    switch (key) {
    case Key::PageUp:
        return KeyAction{Command::ValueUp};
    case Key::PageDown:
        return KeyAction{Command::ValueDown};
    case Key::Home:
        return KeyAction{Command::ValueUp, 2};
    case Key::End:
        return KeyAction{Command::ValueDown, 2};
    case Key::Left:
        return KeyAction{Command::ParamLeft};
    case Key::Up:
        return KeyAction{Command::ParamUp};
    case Key::Right:
        return KeyAction{Command::ParamRight};
    case Key::Down:
        return KeyAction{Command::ParamDown};
    case Key::Insert:
        return editMode ? std::optional(KeyAction{Command::Maximum}) : std::nullopt;
    case Key::Delete:
        return editMode ? std::optional(KeyAction{Command::Minimum}) : std::nullopt;
    case Key::B:
        return exactlyCtrl ? std::optional(KeyAction{Command::BankList}) : std::nullopt;
    case Key::C:
        // During an edit, Ctrl+C gives nothing, so no Copy handler runs at all.
        return exactlyCtrl && !editMode ? std::optional(KeyAction{Command::Copy}) : std::nullopt;
    case Key::E:
        // E starts or cancels an edit whatever modifiers are held.
        return KeyAction{Command::Edit};
    case Key::O:
        return exactlyCtrl ? std::optional(KeyAction{Command::Open}) : std::nullopt;
    case Key::S:
        return KeyAction{exactlyCtrl ? Command::Save : Command::Store};
    // Other keys give nothing, and so do B and O without exactly Ctrl.
    case Key::Other:
        break;
    }
    return std::nullopt;
}

} // namespace tonevault
