/*
 * Tests the bank's undo history, the saved-state baseline and the step labels. Commands change
 * session.bank directly; BankHistory::commit then records a labelled step only when the bank
 * differs from its present. Each step keeps the slot that was current before the command. undo and
 * redo restore whole banks, and an uncommitted change is first recorded as a step of its own.
 * During an edit the current slot counts as its SpareRecord, both for the history and for
 * BankBaseline, which compares the bank with the last one set as saved.
 */
#include "editing/bank_baseline.h"
#include "editing/bank_history.h"
#include "editing/bank_steps.h"
#include "model/bank_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tonevault;

namespace {

// "P7": built by append, since GCC 12 warns (wrongly, -Wrestrict) about
// "P" + std::to_string(n) once inlined.
std::string patchName(int n) {
    return std::string("P").append(std::to_string(n));
}

// A session whose slot s is named "P<s>", so a bank reads back as a list.
struct Numbered : Session {
    // Gives every slot a distinct name, so moves, swaps and copies show up in names().
    Numbered() {
        for (int s = 1; s <= SlotCount; ++s)
            bank[s].Name.assign(patchName(s));
    }
};

// Joins the names of slots first to last with single blanks. A cleared slot has an empty name and
// shows as a doubled blank, as in "P1 P5 P1  P4 P6".
std::string names(const Bank& bank, int first = 1, int last = 6) {
    std::string out;
    for (int s = first; s <= last; ++s)
        out += std::string(bank[s].Name.text()) + (s < last ? " " : "");
    return out;
}

// Whole-bank equality through Bank's operator==.
bool same(const Bank& a, const Bank& b) {
    return a == b;
}

} // namespace

// Each commit receives the slot that was current before the command. Undo restores the earlier
// bank together with that slot; redo restores the bank and the slot the command left current.
TEST(BankHistory, EachCommandIsOneStepUndoneAndRedoneInOrder) {
    Numbered s;
    BankHistory history;
    history.reset(s);

    struct Step {
        const char* label;
        std::function<void(Session&)> command;
        int slotBefore; // 0: the command keeps the current slot
        int current;    // after the command
        const char* names;
    } steps[] = {
        {"Move U11 to U01", [](Session& x) { movePatch(x.bank, 5, 1); }, 5, 1, "P5 P1 P2 P3 P4 P6"},
        {"Swap U01 with U02", [](Session& x) { swapPatches(x.bank, 1, 2); }, 0, 1,
         "P1 P5 P2 P3 P4 P6"},
        {"Copy U01 to U03", [](Session& x) { copyPatch(x.bank, 1, 3); }, 0, 1, "P1 P5 P1 P3 P4 P6"},
        {"Clear U04", [](Session& x) { clearPatch(x.bank, 4); }, 0, 1, "P1 P5 P1  P4 P6"},
    };
    // states[i] is the bank before step i, and slots[i + 1] is the slot current before it; index 0
    // holds the starting state.
    std::vector<Bank> states{s.bank};
    std::vector<int> slots{s.CurrentPatch};
    for (const Step& step : steps) {
        // A nonzero slotBefore makes that slot current before the command runs: the move starts
        // with slot 5 current and leaves slot 1 current.
        if (step.slotBefore)
            s.CurrentPatch = static_cast<std::uint8_t>(step.slotBefore);
        const int before = s.CurrentPatch;
        step.command(s);
        s.CurrentPatch = static_cast<std::uint8_t>(step.current);
        EXPECT_TRUE(history.commit(s, step.label, before)) << step.label;
        EXPECT_EQ(names(s.bank), step.names) << step.label;
        EXPECT_EQ(history.undoLabel(), step.label);
        states.push_back(s.bank);
        slots.push_back(before);
    }
    EXPECT_EQ(history.undoCount(), 4u);
    EXPECT_FALSE(history.canRedo());

    // Undoing runs newest first; after each undo, the undone step's label moves from the undo side
    // to the redo side.
    for (int i = 3; i >= 0; --i) {
        EXPECT_EQ(history.undoLabel(), steps[i].label);
        ASSERT_TRUE(history.undo(s));
        EXPECT_TRUE(same(s.bank, states[static_cast<std::size_t>(i)])) << "undo " << steps[i].label;
        EXPECT_EQ(s.CurrentPatch, slots[static_cast<std::size_t>(i) + 1])
            << "undo shows the slot that was current before " << steps[i].label;
        EXPECT_EQ(history.redoLabel(), steps[i].label);
    }
    EXPECT_FALSE(history.undo(s)) << "nothing more to undo";
    EXPECT_TRUE(same(s.bank, states[0]));

    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(history.redo(s));
        EXPECT_TRUE(same(s.bank, states[static_cast<std::size_t>(i) + 1])) << steps[i].label;
        EXPECT_EQ(s.CurrentPatch, steps[i].current);
    }
    EXPECT_FALSE(history.redo(s));
    // After every redo, the history's present bank equals the session's bank.
    EXPECT_TRUE(same(history.present(), s.bank));
}

