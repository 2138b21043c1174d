#pragma once

#include "model/patch_record.h"

#include <functional>
#include <string>
#include <vector>

namespace tonevault {

// The Info, EQ and About windows as the main window sees them: what
// RefreshPanel, the edit mode, Store and the windows that block the others
// need of them, without knowing their classes.

class CompanionWindow {
  public:
    virtual void setWindowShown(bool shown) = 0;
    // A disabled window takes no input (while About or Copy is open) but
    // still shows and paints its contents.
    virtual void setInputEnabled(bool enabled) = 0;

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
    virtual void fill(const PatchRecord& rec) = 0;
    // The four boxes take typing only during an edit.
    virtual void setEditable(bool editable) = 0;
    virtual InfoTexts texts() const = 0;

  protected:
    ~InfoWindow() = default;
};

class EqWindow : public CompanionWindow {
  public:
    // Redraws the curve of the current patch at the next paint.
    virtual void repaintCurve() = 0;

  protected:
    ~EqWindow() = default;
};

class AboutWindow {
  public:
    // Shows the window above all others; `closed` runs when its close box
    // hides it again.
    virtual void open(std::function<void()> closed) = 0;

  protected:
    ~AboutWindow() = default;
};

} // namespace tonevault
