/*
 * Computes the Bank window's rules as plain functions, apart from any widget: the texts of one
 * row, whether a selection forms one block, where a drag or Alt+Up/Down puts that block, and how
 * dropped files split into patches or a bank.
 */
#include "bank_list_rules.h"

#include "editing/bank_history.h"
#include "editing/bank_steps.h"
#include "files/text_ops.h"
#include "model/windows1252.h"

#include <algorithm>

namespace tonevault {

BankRow bankRow(const Session& session, const BankBaseline& baseline, int slot) {
    const PatchRecord& rec = settledRecord(session, slot);
    return {slotLabel(slot), utf8FromCp1252(rec.Name.text()), utf8FromCp1252(rec.Author.text()),
            baseline.slotDiffers(session, slot)};
}

std::optional<SlotBlock> selectedBlock(std::vector<int> slots) {
    if (slots.empty())
        return std::nullopt;
    std::sort(slots.begin(), slots.end());
    // Duplicates go first, so the span check below holds: {3,4,4,5} becomes {3,4,5}, span 3 equals
    // size 3.
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    if (slots.front() < 1 || slots.back() > SlotCount)
        return std::nullopt;
    if (slots.back() - slots.front() + 1 != static_cast<int>(slots.size()))
        return std::nullopt;
    return SlotBlock{slots.front(), slots.back()};
}

std::optional<int> dropTarget(SlotBlock block, int gap) {
    if (gap < 1 || gap > SlotCount + 1)
        return std::nullopt;
    if (gap >= block.first && gap <= block.last + 1)
        return std::nullopt;
    // Slots taken out above the gap shift it up: block 3..5 dropped at gap 8 starts at 8 - 3 = 5,
    // filling 5..7.
    return gap < block.first ? gap : gap - block.count();
}

std::optional<int> stepTarget(SlotBlock block, int direction) {
    const int to = block.first + direction;
    if (to < 1 || to + block.count() - 1 > SlotCount)
        return std::nullopt;
    return to;
}

DropPlan planDrop(const std::vector<std::string>& names, int row) {
    DropPlan plan;
    plan.firstSlot = row;
    for (const std::string& name : names) {
        if (namesPatchText(name)) {
            // The next patch's slot is row plus those taken: dropped on 39, two fit (39, 40) and a
            // third is left out.
            if (row + static_cast<int>(plan.patches.size()) <= SlotCount)
                plan.patches.push_back(name);
            else
                ++plan.leftOut;
        } else if (namesBank(name) && !plan.bank) {
            plan.bank = name;
        }
    }
    // Any patch text file, even one left out, cancels opening a bank.
    if (!plan.patches.empty() || plan.leftOut > 0)
        plan.bank.reset();
    return plan;
}

} // namespace tonevault
