/*
 * Checks how patch text is parsed: cell values with their ranges and failures, line splitting, the
 * name, note, author and e-mail markers, the load report, and the file reads with line-end repair
 * and the read limit. Most cases start from the text written for a cleared record, split into
 * lines by clearedLines. They change single cells with setCell or whole lines by index, join the
 * lines back with CR LF and parse the result. parsePatchText fills a PatchRecord and returns a
 * LoadReport listing each failing field with its cell text. readPatchTextFile and ReadPatchText
 * add the file reading, the repair count and the cut flag.
 */
#include "files/file_error.h"
#include "files/patch_text_reader.h"
#include "files/patch_text_writer.h"
#include "model/parameter_table.h"
#include "support/file_support.h"
#include "support/record_support.h"

#include <algorithm>
#include <cstring>

using namespace tonevault;
using tonevault::test::TempDir;

namespace {

using tonevault::test::cleared;

// Splits the text written for a cleared record at each CR LF and drops any rest after the last
// one, so no empty last line appears; index 3 is the name line, 25 the first note line, 27 the
// author line and 28 the e-mail line.
std::vector<std::string> clearedLines() {
    std::vector<std::string> lines;
    const std::string text = patchText(cleared());
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    return lines;
}

// Every line, the last included, gets CR LF, so joining clearedLines() restores the written text
// when that text ends in CR LF.
std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

// The written table's cell (column, row) holds `text`.
void setCell(std::vector<std::string>& lines, int column, int row, const std::string& text) {
    // A cell is seven characters wide: a leading blank, then the text padded with blanks or cut to
    // six characters.
    std::string cell = " " + text;
    cell.resize(7, ' ');
    lines[5 + 2 * static_cast<std::size_t>(row)].replace(8 * static_cast<std::size_t>(column) - 5,
                                                         7, cell);
}

// Result of one parse: the filled record and its report.
struct Parsed {
    PatchRecord rec;
    LoadReport report;
};

Parsed parse(const std::string& text) {
    // Each parse starts from a value-initialized record, so nothing carries over from an earlier
    // case.
    Parsed p{};
    p.report = parsePatchText(text, p.rec);
    return p;
}

} // namespace

