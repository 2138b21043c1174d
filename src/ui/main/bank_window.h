#pragma once

#include "companion_windows.h"

namespace tonevault {

// The Bank window as the main window sees it: shown and hidden by File >
// Bank List and Ctrl+B, and told whenever the bank, the current slot, the
// edit mode or the saved state may have changed, so that it redraws what
// differs. It is never told of an edit's value steps: its rows show the
// bank between commands.
class BankWindow : public CompanionWindow {
  public:
    virtual bool windowShown() const = 0;
    virtual void bankChanged() = 0;

  protected:
    ~BankWindow() = default;
};

} // namespace tonevault
