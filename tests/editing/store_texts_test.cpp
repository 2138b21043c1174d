#include "editing/store_texts.h"
#include "files/text_ops.h"
#include "model/bank.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tonevault;

namespace {

std::string rep(std::size_t n, char c) {
    return std::string(n, c);
}

// Twenty lines: the given ones, then empty.
std::vector<std::string> lines(std::initializer_list<std::string> first) {
    // resize pads with empty strings, so expected and actual vectors both hold twenty entries.
    std::vector<std::string> v(first);
    v.resize(20);
    return v;
}

// Splits every line on whitespace, so two texts compare equal when their words come in the same
// order, wherever the lines break.
std::vector<std::string> words(const std::vector<std::string>& text) {
    std::vector<std::string> out;
    for (const std::string& line : text) {
        std::istringstream in(line);
        for (std::string w; in >> w;)
            out.push_back(w);
    }
    return out;
}

} // namespace

TEST(StoreNotes, BreaksLongLinesAtTheirLastBlankAndCarriesTheRestOn) {
    const std::string a61 = rep(61, 'a');
    const std::string seventy = rep(57, 'x') + ' ' + rep(12, 'y'); // blank in column 58
    struct Case {
        const char* what;
        std::vector<std::string> memo;
        std::vector<std::string> stored;
    } cases[] = {
        {"61 characters stay", lines({a61, "next"}), lines({a61, "next"})},
        {"a blank in column 62 only moves blanks on", lines({a61 + ' ', "next"}),
         lines({a61, "next"})},
        {"a blank in column 62 wins over an earlier one",
         lines({rep(29, 'a') + ' ' + rep(31, 'b') + " tail", "next"}),
         lines({rep(29, 'a') + ' ' + rep(31, 'b'), "tail next"})},
        {"70 characters broken at column 58", lines({seventy, "next"}),
         lines({rep(57, 'x'), rep(12, 'y') + " next"})},
        {"a carry into an empty line", lines({seventy, ""}), lines({rep(57, 'x'), rep(12, 'y')})},
        {"a long word is broken hard after column 61", lines({rep(70, 'w'), "next"}),
         lines({rep(61, 'w'), rep(9, 'w') + " next"})},
        {"a blank in column 1 alone does not count", lines({' ' + rep(70, 'w'), "next", "last"}),
         lines({rep(60, 'w'), rep(10, 'w') + " next", "last"})},
        {"the carry keeps its blank, so column 1 of the next line can be the break",
         lines({a61 + ' ' + rep(30, 'b'), rep(30, 'c'), "d"}),
         lines({a61, rep(30, 'b'), rep(30, 'c') + " d"})},
        {"trimming: blanks and tabs in front, blanks behind",
         lines({"  \tindented  ", "trailing tab\t", "\t \t"}),
         lines({"indented", "trailing tab\t", ""})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakNoteLinesForStore(c.memo), c.stored) << c.what;
}

TEST(StoreNotes, ACarryIsBrokenAgainDownTheLinesAndWhatLeavesLineTwentyIsLost) {
    // A carry into line 20 that makes it too long is broken like any line, and
    // the part from the break on is lost.
    std::vector<std::string> memo = lines({});
    memo[18] = rep(50, 'p') + ' ' + rep(20, 'q');
    memo[19] = rep(50, 'r') + " tail";
    const auto stored = breakNoteLinesForStore(memo);
    ASSERT_EQ(stored.size(), 20u);
    EXPECT_EQ(stored[18], rep(50, 'p'));
    // Line 20 became " qqq... rrr... tail", 77 characters, broken at its
    // blank in column 22.
    EXPECT_EQ(stored[19], rep(20, 'q'));
}

// The twenty working lines have no length limit while the carries travel
// down: a carry and a long next line that add up to more than 80 characters
// lose nothing.
TEST(StoreNotes, NothingIsLostOnTheWay) {
    std::vector<std::string> memo;
    for (int i = 0; i < 6; ++i) {
        std::string line;
        // Words like 0w0, 0w1 are added until the line reaches at least 75 characters. Every memo
        // line then needs a break, and every carry meets a long next line.
        for (int w = 0; line.size() < 75; ++w) {
            if (!line.empty())
                line += ' ';
            line += std::to_string(i);
            line += 'w';
            line += std::to_string(w);
        }
        memo.push_back(line);
    }
    const auto stored = breakNoteLinesForStore(memo);
    // The words are short enough that no hard break splits one, so the word lists must match
    // exactly.
    EXPECT_EQ(words(stored), words(memo));
    for (const std::string& line : stored)
        EXPECT_LE(line.size(), StoredNoteWidth) << line;
}

TEST(StoreNotes, KeepsTheFirstTwentyMemoLines) {
    std::vector<std::string> memo;
    for (int i = 1; i <= 25; ++i)
        memo.push_back("line " + std::to_string(i));
    const auto stored = breakNoteLinesForStore(memo);
    ASSERT_EQ(stored.size(), 20u);
    EXPECT_EQ(stored.front(), "line 1");
    EXPECT_EQ(stored.back(), "line 20");
    EXPECT_EQ(breakNoteLinesForStore({}).size(), 20u) << "missing lines count as empty";
}

// Store's rule and the patch text reader's wrap are two rules: the reader
// trims what it carries, Store keeps the carried blank.
TEST(StoreNotes, DiffersFromTheReadersWrap) {
    const auto memo = lines({rep(61, 'a') + ' ' + rep(30, 'b'), rep(30, 'c'), "d"});
    const auto store = breakNoteLinesForStore(memo);
    // wrapNotes gets the same memo, so only the rule differs. The reader drops the carried blank,
    // so 30 b's, a blank and 30 c's make 61 characters and fit. Store's carry keeps its blank,
    // makes 62, and breaks again.
    const auto reader = wrapNotes(memo);
    EXPECT_EQ(store[1], rep(30, 'b'));
    EXPECT_EQ(store[2], rep(30, 'c') + " d");
    EXPECT_EQ(reader[1], rep(30, 'b') + ' ' + rep(30, 'c'));
    EXPECT_EQ(reader[2], "d");
}

TEST(StoreNotes, StoresTheTextsIntoTheRecord) {
    // ClearPatch gives the record its cleared values, among them a Volume of 100, so the last
    // check can see that no value was written.
    PatchRecord rec{};
    ClearPatch(rec);
    // A 40-character name fills the field. Shortening it to "Lead" then leaves bytes behind the
    // new length to check.
    rec.Name.assign(rep(40, 'N'));
    // The 45-character author is cut to 40. The notes go through the same break as above, so the
    // 70-character line becomes notes 2 and 3 and the leading blanks of "  first" are trimmed.
    storeInfoTexts(rec, "Lead", rep(45, 'A'), "me@example.org",
                   {"  first", rep(57, 'x') + ' ' + rep(12, 'y')});
    EXPECT_EQ(rec.Name.text(), "Lead");
    EXPECT_EQ(rec.Name.chars[4], 'N') << "the bytes behind the new length stay";
    EXPECT_EQ(rec.Author.text(), rep(40, 'A')) << "cut to 40";
    EXPECT_EQ(rec.Email.text(), "me@example.org");
    EXPECT_EQ(rec.Notes[0].text(), "first");
    EXPECT_EQ(rec.Notes[1].text(), rep(57, 'x'));
    EXPECT_EQ(rec.Notes[2].text(), rep(12, 'y'));
    for (int i = 3; i < 20; ++i)
        EXPECT_TRUE(rec.Notes[i].empty()) << i;
    EXPECT_EQ(rec.Volume, 100) << "no value is touched";
}
