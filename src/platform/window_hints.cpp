#include "window_hints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#if defined(TONEVAULT_HAVE_XCB)
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace tonevault {

Qt::WindowFlags windowFlagsFor(WindowRole role) {
    const Qt::WindowFlags chrome = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    switch (role) {
    case WindowRole::FixedMain:
        return Qt::Window | chrome | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
    case WindowRole::Companion:
#if defined(Q_OS_WIN)
        // A tool window keeps out of the task bar there.
        return Qt::Tool | chrome;
#else
        // A Qt tool window is transient for its owner on X11, and a window
        // manager keeps such a window above its owner: an ordinary window
        // whose hints ask for the rest.
        return Qt::Window | chrome;
#endif
    }
    return Qt::Window | chrome;
}

namespace {

#if defined(TONEVAULT_HAVE_XCB)

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The functions and decorations a window manager offers, as Motif's hints
// name them: the ones most window managers read for buttons and handles.
constexpr std::uint32_t MwmHintsFunctions = 1u << 0;
constexpr std::uint32_t MwmHintsDecorations = 1u << 1;
constexpr std::uint32_t MwmFuncMove = 1u << 2;
constexpr std::uint32_t MwmFuncMinimize = 1u << 3;
constexpr std::uint32_t MwmFuncClose = 1u << 5;
constexpr std::uint32_t MwmDecorBorder = 1u << 1;
constexpr std::uint32_t MwmDecorTitle = 1u << 3;
constexpr std::uint32_t MwmDecorMenu = 1u << 4;
constexpr std::uint32_t MwmDecorMinimize = 1u << 5;

void writeX11Hints(xcb_connection_t* c, xcb_window_t window, WindowRole role) {
    const xcb_atom_t motif = internAtom(c, "_MOTIF_WM_HINTS");
    std::array<std::uint32_t, 5> mwm{MwmHintsFunctions | MwmHintsDecorations,
                                     MwmFuncMove | MwmFuncClose, MwmDecorBorder | MwmDecorTitle, 0,
                                     0};
    if (role == WindowRole::FixedMain) {
        mwm[1] |= MwmFuncMinimize;
        mwm[2] |= MwmDecorMenu | MwmDecorMinimize;
    }
    if (motif != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, motif, motif, 32, mwm.size(),
                            mwm.data());
    if (role != WindowRole::Companion)
        return;

    // An ordinary window, as Qt marks it: window managers keep a utility or
    // dialog window of the same program above all its other windows, as if
    // it were transient for them. Kept out of the task bar and the pager by
    // its states instead, added to whatever states Qt or the user put there
    // before the window is mapped.
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    if (state == XCB_ATOM_NONE)
        return;
    std::vector<xcb_atom_t> states;
    const std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        states.assign(first, first + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t a = internAtom(c, name);
        if (a != XCB_ATOM_NONE && std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
}

#endif

// Writes the hints when the window is about to be mapped: the native window
// exists then, and a window manager reads them as it maps it.
class WindowRoleFilter : public QObject {
  public:
    WindowRoleFilter(QWidget& window, WindowRole role) : QObject(&window), role_(role) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent())
            writeHints(*static_cast<QWidget*>(watched));
        return false;
    }

  private:
    void writeHints([[maybe_unused]] QWidget& window) const {
#if defined(TONEVAULT_HAVE_XCB)
        // The offscreen platform answers as X11 too, without a connection.
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.isWindow())
            return;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c)
            return;
        writeX11Hints(c, static_cast<xcb_window_t>(window.winId()), role_);
        xcb_flush(c);
#endif
    }

    WindowRole role_;
};

} // namespace

void applyWindowRole(QWidget& window, WindowRole role) {
    window.installEventFilter(new WindowRoleFilter(window, role));
}

} // namespace tonevault
