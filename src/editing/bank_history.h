#pragma once

#include "model/bank.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

namespace tonevault {

// The record of `slot` as the bank holds it between commands: during an edit
// the current slot holds the values being tried, and what counts is the
// patch as it was before the edit (SpareRecord), which cancelling puts back.
const PatchRecord& settledRecord(const Session& session, int slot);

// Undo and redo of the changes to the bank: a bounded list of whole-bank
// snapshots (a bank is 73,920 bytes, so a hundred steps are cheap), each
// with the current slot before and after it.
//
// The history keeps the bank as the last step left it (the present state).
// After every command that may have changed the bank from outside an edit,
// the caller commits: when the bank differs from the present state, that is
// one step. An edit's value steps are never committed on their own; its
// Store is the one step. During an edit the current slot counts as it was
// before the edit (settledRecord), so a command that changes other slots
// then (copying a text to the remaining patches) is a step of its own.
class BankHistory {
  public:
    static constexpr std::size_t DefaultDepth = 100;

    explicit BankHistory(std::size_t depth = DefaultDepth);

    // Forgets every step; the session's bank is the present state.
    void reset(const Session& session);

    // Records one step named `label` ("Move U03 to U07") when the bank
    // differs from the present state, and empties the redo list; with no
    // difference nothing is recorded. `slotBefore` is the slot that was
    // current before the command (0: the current slot now), which undo
    // shows again. The oldest step goes once there are more than the depth.
    bool commit(const Session& session, std::string label, int slotBefore = 0);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // What undo or redo would do, as the step was named; empty when nothing.
    std::string undoLabel() const;
    std::string redoLabel() const;
    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }

    // Puts back the bank and the current slot from before the last step, or
    // from after the last undone one. Nothing happens (false) when there is
    // no such step or an edit is running. A change that was never committed
    // is committed first (as "Change"), so that it is undone, not lost.
    bool undo(Session& session);
    bool redo(Session& session);

    // The bank as the last step left it.
    const Bank& present() const { return *present_; }

  private:
    struct Step {
        std::string label;
        std::unique_ptr<Bank> other; // the bank on the far side of the step
        int slotBefore = 1;
        int slotAfter = 1;
    };

    bool differsFromPresent(const Session& session) const;
    void takePresent(const Session& session);

    std::size_t depth_;
    std::unique_ptr<Bank> present_;
    std::deque<Step> undo_; // oldest first
    std::deque<Step> redo_; // the next redo last
};

} // namespace tonevault
