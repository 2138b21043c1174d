/*
 * Tests the edit cursor's moves over the parameter grid of nine columns and six rows, where the
 * holes depend on the record's modulation type. moveCursor takes a cell, a move and a record, and
 * returns the new cell. cellExists says whether the cursor may stand on a column and row for that
 * record. The first test is a table of single moves. The second walks each column both ways. The
 * third tries every move from every valid cell for several types.
 */
#include "editing/cursor.h"
#include "model/bank.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tonevault;

namespace {

// Builds a cleared record with only ModType set. ModType is the one part of the record that
// decides which cells in column 7 are holes here.
PatchRecord withModType(int type) {
    PatchRecord rec{};
    ClearPatch(rec);
    rec.ModType = static_cast<std::uint8_t>(type);
    return rec;
}

// Gives a label for failure messages. The fallback covers a value outside the four enumerators.
const char* name(Move m) {
    switch (m) {
    case Move::Left:
        return "Left";
    case Move::Right:
        return "Right";
    case Move::Up:
        return "Up";
    case Move::Down:
        return "Down";
    }
    return "?";
}

} // namespace

TEST(Cursor, MovesOverTheHolesAndWrapsAtTheEdges) {
    // Each case is one move on a fresh record. From the table, a sideways move onto a hole keeps
    // the new column and drops to the nearest row below. For example, Right from (4,6) ends on
    // (5,2) because column 5 has only rows 1 and 2.
    struct Case {
        Cell from;
        Move move;
        int modType;
        Cell to;
    } cases[] = {
        // Wrapping sideways, with the row moving up where the column lacks it.
        {{1, 4}, Move::Left, 0, {9, 4}},
        {{9, 3}, Move::Right, 0, {1, 2}},
        {{9, 6}, Move::Right, 0, {1, 6}},
        {{1, 1}, Move::Left, 0, {9, 1}},
        {{4, 6}, Move::Right, 0, {5, 2}},
        {{7, 5}, Move::Left, 0, {6, 3}},
        {{6, 3}, Move::Left, 0, {5, 2}},
        {{4, 5}, Move::Left, 0, {3, 4}},
        {{3, 6}, Move::Left, 0, {2, 5}},
        {{1, 6}, Move::Right, 0, {2, 5}},
        {{2, 5}, Move::Right, 0, {3, 4}},
        {{3, 4}, Move::Left, 0, {2, 4}},
        {{6, 2}, Move::Right, 0, {7, 2}},
        {{5, 2}, Move::Right, 0, {6, 2}},
        // The third modulation value is a hole for types 3 and above.
        {{8, 6}, Move::Left, 3, {7, 5}},
        {{8, 6}, Move::Left, 6, {7, 5}},
        {{8, 6}, Move::Left, 200, {7, 5}}, // a type from a bank file
        {{8, 6}, Move::Left, 0, {7, 6}},
        {{8, 6}, Move::Left, 2, {7, 6}},
        {{7, 1}, Move::Up, 5, {7, 5}},
        {{7, 1}, Move::Up, 1, {7, 6}},
        {{7, 5}, Move::Down, 3, {7, 1}},
        {{7, 5}, Move::Down, 2, {7, 6}},
        // Up and down pass over holes in their own direction.
        {{1, 2}, Move::Down, 0, {1, 4}},
        {{1, 4}, Move::Up, 0, {1, 2}},
        {{1, 6}, Move::Down, 0, {1, 1}},
        {{2, 5}, Move::Down, 0, {2, 1}},
        {{2, 1}, Move::Up, 0, {2, 5}},
        {{3, 4}, Move::Down, 0, {3, 6}},
        {{3, 6}, Move::Up, 0, {3, 4}},
        {{5, 2}, Move::Down, 0, {5, 1}},
        {{5, 1}, Move::Up, 0, {5, 2}},
        {{6, 1}, Move::Up, 0, {6, 3}},
        {{6, 3}, Move::Down, 0, {6, 1}},
        {{9, 6}, Move::Down, 0, {9, 1}},
        {{4, 1}, Move::Up, 0, {4, 6}},
    };
    for (const Case& c : cases) {
        const Cell to = moveCursor(c.from, c.move, withModType(c.modType));
        EXPECT_EQ(to, c.to) << name(c.move) << " from (" << c.from.column << "," << c.from.row
                            << ") with ModType " << c.modType << " gave (" << to.column << ","
                            << to.row << ")";
    }
}

// Up and Down cycle through each column's cells in both directions.
TEST(Cursor, VisitsEveryColumnInOrder) {
    // Lists a column's cells from top to bottom. Column 7 appears twice because type 3 removes its
    // row 6.
    struct Column {
        int column;
        int modType;
        std::vector<int> rows;
    } columns[] = {
        {1, 0, {1, 2, 4, 5, 6}},    {2, 0, {1, 2, 3, 4, 5}}, {3, 0, {1, 2, 3, 4, 6}},
        {4, 0, {1, 2, 3, 4, 5, 6}}, {5, 0, {1, 2}},          {6, 0, {1, 2, 3}},
        {7, 2, {1, 2, 3, 4, 5, 6}}, {7, 3, {1, 2, 3, 4, 5}}, {8, 0, {1, 2, 3, 4, 5, 6}},
        {9, 0, {1, 2, 3, 4, 5, 6}},
    };
    for (const Column& col : columns) {
        SCOPED_TRACE("column " + std::to_string(col.column) + " type " +
                     std::to_string(col.modType));
        const PatchRecord rec = withModType(col.modType);
        const std::size_t n = col.rows.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Cell here{col.column, col.rows[i]};
            // The modulo wraps the last row to the first: for column 5 with rows {1, 2}, Down from
            // 2 expects 1. Adding n before subtracting keeps the Up index from going negative at i
            // = 0.
            EXPECT_EQ(moveCursor(here, Move::Down, rec), (Cell{col.column, col.rows[(i + 1) % n]}));
            EXPECT_EQ(moveCursor(here, Move::Up, rec),
                      (Cell{col.column, col.rows[(i + n - 1) % n]}));
        }
    }
}

// From every cell the cursor can stand on, every move lands on one too.
TEST(Cursor, NeverLandsOnAHole) {
    // The types fall on both sides of the column 7 rule: 0 and 2 keep row 6, while 3, 6 and 9
    // remove it.
    for (int type : {0, 2, 3, 6, 9}) {
        const PatchRecord rec = withModType(type);
        for (int c = 1; c <= 9; ++c)
            for (int r = 1; r <= 6; ++r) {
                if (!cellExists(c, r, rec))
                    continue;
                for (Move m : {Move::Left, Move::Right, Move::Up, Move::Down}) {
                    const Cell to = moveCursor({c, r}, m, rec);
                    EXPECT_TRUE(cellExists(to.column, to.row, rec))
                        << name(m) << " from (" << c << "," << r << ") type " << type;
                }
            }
    }
    // These are spot checks on cellExists itself: a hole, a cell outside the grid, and the one
    // cell whose presence follows the type.
    EXPECT_FALSE(cellExists(1, 3, withModType(0)));
    EXPECT_FALSE(cellExists(0, 0, withModType(0)));
    EXPECT_TRUE(cellExists(7, 6, withModType(2)));
    EXPECT_FALSE(cellExists(7, 6, withModType(3)));
}