// Each case sets one cell and checks the stored value and that exactly one failure, naming that
// field and that cell text, is reported when the case fails. The expected value is what the record
// holds afterwards, also for a failing cell: "257" as speaker type fails and leaves 1.
TEST(PatchTextReader, CellRules) {
    struct Case {
        Field field;
        std::string text;
        std::int32_t expected;
        bool fails;
        // Written into cell (7, 2) before the case's own cell; the three modulation values take
        // their range from it.
        std::string modType = "CHO";
    };
    // Switch cells give 1 only for "on" in any case, and anything else gives 0 without a failure.
    // Names also match in any case, but "-OO" is not taken for "-oo". A decimal point is skipped
    // and the digits are read as one number, so "1.50" and "150" both give 150 while "1.5" gives
    // 15.
    const Case cases[] = {
        {Field::CompOn, "on", 1, false},
        {Field::CompOn, "oN", 1, false},
        {Field::CompOn, "1", 0, false},
        {Field::CompOn, "yes", 0, false},
        {Field::CompOn, "", 0, false},
        {Field::DistType, "gru", 1, false},
        {Field::DistType, "GrU", 1, false},
        {Field::DistType, "Odx", 0, false},
        {Field::SilThreshold, "hi", 1, false},
        {Field::CompThreshold, "hi", 14, false},
        {Field::CompThreshold, "60", 0, true},
        {Field::CcTarget, "cc3", 3, false},
        {Field::ModType, "tre", 3, false},
        {Field::ModType, "xyz", 0, true},
        {Field::DistOnLevel, "-oo", -65, false},
        {Field::DistOnLevel, "-OO", 0, false},
        {Field::DistOnLevel, "-64", -64, false},
        {Field::DistOnLevel, "-65", 0, true},
        {Field::DistOffLevel, "13", 0, true},
        {Field::DistOffLevel, "12", 12, false},
        {Field::SilAttack, "1.50", 150, false},
        {Field::SilAttack, "150", 150, false},
        {Field::SilAttack, "0.05", 5, false},
        {Field::SilAttack, "1.5", 15, false},
        {Field::SilAttack, "2.01", 0, true},
        {Field::SilAttack, "-0.01", 0, true},
        {Field::EqGain1, "abc", 0, false},
        {Field::EqGain1, "-15", -15, false},
        {Field::EqGain3, "16", 0, true},
        {Field::SpkType, "abc", 1, true},
        {Field::SpkType, "257", 1, true},
        {Field::SpkType, "10", 10, false},
        {Field::WahType, "7", 7, false},
        {Field::WahType, "8", 1, true},
        {Field::WahPosition, "128", 127, true},
        {Field::Volume, "101", 100, true},
        {Field::Volume, "0", 0, false},
        {Field::Volume, "-5x", 5, false},
        {Field::RevType, "5", 4, false},
        {Field::RevType, "0", 0, true},
        {Field::RevType, "11", 0, true},
        {Field::RevType, "are", 8, false},
        {Field::RevType, "5x", 0, true},
        {Field::EqFreq1, "0.2", 9, false},
        {Field::EqFreq2, "16", 28, false},
        {Field::RevEqFreq, "200", 0, true},
        {Field::EqFreq1, "", 0, true},
        {Field::EqFreq3, "0.02", 0, false},
        {Field::DistGain, "1", 2, false},
        {Field::DistGain, "0.5", 0, true},
        {Field::SilAttenuation, "31", 31, false},
        {Field::SilAttenuation, "34", 0, true},
        {Field::SilAttenuation, "95", 0, true},
        {Field::SilAttenuation, "90", 90, false},
        {Field::SilAttenuation, "100", 100, false},
        {Field::CcMax, "-100", 0, true},
        {Field::CcMin, "127", 127, false},
        {Field::DlyTime1, "800", 800, false},
        {Field::DlyTime2, "801", 0, true},
        {Field::DlyFeedback, "100", 0, true},
        {Field::RevDecay, "", 1, true},
        {Field::RevEqGain, "-16", 0, true},
        // The modulation values take their range from the type read before.
        {Field::ModValue1, "-24", -24, false, "PCH"},
        {Field::ModValue1, "-25", 0, true, "PCH"},
        {Field::ModValue1, "0", 0, true, "bnd"},
        {Field::ModValue1, "16", 16, false, "bnd"},
        {Field::ModValue2, "0", 0, true, "FLA"},
        {Field::ModValue2, "-99", -99, false, "PCH"},
        {Field::ModValue2, "101", 0, true, "PAN"},
        {Field::ModValue3, "100", 100, false, "CHO"},
        {Field::ModValue3, "-99", -99, false, "FLA"},
        {Field::ModValue3, "100", 0, true, "PHA"},
        {Field::ModValue3, "junk", 0, false, "trE"}, // not read for this type
    };
    for (const Case& c : cases) {
        const Parameter& p = parameterOf(c.field);
        SCOPED_TRACE(std::string(fieldInfo(c.field).name) + " '" + c.text + "' " + c.modType);
        // Column 7, rows 2 and 4 to 6, are set first so the modulation values never fail unless a
        // case targets them.
        auto lines = clearedLines();
        setCell(lines, 7, 2, c.modType);
        for (int row = 4; row <= 6; ++row)
            setCell(lines, 7, row, "1"); // valid for every type
        // Set last, so a case for the modulation type or one of its values overrides the setup
        // above.
        setCell(lines, p.column, p.row, c.text);
        const Parsed r = parse(join(lines));
        EXPECT_EQ(fieldValue(r.rec, c.field), c.expected);
        // ASSERT_EQ ends the whole test on a mismatch, which also keeps failed[0] from being read
        // when no failure was reported.
        ASSERT_EQ(r.report.failures, c.fails ? 1u : 0u);
        if (c.fails) {
            EXPECT_EQ(r.report.failed[0].field, c.field);
            EXPECT_EQ(r.report.failed[0].cell, c.text);
        }
    }
}

