#include "files/file_error.h"
#include "files/line_end_repair.h"
#include "files/patch_text_reader.h"
#include "files/patch_text_writer.h"
#include "model/bank.h"
#include "model/parameter_table.h"
#include "support/file_support.h"
#include "support/record_support.h"

#include <climits>

using namespace tonevault;
using tonevault::test::TempDir;

namespace {

using tonevault::test::cleared;

// Splits at each CR LF; a rest after the last line end is left out and fails the check below.
std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
    return lines;
}

// Compares line by line first, so a difference is reported with its line number, then compares the
// whole text.
void expectSameLines(const std::string& written, const std::string& golden) {
    const auto got = splitCrLf(written);
    const auto want = splitCrLf(golden);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "line " << i;
    EXPECT_EQ(written, golden);
}

// A patch with every written form: "-oo", hundredths, the blank third
// modulation value, the widest speaker and wah types, and note line 19.
PatchRecord fullySet() {
    PatchRecord r = cleared();
    r.CompOn = 1, r.CompThreshold = 14, r.CcTarget = 8, r.CcMax = 127, r.CcMin = -99;
    r.DistOn = 1, r.DistType = 1, r.DistGain = 52, r.DistOnLevel = -65, r.DistOffLevel = 12;
    r.SilOn = 1, r.SilThreshold = 1, r.SilAttenuation = 100, r.SilAttack = 5, r.Volume = 0;
    r.EqFreq1 = 28, r.EqGain1 = -15, r.EqFreq2 = 9, r.EqGain2 = 15, r.EqFreq3 = 26;
    r.EqGain3 = -1;
    r.SpkOn = 1, r.SpkType = 10;
    r.WahOn = 0, r.WahType = 7, r.WahPosition = 0;
    r.ModOn = 1, r.ModType = 3, r.ModLevel = 100, r.ModValue1 = 50, r.ModValue2 = 100;
    r.ModValue3 = 42; // not written for this type
    r.DlyOn = 1, r.DlyType = 7, r.DlyLevel = 55, r.DlyTime1 = 800, r.DlyTime2 = 149;
    r.DlyFeedback = 99;
    r.RevOn = 0, r.RevType = 9, r.RevLevel = 7, r.RevEqFreq = 16, r.RevEqGain = -7;
    r.RevDecay = 10;
    // 0xE9 is a byte above 0x7F, which the writer keeps as it is.
    r.Name.assign("Caf\xE9 Crunch");
    r.Author.assign("A. Tester");
    r.Email.assign("a@example.org");
    r.Notes[0].assign("0123456789012345678901234567890123456789012345678901234567890123456789");
    r.Notes[1].assign("second line");
    r.Notes[5].assign("sixth line");
    r.Notes[19].assign("the last note");
    return r;
}

} // namespace

TEST(PatchTextWriter, ClearedPatchMatchesGoldenFile) {
    expectSameLines(patchText(cleared()), test::readAll(test::fixture("cleared_patch.kt9")));
}

TEST(PatchTextWriter, FullySetPatchMatchesGoldenFile) {
    expectSameLines(patchText(fullySet()), test::readAll(test::fixture("full_patch.kt9")));
}

// patchText must leave the shared template it fills in unchanged.
TEST(PatchTextWriter, TemplateIsLeftUntouched) {
    const auto before = PatchTextTemplate;
    patchText(fullySet());
    EXPECT_EQ(PatchTextTemplate, before);
    EXPECT_EQ(PatchTextTemplate[3], "   Patch Name:");
}

TEST(PatchTextWriter, NotesAllEmptyGiveTheShortestFile) {
    PatchRecord rec = cleared();
    // Emptying the first note leaves every note of the cleared record empty.
    rec.Notes[0].length = 0;
    const auto lines = splitCrLf(patchText(rec));
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[25], "Patch Notes: ");
    EXPECT_EQ(lines[26], std::string(13, ' '));
}

// A value wider than its cell pushes the rest of the line to the right instead of being cut; only
// the whole line is cut, at 80 characters.
TEST(PatchTextWriter, WideTextsPushTheLineRightAndAreCutAt80) {
    PatchRecord rec = cleared();
    rec.DlyTime1 = 1000;
    rec.CcTarget = 200; // outside its table: the plain number
    auto lines = splitCrLf(patchText(rec));
    EXPECT_EQ(lines[13],
              "  |   200 |     0 |  0.00 |     0 |\\\\\\\\\\\\\\|\\\\\\\\\\\\\\|     0 |   1000 |"
              "  0.02 |");

    rec = cleared();
    rec.CompThreshold = 200; // two wide, one wider still
    rec.EqGain1 = INT32_MIN;
    rec.SpkType = 255;
    lines = splitCrLf(patchText(rec));
    const std::string full = "  |    200 |   Odr |    LO |   -2147483648 |    255 |     1 |   CHO |"
                             "     1 |   CLU |";
    // The full line is longer than 80 characters, so its end is lost.
    EXPECT_EQ(lines[9], full.substr(0, 80));
}

