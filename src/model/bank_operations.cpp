#include "bank_operations.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tonevault {

namespace {

// The messages are appended piece by piece: GCC 12 warns, wrongly
// (-Wrestrict), about "text" + std::to_string(n) once it is inlined.
[[noreturn]] void refuse(std::initializer_list<std::string_view> parts) {
    std::string message;
    for (std::string_view part : parts)
        message.append(part);
    throw std::out_of_range(message);
}

void checkSlot(int slot) {
    if (slot < 1 || slot > SlotCount)
        refuse({"no patch slot ", std::to_string(slot)});
}

void checkBlock(int first, int last, int to) {
    checkSlot(first);
    checkSlot(last);
    if (last < first)
        refuse({"no block of slots ", std::to_string(first), "..", std::to_string(last)});
    const int count = last - first + 1;
    if (to < 1 || to + count - 1 > SlotCount)
        refuse({"a block of ", std::to_string(count), " patches cannot start at slot ",
                std::to_string(to)});
}

} // namespace

void movePatch(Bank& bank, int from, int to) {
    checkSlot(to);
    moveBlock(bank, from, from, to);
}

void moveBlock(Bank& bank, int first, int last, int to) {
    checkBlock(first, last, to);
    auto& r = bank.records();
    const auto at = [&](int slot) { return r.begin() + (slot - 1); };
    if (to < first)
        std::rotate(at(to), at(first), at(last + 1));
    else if (to > first)
        std::rotate(at(first), at(last + 1), at(to + (last - first) + 1));
}

int slotAfterBlockMove(int first, int last, int to, int slot) {
    checkBlock(first, last, to);
    checkSlot(slot);
    const int count = last - first + 1;
    if (slot >= first && slot <= last)
        return slot - first + to;
    if (to < first && slot >= to && slot < first)
        return slot + count; // passed over on the way up: moves down
    if (to > first && slot > last && slot <= to + count - 1)
        return slot - count; // passed over on the way down: moves up
    return slot;
}

void swapPatches(Bank& bank, int a, int b) {
    std::swap(bank[a], bank[b]);
}

void copyPatch(Bank& bank, int from, int to) {
    checkSlot(from);
    bank[to] = bank[from];
}

void copyBlock(Bank& bank, int first, int last, int to) {
    checkBlock(first, last, to);
    const auto& r = bank.records();
    // Through a copy of the block, so that an overlap reads every record
    // before it is written over.
    const std::vector<PatchRecord> block(r.begin() + (first - 1), r.begin() + last);
    for (std::size_t i = 0; i < block.size(); ++i)
        bank[to + static_cast<int>(i)] = block[i];
}

void putRecord(Bank& bank, int slot, const PatchRecord& record) {
    bank[slot] = record;
}

void clearPatch(Bank& bank, int slot) {
    ClearPatch(bank[slot]);
}

void clearBank(Bank& bank) {
    bank.clearAll();
}

} // namespace tonevault