// With no table found, lookups of 13 fields fail in this order, while other fields take their
// values from empty cells without failing.
TEST(PatchTextReader, FileWithoutTableFailsThirteenLookups) {
    // Both an empty text and a single line without the table.
    for (const std::string text : {"", "no table here\r\n"}) {
        const Parsed r = parse(text);
        const std::vector<Field> expected{
            Field::EqFreq1,  Field::CompThreshold, Field::SpkType,   Field::WahType,
            Field::ModType,  Field::DlyType,       Field::RevType,   Field::DistGain,
            Field::EqFreq2,  Field::CcTarget,      Field::RevEqFreq, Field::EqFreq3,
            Field::RevDecay,
        };
        std::vector<Field> failed;
        for (const auto& f : r.report.failed)
            failed.push_back(f.field);
        EXPECT_EQ(failed, expected);
        EXPECT_EQ(r.report.text(), "Failed on 13 entries.");
        // The four switches sum to 0, so none is on.
        EXPECT_EQ(r.rec.CompOn + r.rec.DistOn + r.rec.ModOn + r.rec.RevOn, 0);
        EXPECT_EQ(r.rec.Volume, 0); // an empty cell reads as 0
        EXPECT_TRUE(r.rec.Notes[0].empty());
    }
}

// Lines end at CR LF or at a lone CR; a lone LF stays inside its line. Reading stops at the first
// 0x1A byte, an empty rest after the last line end adds no line, and each line is cut to 80
// characters.
TEST(PatchTextReader, LineSplitting) {
    using Lines = std::vector<std::string>;
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb\r\n", {"a\nb"}},
        {"\r\r\n\r", {"", "", ""}},
        {"a\r\nb\x1A"
         "c\r\nd",
         {"a", "b"}},
        {"\x1A"
         "a",
         {}},
        {std::string(100, 'x') + "\r\n", {std::string(80, 'x')}},
    };
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(patchTextLines(bytes), lines) << testing::PrintToString(bytes);

    // 150 numbered lines give only 101, the last being "100", so splitting stops after 101 lines.
    std::string many;
    for (int i = 0; i < 150; ++i)
        many += std::to_string(i) + "\r\n";
    const Lines first = patchTextLines(many);
    ASSERT_EQ(first.size(), 101u);
    EXPECT_EQ(first.back(), "100");
}

// Cells are found from the table's marker, not from fixed line numbers or columns: with a line
// inserted above and a tab in place of the two-blank indent, the speaker type set in cell (5, 2)
// still reads as 7.
TEST(PatchTextReader, TableIsFoundByItsMarkerWhateverTheIndent) {
    auto lines = clearedLines();
    setCell(lines, 5, 2, "7");
    for (std::size_t i = 4; i <= 18; ++i) {
        lines[i].erase(0, 1);
        lines[i][0] = '\t';
    }
    lines.insert(lines.begin(), "junk before");
    EXPECT_EQ(parse(join(lines)).rec.SpkType, 7);

    // One extra character before the first bar shifts every cell by one.
    auto shifted = clearedLines();
    shifted[9].insert(2, "x");
    const Parsed r = parse(join(shifted));
    EXPECT_GT(r.report.failures, 0u);
}

// Name, notes, author and e-mail are found by their markers; one character after the marker is
// skipped and the blanks around the kept text are trimmed.
TEST(PatchTextReader, NameNotesAuthorAndEmail) {
    auto lines = clearedLines();
    // No blank follows the colon, so the skipped character is the "B".
    lines[3] = "   Patch Name:Bob";
    lines[25] = "Patch Notes:   first";
    // A leading tab and blanks and the trailing blanks of a note line are trimmed.
    lines[26] = "\t second  ";
    // A blank note line keeps its slot, as Notes[2] shows.
    lines.insert(lines.begin() + 27, "");
    lines.insert(lines.begin() + 28, "fourth");
    lines[29] = "KT9 patch by:  " + std::string(35, 'a');
    // Found although the line differs from the written e-mail line in case and in the words before
    // the marker.
    lines[30] = "contact   EMAIL: bob@example.org";
    const Parsed r = parse(join(lines));
    EXPECT_EQ(r.rec.Name.text(), "ob");
    EXPECT_EQ(r.rec.Notes[0].text(), "first");
    EXPECT_EQ(r.rec.Notes[1].text(), "second");
    EXPECT_EQ(r.rec.Notes[2].text(), "");
    EXPECT_EQ(r.rec.Notes[3].text(), "fourth");
    // Empty because the line after "fourth" is the author line.
    EXPECT_EQ(r.rec.Notes[4].text(), "");
    EXPECT_EQ(r.rec.Author.text(), std::string(29, 'a')); // 30 characters, one a blank
    EXPECT_EQ(r.rec.Email.text(), "bob@example.org");
}

