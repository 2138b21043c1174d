/*
 * Checks the conversions between Windows-1252 bytes and UTF-8. They must work both ways on sample
 * text, and the lossy direction must put '?' for characters the code page cannot hold and for
 * broken UTF-8. Bytes 1 to 255 must survive a round trip, and the exact direction must return
 * nullopt and hand back the first character it refused.
 */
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
    // A lead byte cut off at the end of the input also becomes a single '?'.
    EXPECT_EQ(cp1252FromUtf8("bad \xC3"), "bad ?");
}

TEST(Windows1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(cp1252FromUtf8(utf8FromCp1252(all)), all);
}

TEST(Windows1252, ExactConversionRefusesWhatTheCodePageCannotHold) {
    EXPECT_EQ(cp1252FromUtf8Exact("Café € “x”"),
              std::optional<std::string>("Caf\xE9 \x80 \x93x\x94"));
    struct Case {
        const char* utf8;
        const char* bad;
    } cases[] = {
        {"a\u4E2Db", "\u4E2D"},
        {"Les Paul \U0001F3B8", "\U0001F3B8"},
        {"bad \xC3", "\xC3"},
        {"\xE9t\xE9", "\xE9"}, // Latin-1 bytes are not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string bad;
        EXPECT_EQ(cp1252FromUtf8Exact(c.utf8, &bad), std::nullopt);
        EXPECT_EQ(bad, c.bad);
    }
}
