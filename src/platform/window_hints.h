#pragma once

#include <QtCore/qnamespace.h>

class QWidget;

namespace tonevault {

// What a window asks of the window manager beyond Qt's flags. Qt's own hints
// on X11 always offer resizing, so a window manager shows a maximise button
// and a resize handle on a window of fixed size; and a Qt tool window is
// made transient for its owner there, which keeps it above the main window
// for good. These hints are written into the native window each time it is
// shown; on other window systems (and offscreen) they change nothing.
enum class WindowRole {
    // A fixed-size main window: move, minimise and close only.
    FixedMain,
    // A companion of the main window: a window with a close box only, out of
    // the task bar and the pager, that the main window can be raised above.
    Companion,
};

// The Qt flags of a window of `role`.
Qt::WindowFlags windowFlagsFor(WindowRole role);

// Installs the hints of `role` on `window`, itself a window; call once, in
// its constructor.
void applyWindowRole(QWidget& window, WindowRole role);

} // namespace tonevault
