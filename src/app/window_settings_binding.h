#pragma once

#include "model/bank.h"
#include "settings/window_settings.h"
#include "ui/main/main_form.h"

#include <QPointer>
#include <QWidget>

namespace tonevault {

class SettingsStore;
class UserDialogs;

// Ties the stored window settings to the windows. The main window reads its
// part while it is created (through its readSettings hook) and writes
// everything when it closes (storeSettings); the Info and EQ windows each
// call their restore function while they are created.
class WindowSettingsBinding final : public MainFormHooks {
  public:
    WindowSettingsBinding(SettingsStore& store, Session& session, UserDialogs& dialogs);

    void readSettings() override { readMainWindowSettings(); }
    void storeSettings() override { storeAtClose(); }

    // The main window's creation step: the flags of the run-time state. Its
    // position waits for restoreMainWindow().
    void readMainWindowSettings();
    // Puts the created main window where it was, before it is first shown.
    void restoreMainWindow(QWidget& mainWindow);
    // For the Info and EQ windows, at the end of their creation: their
    // position, and their visibility (a window stored as open is shown; it
    // already is when it follows the run-time flag read with the main
    // window's settings).
    void restoreInfoWindow(QWidget& infoWindow);
    void restoreEqWindow(QWidget& eqWindow);
    // The Bank window: its position, size and visibility. Its five values
    // are written at close only once it exists.
    void restoreBankWindow(QWidget& bankWindow);

    // When the main window closes: all nine values (and the Bank window's),
    // from the windows as they are. A failure is shown in one message box and closing goes on.
    void storeAtClose();

  private:
    void restore(QWidget& window, const CompanionWindowSettings& stored, WindowPosition design);

    SettingsStore& store_;
    Session& session_;
    UserDialogs& dialogs_;
    MainWindowSettings main_;
    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> infoWindow_;
    QPointer<QWidget> eqWindow_;
    QPointer<QWidget> bankWindow_;
};

} // namespace tonevault
