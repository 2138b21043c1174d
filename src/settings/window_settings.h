#pragma once

#include "settings_store.h"

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace tonevault {

class SettingsStore;

// A window's outer top-left corner on the desktop, in pixels.
struct WindowPosition {
    int left = 0;
    int top = 0;

    friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// Where each window opens when nothing is stored.
inline constexpr WindowPosition MainDesignPosition{409, 147};
inline constexpr WindowPosition InfoDesignPosition{235, 303};
inline constexpr WindowPosition EqDesignPosition{607, 152};
// The Bank window opens left of the main window, as tall as a list of 40
// rows needs to be readable.
inline constexpr WindowPosition BankDesignPosition{40, 147};
inline constexpr QSize BankDesignSize{340, 520};

// What the main window reads while it is created: its position and the
// flags of the run-time state.
struct MainWindowSettings {
    WindowPosition position = MainDesignPosition;
    bool infoVisible = false;
    bool eqVisible = false;
    bool showLoadInfo = true;

    friend bool operator==(const MainWindowSettings&, const MainWindowSettings&) = default;
};

// What the Info and the EQ window each read while they are created.
struct CompanionWindowSettings {
    WindowPosition position;
    bool visible = false;

    friend bool operator==(const CompanionWindowSettings&,
                           const CompanionWindowSettings&) = default;
};

// The Bank window's values, read when it is created and written after the
// nine others: its position, whether it was open, and its size.
struct BankWindowSettings {
    WindowPosition position = BankDesignPosition;
    bool visible = false;
    QSize size = BankDesignSize;

    friend bool operator==(const BankWindowSettings&, const BankWindowSettings&) = default;
};

// Everything written when the main window closes.
struct WindowSettings {
    WindowPosition main = MainDesignPosition;
    WindowPosition info = InfoDesignPosition;
    WindowPosition eq = EqDesignPosition;
    bool infoVisible = false;
    bool eqVisible = false;
    bool showLoadInfo = true;
    // Written after the nine values when there is a Bank window.
    std::optional<BankWindowSettings> bank;

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The readers take each value that the store holds as an integer; a value
// that is missing, of another type or unreadable gives its default and the
// others are still read. A flag is true for any non-zero number.
MainWindowSettings readMainWindowSettings(const SettingsStore& store);
CompanionWindowSettings readInfoWindowSettings(const SettingsStore& store);
CompanionWindowSettings readEqWindowSettings(const SettingsStore& store);
// "BankTop", "BankLeft", "BankVisible", then "BankWidth" and "BankHeight"; a
// size below the window's least gives the design size.
BankWindowSettings readBankWindowSettings(const SettingsStore& store);

// Writes all nine values, whether or not anything changed, then the Bank
// window's five when there are any, and commits them.
// Throws FileError when they cannot be written.
void writeWindowSettings(SettingsStore& store, const WindowSettings& settings);

// A window whose frame, stored at `stored`, would lie entirely outside every
// available screen (a monitor unplugged since) goes to its design position;
// one at least partly on a screen stays where it was. Without any screen to
// compare with, the stored position stands.
WindowPosition keepOnScreen(WindowPosition stored, QSize frameSize, const QList<QRect>& screens,
                            WindowPosition design);

} // namespace tonevault
