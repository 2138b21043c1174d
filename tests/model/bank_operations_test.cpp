/*
 * Checks the slot operations on a bank. Each slot starts with its own number in both its name and
 * a fill byte, one operation runs, and order() reads back which original patch each slot now
 * holds. Expected orders are the identity 1..40 with a few slots overridden. The move tests also
 * check slotAfterBlockMove against the resulting bank. A slot outside 1..SlotCount must throw
 * std::out_of_range and leave the bank unchanged.
 */
#include "model/bank_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tonevault;

namespace {

// "P7": built by append, since GCC 12 warns (wrongly, -Wrestrict) about
// "P" + std::to_string(n) once inlined.
std::string patchName(int n) {
    return std::string("P").append(std::to_string(n));
}

// A bank whose slot s holds patch number s in its name and in a fill byte,
// so that an order can be read back and a whole-record copy seen.
Bank numbered() {
    Bank bank;
    for (int s = 1; s <= SlotCount; ++s) {
        // The name lets order() check that the text moved with its record, and the fill byte shows
        // that the bytes beyond the named values moved too.
        bank[s].Name.assign(patchName(s));
        bank[s].fill1847 = static_cast<std::uint8_t>(s);
    }
    return bank;
}

// Which original patch each slot holds, slots 1..40.
std::vector<int> order(const Bank& bank) {
    std::vector<int> o;
    for (int s = 1; s <= SlotCount; ++s) {
        EXPECT_EQ(bank[s].Name.text(), patchName(bank[s].fill1847));
        o.push_back(bank[s].fill1847);
    }
    return o;
}

// The identity order with `changes` (slot, original patch) applied.
std::vector<int> expected(std::initializer_list<std::pair<int, int>> changes) {
    std::vector<int> o;
    for (int s = 1; s <= SlotCount; ++s)
        o.push_back(s);
    for (auto [slot, patch] : changes)
        o[static_cast<std::size_t>(slot - 1)] = patch;
    return o;
}

} // namespace

TEST(BankOperations, MoveIsAListReorder) {
    struct Case {
        int from, to;
        std::vector<int> order;
    } cases[] = {
        {5, 1, expected({{1, 5}, {2, 1}, {3, 2}, {4, 3}, {5, 4}})},
        {1, 5, expected({{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}})},
        {40, 1,
         [] {
             std::vector<int> o{40};
             for (int s = 1; s < SlotCount; ++s)
                 o.push_back(s);
             return o;
         }()},
        {1, 40,
         [] {
             std::vector<int> o;
             for (int s = 2; s <= SlotCount; ++s)
                 o.push_back(s);
             o.push_back(1);
             return o;
         }()},
        {12, 13, expected({{12, 13}, {13, 12}})},
        {7, 7, expected({})},
    };
    for (const Case& c : cases) {
        Bank bank = numbered();
        movePatch(bank, c.from, c.to);
        EXPECT_EQ(order(bank), c.order) << c.from << " -> " << c.to;
        // For a single move, the slot predicted for patch s must be its 1-based position in the
        // expected order. For 5 -> 1, patch 5 comes first and so lands in slot 1, and patch 1
        // comes second, in slot 2.
        for (int s = 1; s <= SlotCount; ++s)
            EXPECT_EQ(
                slotAfterBlockMove(c.from, c.from, c.to, s),
                static_cast<int>(std::find(c.order.begin(), c.order.end(), s) - c.order.begin()) +
                    1)
                << "patch " << s << " after " << c.from << " -> " << c.to;
    }
}

TEST(BankOperations, BlockMoveKeepsTheBlockTogether) {
    struct Case {
        int first, last, to;
        std::vector<int> order;
    } cases[] = {
        // Three patches up to the top: the ones passed over shift down by three.
        {5, 7, 1, expected({{1, 5}, {2, 6}, {3, 7}, {4, 1}, {5, 2}, {6, 3}, {7, 4}})},
        // And down: the ones passed over move up into the room.
        {2, 3, 5, expected({{2, 4}, {3, 5}, {4, 6}, {5, 2}, {6, 3}})},
        {38, 40, 37, expected({{37, 38}, {38, 39}, {39, 40}, {40, 37}})},
        {1, 40, 1, expected({})},
        {10, 12, 10, expected({})},
        // One step: Alt+Down of a block is its move by one.
        {10, 12, 11, expected({{10, 13}, {11, 10}, {12, 11}, {13, 12}})},
    };
    for (const Case& c : cases) {
        Bank bank = numbered();
        // The target is the block's new first slot. 2..3 -> 5 puts patches 2 and 3 in slots 5 and
        // 6, and patches 4, 5 and 6 move up into 2, 3 and 4.
        moveBlock(bank, c.first, c.last, c.to);
        EXPECT_EQ(order(bank), c.order) << c.first << ".." << c.last << " -> " << c.to;
        // Here the prediction is checked from the other side: the slot named for patch s must hold
        // fill byte s. For 5..7 -> 1, patch 1 is predicted in slot 4.
        for (int s = 1; s <= SlotCount; ++s)
            EXPECT_EQ(bank[slotAfterBlockMove(c.first, c.last, c.to, s)].fill1847, s)
                << "patch " << s << " after " << c.first << ".." << c.last << " -> " << c.to;
    }
}

