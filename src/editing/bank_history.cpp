/*
 * Keeps undo and redo as deques of whole-bank snapshots around one present bank. commit compares
 * the session's settled bank with the present and, on a difference, pushes the old present as a
 * step and takes the new bank. undo and redo swap a step's snapshot with the present, copy it into
 * the session and move the step to the other list. Both refuse during an edit and commit any
 * uncommitted change first.
 */
#include "bank_history.h"

#include <cstring>
#include <utility>

namespace tonevault {

const PatchRecord& settledRecord(const Session& session, int slot) {
    if (session.EditMode && slot == session.CurrentPatch)
        return session.SpareRecord;
    return session.bank[slot];
}

BankHistory::BankHistory(std::size_t depth)
    : depth_(depth == 0 ? 1 : depth), present_(std::make_unique<Bank>()) {}

void BankHistory::reset(const Session& session) {
    undo_.clear();
    redo_.clear();
    takePresent(session);
}

bool BankHistory::differsFromPresent(const Session& session) const {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const PatchRecord& settled = settledRecord(session, slot);
        if (std::memcmp(&settled, &(*present_)[slot], sizeof(PatchRecord)) != 0)
            return true;
    }
    return false;
}

void BankHistory::takePresent(const Session& session) {
    *present_ = session.bank;
    if (session.EditMode)
        (*present_)[session.CurrentPatch] = session.SpareRecord;
}

bool BankHistory::commit(const Session& session, std::string label, int slotBefore) {
    if (!differsFromPresent(session))
        return false;
    // The step keeps a copy of the old present, which is the bank before the change. A slotBefore
    // of 0 falls back to the current patch.
    Step step{std::move(label), std::make_unique<Bank>(*present_),
              slotBefore == 0 ? session.CurrentPatch : slotBefore, session.CurrentPatch};
    takePresent(session);
    undo_.push_back(std::move(step));
    if (undo_.size() > depth_)
        undo_.pop_front();
    redo_.clear();
    return true;
}

std::string BankHistory::undoLabel() const {
    return undo_.empty() ? std::string() : undo_.back().label;
}

std::string BankHistory::redoLabel() const {
    return redo_.empty() ? std::string() : redo_.back().label;
}

bool BankHistory::undo(Session& session) {
    if (session.EditMode)
        return false;
    // An uncommitted change becomes its own step here and is the one undone next. That commit also
    // clears the redo list.
    commit(session, "Change");
    if (undo_.empty())
        return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    // After the swap, step.other holds the bank from after the step, so redoing the same step
    // swaps it back.
    std::swap(step.other, present_);
    session.bank = *present_;
    session.CurrentPatch = static_cast<std::uint8_t>(step.slotBefore);
    redo_.push_back(std::move(step));
    return true;
}

bool BankHistory::redo(Session& session) {
    if (session.EditMode || redo_.empty())
        return false;
    // A change made after the undo belongs before the redo list, which it
    // would otherwise overwrite: it is kept as a step and ends redoing.
    if (commit(session, "Change"))
        return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    std::swap(step.other, present_);
    session.bank = *present_;
    session.CurrentPatch = static_cast<std::uint8_t>(step.slotAfter);
    undo_.push_back(std::move(step));
    return true;
}

} // namespace tonevault
