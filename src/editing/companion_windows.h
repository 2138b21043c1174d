#pragma once

#include "model/patch_record.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tonevault {

// The Info, EQ and About windows as the main window sees them: what
// RefreshPanel, the edit mode, Store and the windows that block the others
// need of them, without knowing their classes. Every step does nothing until
// a window implements it, so a missing window needs no check.

class CompanionWindow {
  public:
    virtual void setWindowShown(bool /*shown*/) {}
    // A disabled window takes no input (while About or Copy is open) but
    // still shows and paints its contents.
    virtual void setInputEnabled(bool /*enabled*/) {}

  protected:
    ~CompanionWindow() = default;
};

// The Info window's four texts as Store takes them, as single-byte
// characters of the record's code page, not yet cut to the fields' lengths.
struct InfoTexts {
    std::string name;
    std::string author;
    std::string email;
    // The notes as the memo displays them: a paragraph wider than the memo
    // is several lines here.
    std::vector<std::string> lines;
};

class InfoWindow : public CompanionWindow {
  public:
    // Name, author, e-mail and the notes up to the last non-empty one.
    virtual void fill(const PatchRecord& /*rec*/) {}
    // The four boxes take typing only during an edit.
    virtual void setEditable(bool /*editable*/) {}
    // What Store takes; nothing when there are no boxes to take texts from,
    // and Store then keeps the record's own.
    virtual std::optional<InfoTexts> typedTexts() const { return std::nullopt; }

    // The window of a run that has none.
    static InfoWindow& none();

  protected:
    ~InfoWindow() = default;
};

class EqWindow : public CompanionWindow {
  public:
    // Redraws the curve of the current patch at the next paint.
    virtual void repaintCurve() {}

    static EqWindow& none();

  protected:
    ~EqWindow() = default;
};

// The Bank window as the main window sees it: shown and hidden by File >
// Bank List and Ctrl+B, and told whenever the bank, the current slot, the
// edit mode or the saved state may have changed, so that it redraws what
// differs. It is never told of an edit's value steps: its rows show the
// bank between commands.
class BankWindow : public CompanionWindow {
  public:
    virtual bool windowShown() const { return false; }
    virtual void bankChanged() {}

    static BankWindow& none();

  protected:
    ~BankWindow() = default;
};

// The windows a dialog of the editor (About, Copy) keeps from input while it
// is open: the main window, which disables the Info and EQ windows with it.
class DialogOwner {
  public:
    virtual void dialogOpened() {}
    // By whatever closed it; the other windows take input again.
    virtual void dialogClosed() {}

  protected:
    ~DialogOwner() = default;
};

// The window that opens the Copy dialog: it takes no input while the dialog
// is open, and hears of every copy.
class CopyDialogOwner : public DialogOwner {
  public:
    // Slot `from` was copied over slot `to`; the panel shows what it did.
    virtual void copied(int /*from*/, int /*to*/) {}

  protected:
    ~CopyDialogOwner() = default;
};

// The one "disable the other windows while I am open" rule of About and
// Copy: each showing tells its owner once that it opened and once that it
// closed, however many of the ways to close it (OK, Cancel, Escape, the
// close box) report.
class OwnerBlock {
  public:
    void opened(DialogOwner& owner) {
        if (owner_)
            return;
        owner_ = &owner;
        owner.dialogOpened();
    }
    void closed() {
        if (DialogOwner* owner = std::exchange(owner_, nullptr))
            owner->dialogClosed();
    }

  private:
    DialogOwner* owner_ = nullptr;
};

class AboutWindow {
  public:
    // Shows the window above all others; `owner` takes no input until its
    // close box hides it again.
    virtual void open(DialogOwner& /*owner*/) {}

    static AboutWindow& none();

  protected:
    ~AboutWindow() = default;
};

inline InfoWindow& InfoWindow::none() {
    static struct : InfoWindow {
    } window;
    return window;
}

inline EqWindow& EqWindow::none() {
    static struct : EqWindow {
    } window;
    return window;
}

inline BankWindow& BankWindow::none() {
    static struct : BankWindow {
    } window;
    return window;
}

inline AboutWindow& AboutWindow::none() {
    static struct : AboutWindow {
    } window;
    return window;
}

} // namespace tonevault
