#pragma once

#include "cursor.h"
#include "key_table.h"
#include "model/bank.h"
#include "store_texts.h"
#include "value_step.h"

#include <functional>

namespace tonevault {

// What a command leaves for the windows to redraw.
struct Redraw {
    bool highlight = false;   // the cursor moved, appeared or went away
    bool panel = false;       // RefreshPanel
    bool patchNumber = false; // the patch-number picture
    bool editMode = false;    // the edit started or ended: File button, Info boxes
    friend bool operator==(const Redraw&, const Redraw&) = default;
};

// Which companion windows RefreshPanel passes the patch on to. During an edit
// the Info window's boxes hold what is being typed, which only Store takes
// into the record, so RefreshPanel leaves them alone then; cancelling and
// Store end the edit first, so they refill the boxes as usual. The EQ curve
// is repainted during an edit only while the cursor is in the EQ column.
struct PanelTargets {
    bool fillInfo = false;
    bool repaintEq = false;
};
PanelTargets panelTargets(const Session& session);

// The main window's commands over one session: browsing, the edit with its
// cursor and value steps, Store and cancel. Each changes the session and
// says what must be redrawn; the window only turns clicks and keys into these
// calls and redraws.
class Editor {
  public:
    explicit Editor(Session& session) : s_(session) {}

    // Value Up / Value Down: a value step during an edit (always followed by
    // a redraw, also when nothing changed), a patch step outside one (no
    // wrap-around; at either end nothing changes and nothing is redrawn).
    Redraw valueUp() { return value(StepDirection::Up); }
    Redraw valueDown() { return value(StepDirection::Down); }

    // The four arrow buttons; nothing outside an edit.
    Redraw move(Move move);
    // A click on the value box of (column, row): during an edit the cursor
    // goes there, if the cell exists for this patch.
    Redraw select(int column, int row);
    // Insert and Delete: the top or the bottom of the selected value's range;
    // nothing outside an edit.
    Redraw setSelectedTo(Extreme extreme);

    // The Edit button: starts an edit, or cancels the running one.
    Redraw edit();
    // Store: ends a running edit keeping its changes, and takes the Info
    // window's texts into the current patch when the window is shown:
    // `takeInfoTexts` writes them (with storeInfoTexts); nothing is taken
    // without it.
    Redraw store(const std::function<void(PatchRecord&)>& takeInfoTexts);

  private:
    Redraw value(StepDirection direction);

    Session& s_;
};

} // namespace tonevault