TEST(PatchTextWriter, LongNameIsWrittenWhole) {
    PatchRecord rec = cleared();
    rec.Name.assign(std::string(40, 'n'));
    EXPECT_EQ(splitCrLf(patchText(rec))[3], "   Patch Name: " + std::string(40, 'n'));
}

TEST(PatchTextWriter, WritesTheFile) {
    TempDir dir;
    WritePatchText(dir / "p.kt9", fullySet());
    EXPECT_EQ(test::readAll(dir / "p.kt9"), patchText(fullySet()));
    // A missing directory is not created, and the write throws FileError.
    EXPECT_THROW(WritePatchText(dir / "missing" / "p.kt9", fullySet()), FileError);
}

TEST(PatchTextWriter, ControlBytesInTextsBecomeBlanks) {
    // A bank file is not checked: its texts may hold line ends, the end-of-
    // input mark and other control bytes. None of them may reach the file.
    PatchRecord rec = fullySet();
    const std::string row = "  |    On |   On |";
    // CR, LF and 0x1A in the name each become one blank, while the bars stay.
    rec.Name.assign("Lead\r\n" + row + "\x1A" + "end");
    rec.Author.assign("Me\nYou");
    rec.Email.assign("a@b\r");
    rec.Notes[0].assign("one\x1A"
                        "two");
    // NUL, 0x01, 0x1F and tab become blanks, while 0x7F and 0xE9 stay.
    rec.Notes[1].assign(std::string("\0\x01\x1F\t", 4) + "x\x7F\xE9");
    const std::string text = patchText(rec);

    const auto lines = splitCrLf(text);
    ASSERT_EQ(lines.size(), 48u) << "no line was added or lost";
    EXPECT_EQ(lines[3], "   Patch Name: Lead  " + row + " end");
    EXPECT_EQ(lines[25], "Patch Notes: one two");
    EXPECT_EQ(lines[26], std::string(13, ' ') + "    x\x7F\xE9");
    EXPECT_EQ(lines[46], "KT9 patch by: Me You");
    EXPECT_EQ(lines[47], std::string(14, ' ') + "e-mail: a@b ");
    for (unsigned char c : text) {
        if (c < 0x20) {
            EXPECT_TRUE(c == '\r' || c == '\n') << int(c);
        }
    }
    // The bytes in the record stay as they were.
    EXPECT_EQ(rec.Name.text().substr(4, 2), "\r\n");

    // No lone LF reaches the text, so the repair has nothing to change.
    std::string repaired = text;
    EXPECT_EQ(repairLineEnds(repaired), 0u);
    PatchRecord read{};
    const LoadReport report = parsePatchText(text, read);
    EXPECT_EQ(report.failures, 0u);
    for (const Parameter& p : Parameters) {
        // exists() skips values the record does not write, such as ModValue3 for this modulation
        // type.
        if (exists(p, rec)) {
            EXPECT_EQ(fieldValue(read, p.field), fieldValue(rec, p.field))
                << fieldInfo(p.field).name;
        }
    }
    // The reader trims the blank left by the CR at the end of the e-mail and the leading blanks of
    // the second note; the bars inside the name do not disturb the table lookup.
    EXPECT_EQ(read.Name.text(), "Lead    |    On |   On | end");
    EXPECT_EQ(read.Author.text(), "Me You");
    EXPECT_EQ(read.Email.text(), "a@b");
    EXPECT_EQ(read.Notes[0].text(), "one two");
    EXPECT_EQ(read.Notes[1].text(), "x\x7F\xE9");
    EXPECT_EQ(read.Notes[19].text(), "the last note");
}

TEST(PatchTextWriter, EachSwitchMarksItsOwnBox) {
    // Line 20 with no switch on; each switch puts its "X" inside one "( )".
    const std::string off = std::string(10, ' ') + "( )" + std::string(15, ' ') + "( )" +
                            std::string(15, ' ') + "( )" + std::string(15, ' ') + "( )";
    // Each X goes one past the opening bracket of its box, the boxes opening at 10, 28, 46 and 64.
    const std::pair<Field, std::size_t> cases[] = {
        {Field::DistOn, 11},
        {Field::ModOn, 29},
        {Field::DlyOn, 47},
        {Field::RevOn, 65},
    };
    PatchRecord all = cleared();
    std::string allOn = off;
    for (const auto& [field, at] : cases) {
        SCOPED_TRACE(fieldInfo(field).name);
        PatchRecord rec = cleared();
        setFieldValue(rec, field, 1);
        setFieldValue(all, field, 1);
        std::string expected = off;
        expected[at] = 'X';
        allOn[at] = 'X';
        EXPECT_EQ(splitCrLf(patchText(rec))[20], expected);
    }
    EXPECT_EQ(splitCrLf(patchText(all))[20], allOn);
    EXPECT_EQ(splitCrLf(patchText(cleared()))[20], off);
    // The other blocks' switches mark nothing.
    PatchRecord others = cleared();
    others.CompOn = others.SilOn = others.SpkOn = others.WahOn = 1;
    EXPECT_EQ(splitCrLf(patchText(others))[20], off);
}
