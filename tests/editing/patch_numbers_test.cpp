/*
 * Tests the conversion between a slot number and the patch number the device shows, which has two
 * digits and an optional U in front. The cases fit slot = first digit × 4 + second digit, with a
 * second digit from 1 to 4. So "94" gives 9 × 4 + 4 = 40, while "10" and "95" give nothing.
 */
#include "editing/patch_numbers.h"

#include <gtest/gtest.h>

using namespace tonevault;

TEST(PatchNumbers, ReadsTheNumberAsTheDeviceShowsIt) {
    struct Case {
        const char* typed;
        std::optional<int> slot;
    } cases[] = {
        {"21", 9},        {"U21", 9},  {"u21", 9}, {"01", 1},   {"1", 1},     {"U4", 4},
        {"u1", 1},        {"94", 40},  {"13", 7},  {"11", 5},   {"5", {}},    {"00", {}},
        {"10", {}},       {"95", {}},  {"U", {}},  {"u", {}},   {"UU01", {}}, {"001", {}},
        {" 01", {}},      {"01 ", {}}, {"", {}},   {"U05", {}}, {"x1", {}},   {"-1", {}},
        {"\xc3\xa9", {}}, // one non-ASCII character, two bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePatchNumber(c.typed), c.slot) << '"' << c.typed << '"';
}

TEST(PatchNumbers, TheCopyDialogOffersTheCurrentPatchOntoTheNext) {
    EXPECT_EQ(copyDialogNumbers(7).from, "13");
    EXPECT_EQ(copyDialogNumbers(7).to, "14");
    EXPECT_EQ(copyDialogNumbers(4).to, "11");
    EXPECT_EQ(copyDialogNumbers(1).from, "01");
    EXPECT_EQ(copyDialogNumbers(40).from, "94");
    EXPECT_EQ(copyDialogNumbers(40).to, "") << "no slot after the last";
}
