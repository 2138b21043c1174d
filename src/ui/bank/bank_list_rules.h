#pragma once

#include "editing/bank_baseline.h"
#include "model/bank.h"

#include <optional>
#include <string>
#include <vector>

namespace tonevault {

// The rules of the Bank window, apart from the window: what a row shows,
// where a drag or Alt+Up/Down takes a block of rows, and what a drop of
// files does.

// One row of the list, texts in UTF-8.
struct BankRow {
    std::string number; // "U01".."U94"
    std::string name;
    std::string author;
    bool changed = false; // differs from the last bank file opened or saved

    friend bool operator==(const BankRow&, const BankRow&) = default;
};
BankRow bankRow(const Session& session, const BankBaseline& baseline, int slot);

// A block of adjacent slots.
struct SlotBlock {
    int first = 1;
    int last = 1;

    int count() const { return last - first + 1; }
    friend bool operator==(const SlotBlock&, const SlotBlock&) = default;
};

// The selected slots as one block; nothing when they are not adjacent (or
// none are selected), since only a block can move as one.
std::optional<SlotBlock> selectedBlock(std::vector<int> slots);

// Where `block` starts after it is dropped in the gap before slot `gap`
// (1..41, 41 being below the last row); nothing when that leaves it where it
// is (a gap inside the block or at its edges).
std::optional<int> dropTarget(SlotBlock block, int gap);

// Alt+Up (-1) and Alt+Down (+1): the block one slot up or down; nothing at
// the top or the bottom.
std::optional<int> stepTarget(SlotBlock block, int direction);

// Files dropped onto the list, taken by their names as Open would take them.
struct DropPlan {
    // Patch text files, one per slot from the row they were dropped on, in
    // the order given; those that find no slot below the last are left out.
    std::vector<std::string> patches;
    int firstSlot = 1;
    int leftOut = 0;
    // Without patch text files: the first bank file, opened as a bank.
    std::optional<std::string> bank;
};
// `names` as the file system spells them; `row` the slot dropped on.
DropPlan planDrop(const std::vector<std::string>& names, int row);

} // namespace tonevault