// Each marker search depends on the one before, so a line matching a later marker cuts the earlier
// section short and a missing marker hides what follows.
TEST(PatchTextReader, MarkerSearchesRunInOrder) {
    // A note line holding "patch by" ends the notes and is read as the author.
    auto lines = clearedLines();
    lines[26] = "             a patch by: Carol";
    lines.insert(lines.begin() + 27, "              e-mail: c@x");
    Parsed r = parse(join(lines));
    EXPECT_EQ(r.rec.Author.text(), "Carol");
    EXPECT_EQ(r.rec.Email.text(), "c@x");
    EXPECT_EQ(r.rec.Notes[1].text(), "");

    // Without "Patch Name:" the notes and the author are not found either.
    lines = clearedLines();
    lines[3] = "   Name: Bob";
    r = parse(join(lines));
    EXPECT_TRUE(r.rec.Name.empty());
    EXPECT_TRUE(r.rec.Notes[0].empty());
    EXPECT_TRUE(r.rec.Author.empty());

    // Without "patch by" the notes run to the last line read.
    lines = clearedLines();
    lines[27] = "by nobody";
    lines[28] = "last";
    r = parse(join(lines));
    EXPECT_EQ(r.rec.Notes[1].text(), "");
    EXPECT_EQ(r.rec.Notes[2].text(), "by nobody");
    EXPECT_EQ(r.rec.Notes[3].text(), "last");
    EXPECT_TRUE(r.rec.Email.empty());

    // Empty first note line: the next line becomes the first note.
    lines = clearedLines();
    // Nothing follows the marker, and that empty rest takes no note slot.
    lines[25] = "Patch Notes:";
    lines[26] = "moved up";
    EXPECT_EQ(parse(join(lines)).rec.Notes[0].text(), "moved up");
}

TEST(PatchTextReader, NotesBeyondTwentyAreIgnoredAndLongOnesWrap) {
    auto lines = clearedLines();
    // The note is longer than a slot takes, so it breaks at its last blank, and the rest,
    // "bcdefgh", goes before the next line's text with one blank between them.
    lines[25] = "Patch Notes: " + std::string(57, 'a') + " bcdefgh"; // 65 characters
    std::vector<std::string> notes;
    for (int i = 1; i <= 25; ++i)
        notes.push_back("note " + std::to_string(i));
    lines.erase(lines.begin() + 26);
    lines.insert(lines.begin() + 26, notes.begin(), notes.end());
    const Parsed r = parse(join(lines));
    EXPECT_EQ(r.rec.Notes[0].text(), std::string(57, 'a'));
    EXPECT_EQ(r.rec.Notes[1].text(), "bcdefgh note 1");
    EXPECT_EQ(r.rec.Notes[19].text(), "note 19");
    EXPECT_TRUE(r.rec.Author.empty()); // "KT9 patch by: " with nothing after it
}

// One line for failures and one for repairs, each only when its count is nonzero, joined by a
// newline; an empty report gives empty text.
TEST(PatchTextReader, ReportText) {
    LoadReport r;
    EXPECT_EQ(r.text(), "");
    r.failures = 2;
    EXPECT_EQ(r.text(), "Failed on 2 entries.");
    r.repairs = 48;
    EXPECT_EQ(r.text(), "Failed on 2 entries.\nFixed Kt-8/9 file on 48 locations.");
    r.failures = 0;
    EXPECT_EQ(r.text(), "Fixed Kt-8/9 file on 48 locations.");
}

