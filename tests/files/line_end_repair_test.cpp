#include "files/line_end_repair.h"
#include "support/file_support.h"

#include <sys/stat.h>

using namespace tonevault;
using tonevault::test::TempDir;

TEST(LineEndRepair, ByteCases) {
    struct Case {
        std::string in;
        std::string out;
        unsigned count;
    };
    const Case cases[] = {
        {"ab\r\ncd\r\n", "ab\r\ncd\r\n", 0},
        {"ab\ncd\nef\n", "ab\r\ncd\r\nef", 3}, // the final LF is dropped, not converted
        {"line1\nline2\nline3", "line1\r\nline2\r\nline3", 2},
        {"ab\r\r\ncd\r\r\nef\r\n", "ab\r\ncd\r\nef\r\n", 2},
        {"abcd\r\r\n", "abcd\r\r\n", 0},     // past the first scan, and no second scan
        {"\nabc\ndef\n", "\nabc\r\ndef", 2}, // an LF at position 0 stays
        {"x\n\n\n", "x\r\n", 3},
        {"abc\n\n\nd", "abc\r\n\r\n\nd", 2}, // the LF before the last byte stays
        {"a\rb\rc", "a\rb\rc", 0},           // a lone CR is a line end already
        {"a\n", "a", 1},
        {"\n", "\n", 0},
        {"", "", 0},
        {"\r\r\n", "\r\r\n", 0}, // too short for a scan
        {"ab\n\n", "ab", 2},
        // An insertion moves the content away from the fixed windows: the
        // second LF of so short a file is never reached.
        {"a\nb\nc", "a\r\nb\nc", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        std::string bytes = c.in;
        EXPECT_EQ(repairLineEnds(bytes), c.count);
        EXPECT_EQ(bytes, c.out);
    }
}

TEST(LineEndRepair, WholeFileOfForeignLineEnds) {
    std::string lf, crcrlf, crlf;
    for (int i = 0; i < 48; ++i) {
        const std::string line = "line " + std::to_string(i) + " of the patch";
        lf += line + "\n";
        crcrlf += line + "\r\r\n";
        crlf += line + "\r\n";
    }
    EXPECT_EQ(repairLineEnds(lf), 48u);
    EXPECT_EQ(lf, crlf.substr(0, crlf.size() - 2)); // 47 line ends, none after the last
    EXPECT_EQ(repairLineEnds(crcrlf), 48u);
    EXPECT_EQ(crcrlf, crlf);
}

TEST(LineEndRepair, WorkAreaLimit) {
    // 16384 bytes with one lone LF grow to exactly the 16385 the area holds.
    std::string fits = std::string(8000, 'a') + "\n" + std::string(8383, 'b');
    ASSERT_EQ(fits.size(), 16384u);
    EXPECT_EQ(repairLineEnds(fits), 1u);
    EXPECT_EQ(fits.size(), 16385u);
    // One byte more and the insertion would not fit: left as it is.
    std::string grows = std::string(8000, 'a') + "\n" + std::string(8384, 'b');
    const std::string grownOriginal = grows;
    EXPECT_EQ(repairLineEnds(grows), 0u);
    EXPECT_EQ(grows, grownOriginal);
    std::string tooBig = std::string(16386, 'a') + "\r\r\n";
    const std::string bigOriginal = tooBig;
    EXPECT_EQ(repairLineEnds(tooBig), 0u);
    EXPECT_EQ(tooBig, bigOriginal);
}

TEST(LineEndRepair, FileIsRewrittenOnlyWhenRepaired) {
    TempDir dir;
    const auto clean = dir / "clean.kt9";
    test::writeAll(clean, "a\r\nb\r\n");
    struct stat before {
    }, after{};
    ::stat(clean.c_str(), &before);
    const RepairOutcome untouched = RepairLineEnds(clean);
    ::stat(clean.c_str(), &after);
    EXPECT_EQ(untouched.count, 0u);
    EXPECT_FALSE(untouched.rewritten);
    EXPECT_EQ(before.st_ino, after.st_ino);

    const auto foreign = dir / "lf.kt9";
    test::writeAll(foreign, "line1\nline2\nline3");
    const RepairOutcome inMemory = RepairLineEnds(foreign, RepairMode::InMemory);
    EXPECT_EQ(inMemory.count, 2u);
    EXPECT_EQ(inMemory.content, "line1\r\nline2\r\nline3");
    EXPECT_EQ(test::readAll(foreign), "line1\nline2\nline3");

    const RepairOutcome inPlace = RepairLineEnds(foreign);
    EXPECT_TRUE(inPlace.rewritten);
    EXPECT_EQ(test::readAll(foreign), "line1\r\nline2\r\nline3");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"clean.kt9", "lf.kt9"}));

    EXPECT_EQ(RepairLineEnds("").count, 0u);
}

TEST(LineEndRepair, FileLargerThanWorkAreaIsLeftAlone) {
    TempDir dir;
    const auto big = dir / "big.kt9";
    const std::string bytes = std::string(20000, 'x') + "\n";
    test::writeAll(big, bytes);
    const RepairOutcome outcome = RepairLineEnds(big);
    EXPECT_TRUE(outcome.tooBig);
    EXPECT_EQ(outcome.count, 0u);
    EXPECT_FALSE(outcome.rewritten);
    EXPECT_EQ(outcome.content.size(), RepairWorkArea + 1); // read no further than needed
    EXPECT_EQ(test::readAll(big), bytes);
}