TEST(BankHistory, OnlyAChangeIsAStepAndANewStepEndsRedo) {
    Numbered s;
    BankHistory history;
    history.reset(s);
    // Committing an unchanged bank, even after copying a slot onto itself, returns false and adds
    // no step.
    EXPECT_FALSE(history.commit(s, "Copy U01 to U01")) << "nothing changed";
    copyPatch(s.bank, 1, 1);
    EXPECT_FALSE(history.commit(s, "Copy U01 to U01"));
    EXPECT_FALSE(history.canUndo());

    clearPatch(s.bank, 2);
    history.commit(s, "Clear U02");
    history.undo(s);
    EXPECT_TRUE(history.canRedo());
    // Committing a new step after an undo discards the step that could have been redone.
    clearPatch(s.bank, 3);
    history.commit(s, "Clear U03");
    EXPECT_FALSE(history.canRedo()) << "a new step ends what could be redone";
    EXPECT_EQ(names(s.bank, 2, 3), "P2 ");

    // A change nobody committed is kept as a step of its own, not lost.
    s.bank[5].Name.assign("typed");
    // undo first records the uncommitted rename as a step labelled "Change" and then undoes it, so
    // that step moves to the redo side.
    ASSERT_TRUE(history.undo(s));
    EXPECT_EQ(s.bank[5].Name.text(), "P5");
    EXPECT_EQ(history.redoLabel(), "Change");
    EXPECT_EQ(history.undoLabel(), "Clear U03");
    // Likewise before a redo, which then stops: the change comes first.
    s.bank[6].Name.assign("typed");
    // redo with an uncommitted change commits the change and returns false without redoing
    // anything, so the typed name stays.
    EXPECT_FALSE(history.redo(s));
    EXPECT_EQ(s.bank[6].Name.text(), "typed");
    EXPECT_EQ(history.undoLabel(), "Change");
}

// During an edit the current slot counts as SpareRecord, so value changes there are no step and
// undo is refused. Changes to other slots still commit. Store, committed after EditMode is
// cleared, records the slot itself.
TEST(BankHistory, AnEditIsOneStepAtItsStoreAndNoStepWhenCancelled) {
    Numbered s;
    BankHistory history;
    history.reset(s);
    s.CurrentPatch = 3;
    // The edit: the current slot is worked on in place, its old state kept.
    s.SpareRecord = s.bank[3];
    s.EditMode = true;
    s.bank[3].Volume = 7;
    EXPECT_FALSE(history.commit(s, "value step")) << "a value step is no step";
    EXPECT_FALSE(history.undo(s)) << "no undo during an edit";
    EXPECT_EQ(s.bank[3].Volume, 7);

    // Copying the author to the remaining patches during the edit is a step
    // of its own; the current slot counts as it was before the edit.
    for (int slot = 3; slot <= SlotCount; ++slot)
        s.bank[slot].Author.assign("Sam");
    // In the recorded present, slot 3 keeps its pre-edit author and volume, while slot 4 gets the
    // new author.
    EXPECT_TRUE(history.commit(s, CopyToRemainingLabel));
    EXPECT_EQ(history.present()[3].Author.text(), "");
    EXPECT_EQ(history.present()[3].Volume, s.SpareRecord.Volume);
    EXPECT_EQ(history.present()[4].Author.text(), "Sam");

    // Store ends the edit and is one step.
    s.EditMode = false;
    // Store commits the edited slot, making two steps: the copy and the store.
    EXPECT_TRUE(history.commit(s, storeLabel(3)));
    EXPECT_EQ(history.undoCount(), 2u);
    history.undo(s);
    EXPECT_EQ(s.bank[3].Volume, s.SpareRecord.Volume);
    EXPECT_EQ(s.bank[3].Author.text(), "");
    EXPECT_EQ(s.bank[4].Author.text(), "Sam");
    history.undo(s);
    EXPECT_EQ(s.bank[4].Author.text(), "");

    // A cancelled edit puts the slot back: nothing to commit.
    history.redo(s);
    s.SpareRecord = s.bank[3];
    s.EditMode = true;
    s.bank[3].Volume = 9;
    // Putting SpareRecord back on cancel leaves the bank equal to the present, so the commit finds
    // nothing to record.
    s.bank[3] = s.SpareRecord;
    s.EditMode = false;
    EXPECT_FALSE(history.commit(s, storeLabel(3)));
}

