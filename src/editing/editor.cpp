/*
 * Carries out the main window's commands on the session's current patch and cursor, and reports
 * what must be redrawn. Starting an edit keeps a whole-record copy in SpareRecord; cancelling puts
 * it back, while Store only clears EditMode, so the changes stay.
 */
#include "editor.h"

#include "model/display_tables.h"

namespace tonevault {

PanelTargets panelTargets(const Session& s) {
    // For example, during an edit with the cursor in column 4 and both windows shown, fillInfo is
    // false and repaintEq is true.
    return {.fillInfo = s.InfoShown && !s.EditMode,
            .repaintEq = s.EqShown && (!s.EditMode || s.SelColumn == 4)};
}

Redraw Editor::value(StepDirection direction) {
    if (s_.EditMode) {
        stepValue(s_.current(), s_.SelColumn, s_.SelRow, direction);
        return {.panel = true};
    }
    const int next = s_.CurrentPatch + (direction == StepDirection::Up ? 1 : -1);
    // Browsing stops at slots 1 and SlotCount: Value Down from slot 1 gives 0 and returns an empty
    // Redraw.
    if (next < 1 || next > SlotCount)
        return {};
    s_.CurrentPatch = static_cast<std::uint8_t>(next);
    return {.panel = true, .patchNumber = true};
}

Redraw Editor::move(Move move) {
    if (!s_.EditMode)
        return {};
    // The move is checked against the current record, so it skips this patch's holes.
    const Cell to = moveCursor({s_.SelColumn, s_.SelRow}, move, s_.current());
    s_.SelColumn = static_cast<std::uint8_t>(to.column);
    s_.SelRow = static_cast<std::uint8_t>(to.row);
    return {.highlight = true};
}

Redraw Editor::select(int column, int row) {
    if (!s_.EditMode || !cellExists(column, row, s_.current()))
        return {};
    s_.SelColumn = static_cast<std::uint8_t>(column);
    s_.SelRow = static_cast<std::uint8_t>(row);
    return {.highlight = true};
}

Redraw Editor::setSelectedTo(Extreme extreme) {
    if (!s_.EditMode)
        return {};
    setToExtreme(s_.current(), s_.SelColumn, s_.SelRow, extreme);
    return {.panel = true};
}

Redraw Editor::edit() {
    if (!s_.EditMode) {
        // The undo copy is the whole record, fill bytes and all.
        s_.SpareRecord = s_.current();
        s_.EditMode = true;
        s_.SelColumn = 1;
        s_.SelRow = 1;
        return {.highlight = true, .editMode = true};
    }
    // Cancel: the record goes back to the copy taken when the edit began, dropping every step made
    // since.
    s_.EditMode = false;
    s_.current() = s_.SpareRecord;
    return {.highlight = true, .panel = true, .editMode = true};
}

Redraw Editor::store(const std::function<void(PatchRecord&)>& takeInfoTexts) {
    Redraw redraw{.panel = true}; // the panel and the Info window show what was stored
    if (s_.EditMode) {
        s_.EditMode = false;
        redraw.highlight = true;
        redraw.editMode = true;
    }
    // The texts go into the current record after the edit has ended; with the Info window hidden,
    // the record keeps its own texts.
    if (s_.InfoShown && takeInfoTexts)
        takeInfoTexts(s_.current());
    return redraw;
}

} // namespace tonevault
