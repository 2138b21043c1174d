#pragma once

#include "model/patch_record.h"

namespace tonevault {

// A panel cell: effect column 1..9, row 1..6.
struct Cell {
    int column;
    int row;
    friend bool operator==(const Cell&, const Cell&) = default;
};

enum class Move { Left, Right, Up, Down };

// Whether the cursor may stand on (column, row): the cell has a value box and
// the value takes part in this patch (the third modulation value only for the
// types that use it).
bool cellExists(int column, int row, const PatchRecord& rec);

// The cell the cursor reaches from `from`. Moves wrap around at the edges and
// never land on a hole: a sideways move keeps the row, or takes the nearest
// row above it that the new column has; an upward or downward move passes over
// holes in its own direction, wrapping to the other end of the column.
Cell moveCursor(Cell from, Move move, const PatchRecord& rec);

} // namespace tonevault
