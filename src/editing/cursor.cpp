/*
 * Finds where the panel cursor may stand and where an arrow move takes it, asking the parameter
 * table for each cell and whether that cell takes part in the given record.
 */
#include "cursor.h"

#include "model/parameter_table.h"

#include <algorithm>

namespace tonevault {

bool cellExists(int column, int row, const PatchRecord& rec) {
    const Parameter* p = parameterAt(column, row);
    return p && exists(*p, rec);
}

Cell moveCursor(Cell from, Move move, const PatchRecord& rec) {
    // Row 1 exists in every column, so every search below ends.
    int c = std::clamp(from.column, 1, ColumnCount);
    int r = std::clamp(from.row, 1, RowCount);
    switch (move) {
    case Move::Left:
    case Move::Right:
        // The column wraps: Left from column 1 goes to ColumnCount, and Right from ColumnCount
        // goes to column 1.
        c = move == Move::Left ? (c == 1 ? ColumnCount : c - 1) : (c == ColumnCount ? 1 : c + 1);
        // Walks up the new column until a row exists there; row 1 always stops it.
        while (!cellExists(c, r, rec))
            --r;
        break;
    case Move::Up:
        do
            r = r == 1 ? RowCount : r - 1;
        while (!cellExists(c, r, rec));
        break;
    case Move::Down:
        do
            r = r == RowCount ? 1 : r + 1;
        while (!cellExists(c, r, rec));
        break;
    }
    return {c, r};
}

} // namespace tonevault
