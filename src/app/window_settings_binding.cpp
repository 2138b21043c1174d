/*
 * Connects the settings store to the windows. Reading fills main_ and copies its three flags into
 * the session. Each restore call remembers its window in a QPointer and places it through
 * keepOnScreen. storeAtClose reads the windows back into one WindowSettings and writes it.
 * restoreMainWindow must follow readMainWindowSettings, since the position comes from main_. A
 * window whose QPointer is unset or has become null contributes the stored or session values
 * instead.
 */
#include "window_settings_binding.h"

#include "settings/settings_store.h"
#include "ui/main/user_dialogs.h"

#include <QGuiApplication>
#include <QScreen>

#include <exception>

namespace tonevault {

namespace {

// The usable area of each connected screen, since keepOnScreen judges a position against all of
// them.
QList<QRect> availableScreens() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    return screens;
}

// The frame's top-left corner, since QWidget::x() and y() of a top-level window include its frame;
// move() in place() takes the same kind of position, so a stored value comes back as it was.
WindowPosition positionOf(const QWidget& window) {
    return {window.x(), window.y()};
}

void place(QWidget& window, WindowPosition stored, WindowPosition design) {
    const WindowPosition at =
        keepOnScreen(stored, window.frameGeometry().size(), availableScreens(), design);
    window.move(at.left, at.top);
}

} // namespace

WindowSettingsBinding::WindowSettingsBinding(SettingsStore& store, Session& session,
                                             UserDialogs& dialogs)
    : store_(store), session_(session), dialogs_(dialogs) {}

void WindowSettingsBinding::readMainWindowSettings() {
    main_ = tonevault::readMainWindowSettings(store_);
    session_.InfoShown = main_.infoVisible;
    session_.EqShown = main_.eqVisible;
    session_.ShowLoadInfo = main_.showLoadInfo;
}

void WindowSettingsBinding::restoreMainWindow(QWidget& mainWindow) {
    mainWindow_ = &mainWindow;
    place(mainWindow, main_.position, MainDesignPosition);
}

void WindowSettingsBinding::restoreInfoWindow(QWidget& infoWindow) {
    infoWindow_ = &infoWindow;
    restore(infoWindow, readInfoWindowSettings(store_), InfoDesignPosition);
}

void WindowSettingsBinding::restoreEqWindow(QWidget& eqWindow) {
    eqWindow_ = &eqWindow;
    restore(eqWindow, readEqWindowSettings(store_), EqDesignPosition);
}

void WindowSettingsBinding::restoreBankWindow(QWidget& bankWindow) {
    bankWindow_ = &bankWindow;
    const BankWindowSettings stored = readBankWindowSettings(store_);
    // Resized first, so that the frame size place() passes to keepOnScreen is already the stored
    // one.
    bankWindow.resize(stored.size);
    restore(bankWindow, {stored.position, stored.visible}, BankDesignPosition);
}

void WindowSettingsBinding::restore(QWidget& window, const CompanionWindowSettings& stored,
                                    WindowPosition design) {
    place(window, stored.position, design);
    if (stored.visible)
        window.show();
}

void WindowSettingsBinding::storeAtClose() {
    WindowSettings s;
    s.main = mainWindow_ ? positionOf(*mainWindow_) : main_.position;
    // Until a companion window exists, what was read goes back unchanged,
    // with the run-time flag for its visibility.
    const CompanionWindowSettings info = readInfoWindowSettings(store_);
    const CompanionWindowSettings eq = readEqWindowSettings(store_);
    s.info = infoWindow_ ? positionOf(*infoWindow_) : info.position;
    // A null QPointer, for a window never restored or already deleted, falls back to the session
    // flag that reading the main settings filled.
    s.infoVisible = infoWindow_ ? infoWindow_->isVisible() : session_.InfoShown;
    s.eq = eqWindow_ ? positionOf(*eqWindow_) : eq.position;
    s.eqVisible = eqWindow_ ? eqWindow_->isVisible() : session_.EqShown;
    s.showLoadInfo = session_.ShowLoadInfo;
    if (bankWindow_)
        s.bank = BankWindowSettings{positionOf(*bankWindow_), bankWindow_->isVisible(),
                                    bankWindow_->size()};
    try {
        writeWindowSettings(store_, s);
    } catch (const std::exception& e) {
        dialogs_.showError(nullptr, QStringLiteral("The window settings could not be saved.\n%1")
                                        .arg(QString::fromLocal8Bit(e.what())));
    }
}

} // namespace tonevault
