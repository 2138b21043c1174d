#include "model/windows1252.h"

#include <gtest/gtest.h>

using namespace tonevault;

TEST(Windows1252, ConvertsBothWaysAtTheBoundary) {
    const std::string bytes = "Caf\xE9 \x80 \x93quoted\x94 \x9F";
    const std::string utf8 = utf8FromCp1252(bytes);
    EXPECT_EQ(utf8, "Café € “quoted” Ÿ");
    EXPECT_EQ(cp1252FromUtf8(utf8), bytes);
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(cp1252FromUtf8("a\u4E2Db\U0001F3B8c"), "a?b?c");
    EXPECT_EQ(cp1252FromUtf8("bad \xC3"), "bad ?");
}

TEST(Windows1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(cp1252FromUtf8(utf8FromCp1252(all)), all);
}