// ReadPatchText repairs the file on disk, reads it into the spare record, copies that into the
// current bank slot and passes the report to the sink.
TEST(PatchTextReader, ReadPatchTextFillsCurrentSlotAndReports) {
    TempDir dir;
    auto lines = clearedLines();
    setCell(lines, 5, 2, "257");
    // The same 29 lines ended by LF alone, so every line end needs repair.
    std::string lf;
    for (const auto& l : lines)
        lf += l + "\n";
    test::writeAll(dir / "p.kt9", lf);

    Session session;
    session.bank.clearAll();
    session.CurrentPatch = 17;
    std::vector<std::string> shown;
    const auto sink = [&](const LoadReport& r) { shown.push_back(r.text()); };
    const LoadReport report = ReadPatchText(dir / "p.kt9", session, sink);
    // 28 LFs become CR LF and the final one is dropped, which also counts, giving 29; the speaker
    // type "257" adds one failure.
    EXPECT_EQ(report.repairs, 29u);
    EXPECT_EQ(shown,
              std::vector<std::string>{"Failed on 1 entries.\nFixed Kt-8/9 file on 29 locations."});
    EXPECT_EQ(session.CurrentPatch, 17);
    // The current slot is a byte-for-byte copy of the spare record.
    EXPECT_EQ(std::memcmp(&session.bank[17], &session.SpareRecord, sizeof(PatchRecord)), 0);
    EXPECT_EQ(session.bank[17].Notes[0].text(), "Write your comments here...");
    // The repaired file is the CR LF text without its final line end.
    EXPECT_EQ(test::readAll(dir / "p.kt9"), join(lines).substr(0, join(lines).size() - 2));

    // Read again: nothing left to repair, no report; none at all when switched off.
    session.ShowLoadInfo = false;
    // The speaker type fails again, yet with ShowLoadInfo off the sink is not called.
    setCell(lines, 5, 2, "abc");
    test::writeAll(dir / "p.kt9", join(lines));
    ReadPatchText(dir / "p.kt9", session, sink);
    EXPECT_EQ(shown.size(), 1u);
}

// A read that throws leaves the bank and the spare record as they were.
TEST(PatchTextReader, FailedReadChangesNothing) {
    TempDir dir;
    Session session;
    session.bank.clearAll();
    session.bank[1].Name.assign("keep");
    session.SpareRecord.Name.assign("spare");
    // A missing file and an empty path both throw FileError.
    EXPECT_THROW(ReadPatchText(dir / "none.kt9", session, nullptr), FileError);
    EXPECT_THROW(readPatchTextFile("", session.SpareRecord), FileError);
    EXPECT_EQ(session.bank[1].Name.text(), "keep");
    EXPECT_EQ(session.SpareRecord.Name.text(), "spare");
}

// A file larger than the repair work area is parsed without repair and stays unchanged on disk, so
// a lone LF remains an ordinary character in the text.
TEST(PatchTextReader, FileLargerThanWorkAreaIsReadAsItIs) {
    TempDir dir;
    auto lines = clearedLines();
    setCell(lines, 8, 4, "333");
    // Long note lines put the author beyond the first 16385 bytes.
    std::vector<std::string> notes(40, std::string(13, ' ') + std::string(500, 'n'));
    // Forty note lines of 513 characters each add more than 20000 bytes.
    lines.insert(lines.begin() + 26, notes.begin(), notes.end());
    lines[25] += "\n"; // a lone LF stays an ordinary character
    // In the cleared text the author line is "KT9 patch by: " with nothing after it.
    const auto author = std::find(lines.begin(), lines.end(), "KT9 patch by: ");
    *author += "Dora";
    const std::string bytes = join(lines);
    // The repair reads at most RepairWorkArea + 1 bytes of a file, so this file must be larger.
    ASSERT_GT(bytes.size(), RepairWorkArea + 1);
    test::writeAll(dir / "big.kt9", bytes);

    PatchRecord rec{};
    const LoadReport report = readPatchTextFile(dir / "big.kt9", rec);
    EXPECT_EQ(report.repairs, 0u);
    EXPECT_EQ(report.failures, 0u);
    EXPECT_EQ(rec.DlyTime1, 333);
    EXPECT_EQ(rec.Author.text(), "Dora");
    EXPECT_EQ(rec.Notes[0].text(), "Write your comments here...\n");
    EXPECT_EQ(test::readAll(dir / "big.kt9"), bytes);
}

