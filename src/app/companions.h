#pragma once

#include "model/bank.h"

#include <QPointer>

#include <memory>

namespace tonevault {

class TAboutForm;
class TBankForm;
class TEQForm;
class TInfoForm;
class TMainForm;

// The About, Info, EQ and Bank windows, made right after the main window in
// that order. The Info and EQ windows are tool windows of the main window: they
// close with it, and closing the main window ends the program even while
// they are open.
class Companions {
  public:
    Companions();
    ~Companions();
    Companions(const Companions&) = delete;
    Companions& operator=(const Companions&) = delete;

    // Makes the windows, hidden, and hands them to the main window, which
    // fills, repaints, shows, hides, enables and disables them. The stored
    // window settings then place the Info and EQ windows and show those that
    // were open: placed before they are shown, so that a window manager puts
    // their frames, not their insides, where they were. Must outlive
    // `mainForm`, which keeps using the About window.
    void create(TMainForm& mainForm, Session& session);

    TAboutForm* about() const;
    TInfoForm* info() const;
    TEQForm* eq() const;
    TBankForm* bank() const;

  private:
    // Not a child of the main window: disabling the main window while it is
    // open would disable it too.
    std::unique_ptr<TAboutForm> about_;
    QPointer<TInfoForm> info_;
    QPointer<TEQForm> eq_;
    QPointer<TBankForm> bank_;
};

} // namespace tonevault