TEST(BankOperations, BlockCopyReadsEveryRecordBeforeWritingOverIt) {
    struct Case {
        int first, last, to;
        std::vector<int> order;
    } cases[] = {
        {1, 3, 11, expected({{11, 1}, {12, 2}, {13, 3}})},
        {1, 3, 2, expected({{2, 1}, {3, 2}, {4, 3}})}, // overlapping, downwards
        {3, 5, 2, expected({{2, 3}, {3, 4}, {4, 5}})}, // and upwards
        {38, 40, 38, expected({})},
    };
    for (const Case& c : cases) {
        Bank bank = numbered();
        // The overlapping cases catch a plain forward copy. For 1..3 -> 2, copying slot 1 to 2 and
        // then the new slot 2 to 3 would leave 1, 1, 1, 1 in slots 1..4 instead of 1, 1, 2, 3.
        copyBlock(bank, c.first, c.last, c.to);
        EXPECT_EQ(order(bank), c.order) << c.first << ".." << c.last << " -> " << c.to;
    }
    Bank bank = numbered();
    // Three patches at 39 would need slots 39..41. The unchanged order below shows the throw comes
    // before any record is written.
    EXPECT_THROW(copyBlock(bank, 1, 3, 39), std::out_of_range);
    EXPECT_EQ(order(bank), expected({}));
}

TEST(BankOperations, SwapCopyPutAndClearTouchOnlyTheirSlots) {
    Bank bank = numbered();
    swapPatches(bank, 11, 12);
    EXPECT_EQ(order(bank), expected({{11, 12}, {12, 11}}));
    swapPatches(bank, 11, 11);
    EXPECT_EQ(order(bank), expected({{11, 12}, {12, 11}}));

    bank = numbered();
    copyPatch(bank, 23, 24);
    // memcmp over sizeof(PatchRecord) compares every byte of the record, fill bytes included, not
    // just the named values.
    EXPECT_EQ(std::memcmp(&bank[24], &bank[23], sizeof(PatchRecord)), 0) << "all 1848 bytes";
    EXPECT_EQ(order(bank), expected({{24, 23}}));
    copyPatch(bank, 3, 3);
    EXPECT_EQ(order(bank), expected({{24, 23}}));

    bank = numbered();
    // Record 2 of the other bank differs in fill29, so the memcmp below shows that putRecord
    // copies those bytes too.
    const Bank other = [] {
        Bank b = numbered();
        b[2].fill29 = {7, 8, 9};
        return b;
    }();
    putRecord(bank, 9, other[2]);
    EXPECT_EQ(std::memcmp(&bank[9], &other[2], sizeof(PatchRecord)), 0);

    bank = numbered();
    clearPatch(bank, 4);
    EXPECT_EQ(bank[4].Name.length, 0);
    EXPECT_EQ(bank[4].Notes[0].text(), "Write your comments here...");
    EXPECT_EQ(bank[4].fill1847, 4) << "a clear keeps the fill bytes";
    EXPECT_EQ(bank[5].Name.text(), "P5");
    clearBank(bank);
    for (int s = 1; s <= SlotCount; ++s)
        EXPECT_EQ(bank[s].Name.length, 0) << s;
}

TEST(BankOperations, ASlotOutsideTheBankChangesNothing) {
    const Bank original = numbered();
    struct Case {
        const char* what;
        std::function<void(Bank&)> op;
    } cases[] = {
        {"move from 0", [](Bank& b) { movePatch(b, 0, 3); }},
        {"move to 41", [](Bank& b) { movePatch(b, 3, 41); }},
        {"block past the end", [](Bank& b) { moveBlock(b, 5, 7, 39); }},
        {"block before the start", [](Bank& b) { moveBlock(b, 5, 7, 0); }},
        {"block backwards", [](Bank& b) { moveBlock(b, 7, 5, 1); }},
        {"swap with 41", [](Bank& b) { swapPatches(b, 1, 41); }},
        {"copy from 0", [](Bank& b) { copyPatch(b, 0, 1); }},
        {"copy to 41", [](Bank& b) { copyPatch(b, 1, 41); }},
        {"put into -1", [](Bank& b) { putRecord(b, -1, b[1]); }},
        {"clear 41", [](Bank& b) { clearPatch(b, 41); }},
    };
    for (const Case& c : cases) {
        // Each case starts from its own copy, so one operation's changes cannot mask another's;
        // Bank's operator== then compares the whole bank.
        Bank bank = original;
        EXPECT_THROW(c.op(bank), std::out_of_range) << c.what;
        EXPECT_TRUE(bank == original) << c.what;
    }
}
