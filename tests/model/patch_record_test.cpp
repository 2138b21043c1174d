/*
 * Checks the raw patch record and its holders: which values ClearPatch writes and which bytes it
 * must leave, the length-prefixed ShortString, field reads and writes by Field id with each
 * width's sign, the 1-based Bank, and Session::reset.
 */
#include "model/bank.h"
#include "model/parameter_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace tonevault;

namespace {

const unsigned char* bytesOf(const PatchRecord& r) {
    return reinterpret_cast<const unsigned char*>(&r);
}

// A record filled with a single byte value, so any byte later written can be told apart from one
// left alone.
PatchRecord filledWith(unsigned char b) {
    PatchRecord r;
    std::memset(&r, b, sizeof r);
    return r;
}

} // namespace

TEST(ClearPatch, WritesTheClearedValues) {
    PatchRecord r = filledWith(0xEE);
    ClearPatch(r);
    EXPECT_EQ(r.CompOn, 0);
    EXPECT_EQ(r.CcMax, 0);
    EXPECT_EQ(r.DistOnLevel, 0);
    EXPECT_EQ(r.Volume, 100);
    EXPECT_EQ(r.EqFreq1, 0);
    EXPECT_EQ(r.EqFreq3, 7) << "the third band starts at 0.13 kHz";
    EXPECT_EQ(r.SpkType, 1);
    EXPECT_EQ(r.WahType, 1);
    EXPECT_EQ(r.WahPosition, 127);
    EXPECT_EQ(r.DlyType, 1);
    EXPECT_EQ(r.DlyTime2, 0);
    EXPECT_EQ(r.RevDecay, 1);
    EXPECT_EQ(r.RevEqGain, 0);
    EXPECT_TRUE(r.Name.empty());
    EXPECT_TRUE(r.Author.empty());
    EXPECT_TRUE(r.Email.empty());
    EXPECT_EQ(r.Notes[0].text(), "Write your comments here...");
    EXPECT_EQ(r.Notes[0].length, 27);
    for (int i = 1; i < NoteLineCount; ++i)
        EXPECT_TRUE(r.Notes[i].empty()) << i;
}

TEST(ClearPatch, WritesExactlyTheNamedBytes) {
    // The bytes ClearPatch may write, as offset and width from the record's
    // layout, written out here rather than taken from the field table, so a
    // wrong width in that table shows up as a fill byte overwritten.
    const std::pair<std::size_t, std::size_t> writable[] = {
        {0, 3},   {4, 4},   {8, 4},   {12, 3},  {16, 4},   {20, 4}, {24, 5}, {32, 1},
        {36, 4},  {40, 1},  {44, 4},  {48, 1},  {52, 4},   {56, 5}, {64, 3}, {68, 4},
        {72, 4},  {76, 4},  {80, 3},  {84, 2},  {86, 2},   {88, 1}, {92, 4}, {96, 4},
        {100, 1}, {104, 1}, {145, 1}, {186, 1}, {227, 28}, // Notes[0]: length and 27 characters
    };
    std::vector<bool> written(PatchRecordSize, false);
    for (const auto& [offset, width] : writable)
        for (std::size_t k = 0; k < width; ++k)
            written[offset + k] = true;
    for (int i = 1; i < NoteLineCount; ++i)
        written[227 + 81 * i] = true; // the other note lines' length bytes

    // A write of any value can go unseen under at most one of these three fills, since it can
    // equal only one of them.
    for (const unsigned char old : {0x00, 0xA5, 0xFF}) {
        SCOPED_TRACE(int(old));
        PatchRecord r = filledWith(old);
        ClearPatch(r);
        for (std::size_t i = 0; i < PatchRecordSize; ++i) {
            if (!written[i]) {
                EXPECT_EQ(bytesOf(r)[i], old) << "byte " << i << " must keep its old contents";
            }
        }
    }
}

TEST(ClearPatch, LeavesTheOldNameBehindTheLength) {
    PatchRecord r{};
    r.Name.assign(std::string(40, 'N'));
    ClearPatch(r);
    EXPECT_EQ(r.Name.length, 0);
    EXPECT_EQ(std::string(r.Name.chars.data(), 40), std::string(40, 'N'));
}

TEST(ShortString, AssignCutsAndKeepsTheBytesBehind) {
    ShortString<40> s{};
    s.assign(std::string(50, 'x'));
    EXPECT_EQ(s.length, 40);
    EXPECT_EQ(s.text(), std::string(40, 'x'));
    // Assigning a shorter text writes only its characters and length, so byte 2 still holds an 'x'
    // from the earlier assign, which was cut to 40.
    s.assign("ab");
    EXPECT_EQ(s.text(), "ab");
    EXPECT_EQ(s.chars[2], 'x');
}

