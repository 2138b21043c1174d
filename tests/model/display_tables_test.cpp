/*
 * Checks the display tables: patch-number names, chosen rows of the stepped tables, look-ups
 * outside a table, and that the EQ frequency names agree with their hertz values.
 */
#include "model/display_tables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tonevault;

TEST(DisplayTables, PatchNumbersCountInGroupsOfFour) {
    EXPECT_EQ(patchNumberName(1), "01");
    EXPECT_EQ(patchNumberName(4), "04");
    EXPECT_EQ(patchNumberName(5), "11");
    EXPECT_EQ(patchNumberName(7), "13");
    EXPECT_EQ(patchNumberName(40), "94");
    EXPECT_EQ(patchNumberName(0), "");
    EXPECT_EQ(patchNumberName(41), "");
    for (int s = 1; s <= SlotCount; ++s) {
        const auto name = patchNumberName(s);
        // Slot s reads as (s - 1) / 4 followed by (s - 1) % 4 + 1. Slot 7 gives 6 / 4 = 1 and 6 %
        // 4 + 1 = 3, so "13".
        EXPECT_EQ(name[0] - '0', (s - 1) / 4);
        EXPECT_EQ(name[1] - '0', (s - 1) % 4 + 1);
    }
}

TEST(DisplayTables, IrregularRows) {
    struct Case {
        Table table;
        int row;
        std::string_view text;
    } cases[] = {
        {Table::Threshold, 10, "54"}, {Table::Threshold, 11, "66"}, {Table::Threshold, 14, "HI"},
        {Table::Gain, 0, "00.6"},     {Table::Gain, 2, "01.0"},     {Table::Gain, 47, "10.0"},
        {Table::Gain, 52, "11.0"},    {Table::EqFreq, 7, "0.13"},   {Table::EqFreq, 26, "10.0"},
        {Table::ModType, 3, "trE"},   {Table::ModType, 6, "bnd"},   {Table::RevType, 2, "bAt"},
        {Table::CcTarget, 0, "OFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tableText(c.table, c.row), c.text) << c.row;
    for (std::string_view t : ThresholdNames)
        EXPECT_NE(t, "60");
}

TEST(DisplayTables, NoRowOutsideATable) {
    EXPECT_FALSE(tableText(Table::ModType, 7));
    EXPECT_FALSE(tableText(Table::RevType, -1));
    EXPECT_FALSE(tableText(Table::Gain, 255));
    EXPECT_FALSE(tableText(Table::None, 0));
}

TEST(DisplayTables, HertzAreTheKilohertzNames) {
    // Each name is in kilohertz, so "0.13" must pair with 130 Hz; lround absorbs the
    // floating-point error of stod times 1000.
    for (std::size_t i = 0; i < EqFreqNames.size(); ++i)
        EXPECT_EQ(EqFreqHz[i], std::lround(std::stod(std::string(EqFreqNames[i])) * 1000)) << i;
}