// A file with no line end is read only up to 1 MiB: the whole rest forms one line, which is cut
// and holds no table.
TEST(PatchTextReader, EndlessLineIsReadOnlyUpToTheLimit) {
    // 64 MiB without a single line end, and no disk space spent on it.
    TempDir dir;
    const auto huge = dir / "huge.kt9";
    test::writeAll(huge, "");
    // Grows the empty file to 64 MiB of zero bytes.
    std::filesystem::resize_file(huge, std::uintmax_t{64} << 20);

    PatchRecord rec{};
    const LoadReport report = readPatchTextFile(huge, rec);
    EXPECT_TRUE(report.cut);
    EXPECT_EQ(report.failures, 13u) << "one line of zero bytes: no table";
    EXPECT_EQ(report.repairs, 0u);
    EXPECT_EQ(report.text(), "Failed on 13 entries.");
    EXPECT_EQ(report.cutNote(),
              "The file is longer than 1 MiB; only its first 1048576 bytes were read.");
    // The file keeps its size, and no other file appears in the directory.
    EXPECT_EQ(std::filesystem::file_size(huge), std::uintmax_t{64} << 20);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"huge.kt9"});

    // A report whose only entry is the cut flag is not empty, and its text is the cut note alone.
    LoadReport onlyCut;
    onlyCut.cut = true;
    EXPECT_FALSE(onlyCut.empty());
    EXPECT_EQ(onlyCut.text(), onlyCut.cutNote()) << "a cut file is always reported";
}

// Bytes past PatchTextReadLimit are never read, as if the file ended at the limit; cut is set only
// when the file is longer than the limit.
TEST(PatchTextReader, WhatLiesPastTheLimitIsAsIfTheFileEndedThere) {
    // A readable patch whose author line is pushed to the limit by one long
    // note line; `tail` follows the author's name.
    struct Case {
        std::string tail;
        std::ptrdiff_t shift; // where the name ends, relative to the limit
        std::string author;
        bool cut;
    };
    // A file exactly at the limit is not cut; any tail past it sets cut yet leaves "Dora" whole; a
    // name ending one byte past the limit loses its last letter.
    const Case cases[] = {
        {"", 0, "Dora", false},
        {"x", 0, "Dora", true},
        {"\r\nmore lines\r\n", 0, "Dora", true},
        {"", 1, "Dor", true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tail) + " " + std::to_string(c.shift));
        auto lines = clearedLines();
        setCell(lines, 8, 4, "333");
        lines.pop_back(); // the e-mail line
        lines.back() += "Dora";
        std::string head = join(lines);
        head.resize(head.size() - 2); // no line end after the author
        const std::size_t author = head.rfind("KT9 patch by:");
        // The filler line adds its bytes plus CR LF, bringing head to the limit plus shift; for
        // shift 0 and a 3000-byte head, filler is 1048576 - 3000 - 2 = 1045574.
        const std::size_t filler =
            PatchTextReadLimit + static_cast<std::size_t>(c.shift) - head.size() - 2;
        // Goes in as its own line right before the author line, so it is read among the notes and
        // cut to 80 characters there.
        head.insert(author, std::string(filler, 'n') + "\r\n");
        ASSERT_EQ(head.size(), PatchTextReadLimit + static_cast<std::size_t>(c.shift));
        test::writeAll(dir / "long.kt9", head + c.tail);

        PatchRecord rec{};
        const LoadReport report = readPatchTextFile(dir / "long.kt9", rec);
        EXPECT_EQ(report.cut, c.cut);
        EXPECT_EQ(report.failures, 0u);
        EXPECT_EQ(rec.DlyTime1, 333);
        EXPECT_EQ(rec.Author.text(), c.author);
    }
}

// parsePatchText writes each field with its own width, so the fill bytes between fields keep
// whatever they held.
TEST(PatchTextReader, LeavesEveryFillByteAlone) {
    // The record's fill bytes by offset, from its layout (not from the field
    // table, whose widths are what this checks).
    const std::size_t fill[] = {3,  15, 29, 30, 31, 33, 34, 35, 41, 42,  43,  49,  50,
                                51, 61, 62, 63, 67, 83, 89, 90, 91, 101, 102, 103, 1847};
    PatchRecord rec;
    // Every byte starts as 0xA5, so any write over a fill byte shows.
    std::memset(&rec, 0xA5, sizeof rec);
    auto lines = clearedLines();
    // Cell (3, 6) is the volume.
    setCell(lines, 3, 6, "64");
    const LoadReport report = parsePatchText(join(lines), rec);
    EXPECT_EQ(report.failures, 0u);
    EXPECT_EQ(rec.Volume, 64);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&rec);
    for (const std::size_t at : fill)
        EXPECT_EQ(bytes[at], 0xA5) << "byte " << at;
}
