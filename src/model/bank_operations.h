#pragma once

#include "bank.h"

namespace tonevault {

// The ways a librarian reorganises a bank. The command-line tool, the Copy
// dialog and the Bank window all go through these, so that a move means the
// same thing everywhere. Slots are 1..40; a slot outside that range throws
// std::out_of_range and leaves the bank as it was. Every copy carries whole
// records, fill bytes and old characters behind a text's length included.

// Moves the patch of `from` to `to` as a list reorder: the patches between
// shift by one toward `from`'s old place.
void movePatch(Bank& bank, int from, int to);

// Moves the adjacent slots first..last as one block so that it starts at
// `to`; the patches it passes over shift by the block's length into the
// room it left. `to` must leave the whole block inside the bank
// (1 <= to <= 41 - (last - first + 1)).
void moveBlock(Bank& bank, int first, int last, int to);

// Where the patch that was in `slot` is after moveBlock(first, last, to).
int slotAfterBlockMove(int first, int last, int to, int slot);

// Exchanges two patches.
void swapPatches(Bank& bank, int a, int b);

// Copies the record of `from` over `to`; the same slot changes nothing.
void copyPatch(Bank& bank, int from, int to);

// Copies the adjacent slots first..last over the block that starts at `to`,
// in order; the two blocks may overlap. The block must fit as for moveBlock.
void copyBlock(Bank& bank, int first, int last, int to);

// Puts a record read from elsewhere (another bank, a patch text file) into
// `slot`.
void putRecord(Bank& bank, int slot, const PatchRecord& record);

// Clears one patch, or all 40, as ClearPatch does.
void clearPatch(Bank& bank, int slot);
void clearBank(Bank& bank);

} // namespace tonevault