TEST(ShortString, ALengthByteBeyondTheFieldReadsOnlyTheField) {
    ShortString<40> s{};
    // text() must stop at the field's 40 characters instead of trusting the length byte.
    s.length = 200; // possible in an unchecked bank file
    EXPECT_EQ(s.text().size(), 40u);
}

TEST(FieldValue, ReadsEachWidthAsTheDeviceMeansIt) {
    PatchRecord r = filledWith(0xFF);
    EXPECT_EQ(fieldValue(r, Field::Volume), 255) << "one-byte fields are unsigned";
    EXPECT_EQ(fieldValue(r, Field::DlyTime1), 65535) << "delay times are unsigned 16-bit";
    EXPECT_EQ(fieldValue(r, Field::CcMax), -1) << "32-bit fields carry a sign";

    setFieldValue(r, Field::DistOnLevel, -65);
    EXPECT_EQ(r.DistOnLevel, -65);
    setFieldValue(r, Field::DlyTime2, 800);
    EXPECT_EQ(r.DlyTime2, 800);
    EXPECT_EQ(r.DlyFeedback, 0xFF) << "a write stays inside its field";
    setFieldValue(r, Field::SpkType, 10);
    EXPECT_EQ(fieldValue(r, Field::SpkType), 10);
}

TEST(FieldValue, NamesFollowTheRecordTable) {
    EXPECT_STREQ(fieldInfo(Field::CompOn).name, "CompOn");
    EXPECT_STREQ(fieldInfo(Field::RevDecay).name, "RevDecay");
    // These offsets match the byte list in the ClearPatch test: RevDecay is one byte at 100,
    // DlyTime2 two bytes at 86.
    EXPECT_EQ(fieldInfo(Field::RevDecay).offset, 100);
    EXPECT_EQ(fieldInfo(Field::DlyTime2).offset, 86);
}

TEST(Bank, NewBankIsZeroAndSlotsAreNumberedFromOne) {
    Bank bank;
    // sizeof(Bank::Records) spans all 40 records read as one block of bytes; ASSERT stops at the
    // first non-zero byte.
    const auto* raw = reinterpret_cast<const unsigned char*>(bank.records().data());
    for (std::size_t i = 0; i < sizeof(Bank::Records); ++i)
        ASSERT_EQ(raw[i], 0);
    // operator[] takes 1-based slots, so slot 40 is records()[39].
    bank[40].Volume = 7;
    EXPECT_EQ(bank.records()[39].Volume, 7);
    EXPECT_THROW(bank[0], std::out_of_range);
    EXPECT_THROW(bank[41], std::out_of_range);
}

TEST(Bank, ClearAllGivesFortyIdenticalClearedRecords) {
    Bank bank;
    bank.clearAll();
    // Every slot is compared with slot 1 byte for byte. The fill byte stays 0 because the bank
    // started zeroed and clearing keeps fill bytes.
    for (int s = 2; s <= SlotCount; ++s)
        EXPECT_EQ(std::memcmp(&bank[1], &bank[s], PatchRecordSize), 0) << s;
    EXPECT_EQ(bank[1].EqFreq3, 7);
    EXPECT_EQ(bank[1].fill1847, 0);
}

TEST(Session, ResetIsTheStartOfARun) {
    Session s;
    // Every member is first moved away from its start value, so each check after reset proves that
    // reset wrote it.
    s.CurrentPatch = 17;
    s.EditMode = true;
    s.InfoShown = true;
    s.EqShown = true;
    s.ShowLoadInfo = false;
    s.SelColumn = 9;
    s.SelRow = 3;
    s.bank[40].Volume = 1;
    s.SpareRecord.Volume = 55;

    s.reset();
    EXPECT_EQ(s.CurrentPatch, 1);
    EXPECT_FALSE(s.EditMode);
    EXPECT_FALSE(s.InfoShown);
    EXPECT_FALSE(s.EqShown);
    EXPECT_TRUE(s.ShowLoadInfo);
    EXPECT_EQ(s.SelColumn, 1);
    EXPECT_EQ(s.SelRow, 1);
    // A freshly cleared bank is the reference, compared with Bank's operator==.
    Bank cleared;
    cleared.clearAll();
    EXPECT_TRUE(s.bank == cleared) << "every slot cleared";
    EXPECT_EQ(s.SpareRecord.Volume, 55) << "an edit's copy is the edit's business";
}
