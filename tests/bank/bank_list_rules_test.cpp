/*
 * Checks the rules behind the Bank list: how a slot's row is labelled, which selections move
 * together, where a moved block lands, and how dropped file names split into patch files and a
 * bank. Each rule is a free function over plain values or a Session, so each case pairs inputs
 * with an expected result. selectedBlock produces the SlotBlock that dropTarget and stepTarget
 * take.
 */
#include "ui/bank/bank_list_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace tonevault;

// Slots run in groups of four, U01-U04 then U11-U14, so slot 5 is U11 and slot 40 is U94. The
// stored code-page byte in the name comes back in its two-byte UTF-8 form. The last field is true
// for the edited slot 5 and false for slot 40, which stays as clearAll left it.
TEST(BankListRules, ARowShowsNumberNameAuthorAndWhetherItDiffers) {
    Session s;
    s.bank.clearAll();
    BankBaseline baseline;
    s.bank[5].Name.assign("Cr\xE8me"); // the record's code page
    s.bank[5].Author.assign("Sam");
    EXPECT_EQ(bankRow(s, baseline, 5), (BankRow{"U11", "Cr\xC3\xA8me", "Sam", true}));
    EXPECT_EQ(bankRow(s, baseline, 40), (BankRow{"U94", "", "", false}));

    // During an edit a row shows the patch as stored, until Store.
    s.CurrentPatch = 5;
    // SpareRecord keeps the record as it was when the edit began. The row does not follow what is
    // typed into the live slot afterwards.
    s.SpareRecord = s.bank[5];
    s.EditMode = true;
    s.bank[5].Name.assign("typing");
    EXPECT_EQ(bankRow(s, baseline, 5).name, "Cr\xC3\xA8me");
}

// A block exists only when the slots, once sorted, form one unbroken run inside 1..40. A gap, an
// empty list or a slot outside that range gives nothing.
TEST(BankListRules, OnlyAdjacentRowsMoveAsABlock) {
    struct Case {
        std::vector<int> slots;
        std::optional<SlotBlock> block;
    } cases[] = {
        {{7}, SlotBlock{7, 7}},       {{5, 6, 7}, SlotBlock{5, 7}},
        {{7, 5, 6}, SlotBlock{5, 7}}, // in any order
        {{5, 7}, std::nullopt},       {{}, std::nullopt},
        {{0, 1}, std::nullopt},       {{40, 41}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectedBlock(c.slots), c.block) << ::testing::PrintToString(c.slots);
}

// Gaps run from 1 to 41, with gap g just above slot g. A gap above the block becomes its new first
// slot. A gap below the block is reduced by the block's size: block 5..7 dropped in gap 9 lands at
// 9 - 3 = 6. Gaps from first to last + 1 cause no move.
TEST(BankListRules, WhereADraggedOrSteppedBlockGoes) {
    struct Drop {
        SlotBlock block;
        int gap;
        std::optional<int> to;
    } drops[] = {
        {{5, 5}, 1, 1},            // U11 to the top: U01-U04 shift down
        {{1, 1}, 6, 5},            // U01 below U11: it lands in slot 5
        {{5, 7}, 1, 1},            // three at once
        {{5, 7}, 41, 38},          // below the last row
        {{5, 7}, 5, std::nullopt}, // its own edges and inside: no move
        {{5, 7}, 6, std::nullopt},
        {{5, 7}, 8, std::nullopt},
        {{5, 7}, 9, 6},
        {{1, 1}, 0, std::nullopt},
        {{1, 1}, 42, std::nullopt},
    };
    for (const Drop& d : drops)
        EXPECT_EQ(dropTarget(d.block, d.gap), d.to)
            << d.block.first << ".." << d.block.last << " gap " << d.gap;

    // A step adds the direction to the first slot. It is refused when the block would leave 1..40.
    struct Step {
        SlotBlock block;
        int direction;
        std::optional<int> to;
    } steps[] = {
        {{5, 7}, -1, 4},
        {{5, 7}, +1, 6},
        {{1, 3}, -1, std::nullopt},
        {{38, 40}, +1, std::nullopt},
        {{40, 40}, -1, 39},
    };
    for (const Step& s : steps)
        EXPECT_EQ(stepTarget(s.block, s.direction), s.to)
            << s.block.first << ".." << s.block.last << " by " << s.direction;
}

TEST(BankListRules, ADropReadsPatchTextFilesIntoSlotsOrOpensABank) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int row;
        std::vector<std::string> patches;
        int leftOut;
        std::optional<std::string> bank;
    } cases[] = {
        {"three patches",
         {"/a/x.kt9", "/a/y.KT9", "/a/z.kt8"},
         11,
         {"/a/x.kt9", "/a/y.KT9", "/a/z.kt8"},
         0,
         std::nullopt},
        {"past the last slot",
         {"a.kt9", "b.kt9", "c.kt9"},
         39,
         {"a.kt9", "b.kt9"},
         1,
         std::nullopt},
        {"a bank alone", {"notes.txt", "live.ktb", "old.ktb"}, 3, {}, 0, "live.ktb"},
        {"patches win over a bank", {"live.ktb", "a.kt9"}, 3, {"a.kt9"}, 0, std::nullopt},
        {"nothing it reads", {"notes.txt", "song.mp3"}, 3, {}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names containing .kt9 or .kt8 in any case are kept in their order from the dropped row
        // on. Files past slot 40 are only counted, so three from row 39 leave one out. The first
        // .ktb is chosen only when no patch file is dropped.
        const DropPlan plan = planDrop(c.names, c.row);
        EXPECT_EQ(plan.patches, c.patches) << c.what;
        EXPECT_EQ(plan.firstSlot, c.row) << c.what;
        EXPECT_EQ(plan.leftOut, c.leftOut) << c.what;
        EXPECT_EQ(plan.bank, c.bank) << c.what;
    }
}