// Only the last depth steps are kept. With depth 3 and 23 commits, undoing everything stops at
// volume 20, and those 3 steps then stand on the redo side.
TEST(BankHistory, KeepsTheLastStepsUpToItsDepth) {
    for (std::size_t depth : {std::size_t{1}, std::size_t{3}, BankHistory::DefaultDepth}) {
        Numbered s;
        BankHistory history(depth);
        history.reset(s);
        const int steps = static_cast<int>(depth) + 20;
        for (int i = 1; i <= steps; ++i) {
            s.bank[1].Volume = static_cast<std::uint8_t>(i);
            history.commit(s, "step " + std::to_string(i));
        }
        EXPECT_EQ(history.undoCount(), depth);
        while (history.undo(s)) {
        }
        EXPECT_EQ(s.bank[1].Volume, steps - static_cast<int>(depth))
            << "the oldest steps are gone, depth " << depth;
        EXPECT_EQ(history.redoCount(), depth);
    }
}

// The baseline starts as a new bank equal to a cleared one and compares every byte of every slot.
// During an edit the current slot counts as its SpareRecord, so changes not yet stored are not
// counted.
TEST(BankBaseline, UnsavedChangesAreWhatDiffersFromTheLastBankFile) {
    Session s;
    s.bank.clearAll();
    BankBaseline baseline;
    EXPECT_TRUE(baseline.isNewBank());
    EXPECT_FALSE(baseline.differs(s)) << "a new bank is the cleared one";

    s.bank[7].fill1847 = 1; // even a byte no window shows
    EXPECT_TRUE(baseline.differs(s));
    EXPECT_TRUE(baseline.slotDiffers(s, 7));
    EXPECT_FALSE(baseline.slotDiffers(s, 8));

    // set() records the bank and its file name as the saved state.
    baseline.set(s.bank, "/banks/live.ktb");
    EXPECT_FALSE(baseline.differs(s));
    EXPECT_EQ(baseline.file(), "/banks/live.ktb");

    // During an edit only what was stored counts.
    s.CurrentPatch = 7;
    s.SpareRecord = s.bank[7];
    s.EditMode = true;
    s.bank[7].Volume = 3;
    EXPECT_FALSE(baseline.differs(s));
    s.EditMode = false;
    EXPECT_TRUE(baseline.differs(s));

    struct Case {
        const char* file;
        bool unsaved;
        const char* text;
    } cases[] = {
        {"", false, "New bank"},
        {"", true, "New bank, unsaved changes"},
        {"live.ktb", false, "live.ktb"},
        {"live.ktb", true, "live.ktb, unsaved changes"},
    };
    // The status text shows the file name, or "New bank" when there is no file, followed by ",
    // unsaved changes" when the flag is set.
    for (const Case& c : cases)
        EXPECT_EQ(bankStatusText(c.file, c.unsaved), c.text);
}

// Labels use patch numbers rather than slot numbers; the cases here pair slot 1 with U01, 5 with
// U11, 17 with U41 and 40 with U94. A drop names its file when there is one, and counts the files
// when there are several.
TEST(BankSteps, NamesUseThePatchNumbers) {
    struct Case {
        std::string label;
        const char* expected;
    } cases[] = {
        {moveLabel(3, 3, 7), "Move U03 to U13"},
        {moveLabel(5, 7, 1), "Move U11-U13 to U01"},
        {swapLabel(1, 40), "Swap U01 with U94"},
        {copyLabel(9, 10), "Copy U21 to U22"},
        {copyLabel(1, 3, 5), "Copy U01-U03 to U11"},
        {clearLabel(4), "Clear U04"},
        {clearLabel(4, 5), "Clear U04-U11"},
        {storeLabel(17), "Store U41"},
        {openLabel("live.ktb"), "Open live.ktb"},
        {dropLabel("lead.kt9", 1, 9, 9), "Drop lead.kt9 into U21"},
        {dropLabel("a.kt9", 3, 9, 11), "Drop 3 files into U21-U23"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.label, c.expected);
}
