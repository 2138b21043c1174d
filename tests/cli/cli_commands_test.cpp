/*
 * Runs the tonevault-cli commands end to end through CliTest's cli helper. It checks their exit
 * status, standard output, standard error and the files they leave behind. The fixtures build on
 * one bad patch text with two rejected cells: goodPatchText puts those cells right, and sampleBank
 * and variedBank build banks in memory for writeBank to store. Exit statuses split three ways:
 * ExitOk; ExitProblems for content a command reports on standard output; and ExitError for usage
 * and I/O errors, which go to standard error behind the program name.
 */
#include "cli_test_support.h"

#include "files/patch_text_writer.h"
#include "model/parameter_table.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <regex>
#include <set>

namespace tonevault::cli::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;
using ::testing::StartsWith;

// Only the first occurrence is replaced. A missing pattern adds a test failure naming it and
// returns the text unchanged, so the caller carries on.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The bad fixture with its two rejected cells put right.
std::string goodPatchText() {
    std::string text = fixture(BadPatchFixture);
    // Each replacement keeps the cell's width, so the table stays aligned. These are the SpkType
    // and Volume cells, which now read 10 and 90, as the diff below shows.
    text = replaced(text, "|   257 |", "|    10 |");
    return replaced(text, "|   101 |", "|    90 |");
}

// Slot 5 (patch 11) has a few values set; the rest are cleared.
std::unique_ptr<Bank> sampleBank() {
    auto bank = clearedBank();
    // Slot 5 is the panel's U11, and the tests below address it by either name.
    PatchRecord& rec = (*bank)[5];
    rec.Name.assign("Lead");
    rec.DlyOn = 1;
    rec.DlyTime1 = 300;
    // The text layout test expects -65 to be shown as -oo.
    rec.DistOnLevel = -65;
    rec.ModType = 3; // tremolo: no third modulation value
    rec.ModValue3 = 42;
    return bank;
}

class CliCommands : public CliTest {
  protected:
    void prepareFolder() {
        // Each entry feeds an error case below. short.ktb is 100 zero bytes, too short to read as
        // a bank, and notes.txt has no known kind. empty and bad-dir are folders to pack, the
        // second holding one bad patch named for U11. folder.kt9 is a folder named like a patch.
        writeBank("bank.ktb", *sampleBank());
        writeBytes("short.ktb", std::string(100, '\0'));
        writeBytes("good.kt9", goodPatchText());
        writeBytes("bad.kt9", fixture(BadPatchFixture));
        writeBytes("notes.txt", "not a patch\n");
        std::filesystem::create_directory("empty");
        std::filesystem::create_directory("bad-dir");
        std::filesystem::create_directory("folder.kt9");
        writeBytes("bad-dir/11.kt9", fixture(BadPatchFixture));
    }
};

// Each command's success, content problem, and usage or I/O error, each run
// in a freshly prepared folder. `inErr` must appear in the error message.
TEST_F(CliCommands, ExitStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        // An empty default always matches HasSubstr, so cases without it check only the message's
        // prefix.
        std::string inErr = {};
    };
    // check reads only patch texts, never banks. --slot is refused when the command has no bank to
    // pick a slot from. A diff mixing a bank with a patch text needs --slot.
    const Case cases[] = {
        {{"--help"}, ExitOk},
        {{}, ExitError, "no command"},
        {{"frob"}, ExitError, "frob"},
        {{"--bogus", "show", "good.kt9"}, ExitError, "bogus"},
        {{"--bogus"}, ExitError, "unrecognized option '--bogus'"},

        {{"show", "good.kt9"}, ExitOk},
        {{"show", "bad.kt9"}, ExitOk}, // showing is not checking
        {{"show", "bank.ktb"}, ExitOk},
        {{"show", "--slot", "U11", "--json", "bank.ktb"}, ExitOk},
        {{"show", "missing.kt9"}, ExitError, "missing.kt9"},
        {{"show", "short.ktb"}, ExitError, "short.ktb"},
        {{"show", "notes.txt"}, ExitError, "notes.txt"},
        {{"show", "folder.kt9"}, ExitError, "folder.kt9"},
        {{"show", "--slot", "41", "bank.ktb"}, ExitError, "41"},
        {{"show", "--slot", "1", "good.kt9"}, ExitError, "good.kt9"},
        {{"show"}, ExitError, "FILE is required"},
        {{"show", "good.kt9", "bank.ktb"}, ExitOk},
        {{"show", "good.kt9", "missing.kt9", "bank.ktb"}, ExitError, "missing.kt9"},

        {{"check", "good.kt9"}, ExitOk},
        {{"check", "good.kt9", "bad.kt9"}, ExitProblems},
        {{"check", "good.kt9", "missing.kt9"}, ExitError, "missing.kt9"},
        {{"check", "bank.ktb"}, ExitError, "bank.ktb"},
        {{"check", "empty.kt9"}, ExitError, "empty.kt9"},
        {{"check", "--slot", "1", "good.kt9"}, ExitError, "--slot"},

        {{"export", "bank.ktb", "U11", "out.kt9"}, ExitOk},
        {{"export", "bank.ktb", "0", "out.kt9"}, ExitError, "'0'"},
        {{"export", "missing.ktb", "1", "out.kt9"}, ExitError, "missing.ktb"},
        {{"export", "bank.ktb", "1", "good.kt9/out.kt9"}, ExitError, "good.kt9/out.kt9"},

        {{"import", "bank.ktb", "2", "good.kt9"}, ExitOk},
        {{"import", "bank.ktb", "2", "bad.kt9"}, ExitProblems},
        {{"import", "bank.ktb", "2", "missing.kt9"}, ExitError, "missing.kt9"},
        {{"import", "short.ktb", "2", "good.kt9"}, ExitError, "short.ktb"},
        {{"import", "good.kt9", "2", "bank.ktb"}, ExitError, "good.kt9"},
        {{"import", "bank.ktb", "2", "folder.kt9"}, ExitError, "folder.kt9"},

        {{"repair", "good.kt9"}, ExitOk},
        {{"repair", "missing.kt9"}, ExitError, "missing.kt9"},
        {{"repair", "bank.ktb"}, ExitError, "bank.ktb"},

        {{"unpack", "bank.ktb", "out"}, ExitOk},
        {{"unpack", "short.ktb", "out"}, ExitError, "short.ktb"},
        {{"unpack", "bank.ktb", "good.kt9"}, ExitError, "good.kt9"},

        {{"pack", "empty", "new.ktb"}, ExitOk},
        {{"pack", "bad-dir", "new.ktb"}, ExitProblems},
        {{"pack", "missing", "new.ktb"}, ExitError, "missing"},
        {{"pack", "good.kt9", "new.ktb"}, ExitError, "good.kt9"},
        {{"pack", "empty", "new.kt9"}, ExitError, "new.kt9"},

        {{"diff", "good.kt9", "good.kt9"}, ExitOk},
        {{"diff", "good.kt9", "bad.kt9"}, ExitProblems},
        {{"diff", "bank.ktb", "bank.ktb"}, ExitOk},
        {{"diff", "--slot", "U11", "bank.ktb", "good.kt9"}, ExitProblems},
        {{"diff", "bank.ktb", "good.kt9"}, ExitError, "--slot"},
        {{"diff", "good.kt9", "missing.kt9"}, ExitError, "missing.kt9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        // Resetting the fixture between cases stops one case's outputs, such as out.kt9 or
        // new.ktb, from changing the next case.
        CliTest::TearDown();
        CliTest::SetUp();
        prepareFolder();
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Only usage and I/O errors write to standard error. Content problems leave it empty, as
        // success does.
        if (c.status == ExitError) {
            EXPECT_THAT(run.err, StartsWith("tonevault-cli: "));
            EXPECT_THAT(run.err, HasSubstr(c.inErr));
        } else {
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST_F(CliCommands, EveryCommandHasItsOwnHelpOnStandardOutput) {
    // Each of these sixteen commands answers --help with its own usage line on standard output and
    // status ExitOk.
    for (const char* command :
         {"show", "check", "list", "get", "set", "find", "export", "import", "repair", "unpack",
          "pack", "diff", "copy", "swap", "move", "clear"}) {
        SCOPED_TRACE(command);
        const CliRun run = cli({command, "--help"});
        EXPECT_EQ(run.status, ExitOk);
        EXPECT_THAT(run.out, HasSubstr(std::string("Usage: tonevault-cli ") + command + " "));
        EXPECT_EQ(run.err, "");
    }
    const CliRun top = cli({"--help"});
    // The top-level help lists clear on its own indented line and has a section on exit statuses.
    EXPECT_THAT(top.out, HasSubstr("\n  clear "));
    EXPECT_THAT(top.out, HasSubstr("Exit status:"));
}

TEST_F(CliCommands, IoErrorNamesTheFileThenTheSystemsReason) {
    const CliRun run = cli({"show", "missing.kt9"});
    EXPECT_EQ(run.status, ExitError);
    // The message gives the program name, the file name, then the system's text for the error, on
    // one line.
    EXPECT_EQ(run.err, "tonevault-cli: missing.kt9: No such file or directory\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(CliCommands, ShowJsonOfOneSlot) {
    auto bank = clearedBank();
    PatchRecord& rec = (*bank)[7];
    rec.DlyTime1 = 60000; // beyond a signed 16-bit number
    rec.CcMin = -99;
    rec.RevType = 250; // stored bytes are shown as stored, valid or not
    rec.Name.assign("Caf\xE9");
    rec.Notes[19].assign("last line");
    writeBank("bank.ktb", *bank);

    const CliRun run = cli({"show", "--json", "--slot", "7", "bank.ktb"});
    ASSERT_EQ(run.status, ExitOk) << run.err;
    const Json o = Json::parse(run.out);
    ASSERT_TRUE(o.is_object());

    // The object carries exactly the four texts plus one integer per entry of the parameter table,
    // keyed by field name.
    std::set<std::string> expectedKeys{"Name", "Author", "Email", "Notes"};
    for (const Parameter& p : Parameters)
        expectedKeys.insert(fieldInfo(p.field).name);
    std::set<std::string> keys;
    for (const auto& [key, value] : o.items())
        keys.insert(key);
    EXPECT_EQ(keys, expectedKeys);
    for (const Parameter& p : Parameters)
        EXPECT_TRUE(o[fieldInfo(p.field).name].is_number_integer()) << fieldInfo(p.field).name;

    EXPECT_EQ(o["DlyTime1"], 60000);
    EXPECT_EQ(o["CcMin"], -99);
    EXPECT_EQ(o["RevType"], 250);
    // Volume 100 and the first note line are what clearing leaves. The code-page name comes back
    // as Unicode text.
    EXPECT_EQ(o["Volume"], 100);
    EXPECT_EQ(o["Name"], "Caf\u00e9");
    EXPECT_EQ(o["Author"], "");
    const Json& notes = o["Notes"];
    ASSERT_EQ(notes.size(), 20u);
    EXPECT_EQ(notes[0], "Write your comments here...");
    EXPECT_EQ(notes[1], "");
    EXPECT_EQ(notes[19], "last line");
}

TEST_F(CliCommands, ShowJsonOfWholeBankIsFortyRecords) {
    auto bank = clearedBank();
    (*bank)[40].Name.assign("Forty");
    writeBank("bank.ktb", *bank);

    const CliRun run = cli({"show", "--json", "bank.ktb"});
    ASSERT_EQ(run.status, ExitOk) << run.err;
    const Json all = Json::parse(run.out);
    ASSERT_TRUE(all.is_array());
    // The whole bank is an array in slot order, so index 39 holds slot 40.
    ASSERT_EQ(all.size(), 40u);
    for (const Json& v : all)
        EXPECT_EQ(v["Notes"].size(), 20u);
    EXPECT_EQ(all[39]["Name"], "Forty");
}

TEST_F(CliCommands, ShowJsonOfPatchTextFileIsWhatTheReaderMakesOfIt) {
    writeBytes("bad.kt9", fixture(BadPatchFixture));
    const CliRun run = cli({"show", "--json", "bad.kt9"});
    ASSERT_EQ(run.status, ExitOk) << run.err;
    const Json o = Json::parse(run.out);
    // Showing reads the file without failing on its rejected cells. SpkType and Volume hold 1 and
    // 100 in place of 257 and 101.
    EXPECT_EQ(o["Name"], "Broken lead");
    EXPECT_EQ(o["Author"], "Sam");
    EXPECT_EQ(o["SpkType"], 1);  // "257" rejected
    EXPECT_EQ(o["Volume"], 100); // "101" rejected
    EXPECT_EQ(o["Notes"].size(), 20u);
}

TEST_F(CliCommands, ShowTextLaysOutThePanelsTexts) {
    writeBank("bank.ktb", *sampleBank());
    const CliRun run = cli({"show", "--slot", "u11", "bank.ktb"});
    ASSERT_EQ(run.status, ExitOk) << run.err;
    const std::string& out = run.out;
    EXPECT_THAT(out, StartsWith("Patch U11\n  Name:    Lead\n"));
    auto hasLine = [&](const std::string& pattern) {
        // Each pattern must fill a whole line. The ' +' parts absorb the padding between the
        // block, label and value columns.
        return std::regex_search(out, std::regex("(^|\n)" + pattern + "\n"));
    };
    EXPECT_TRUE(hasLine("  Dist +On Level +-oo")) << out;
    EXPECT_TRUE(hasLine("  Delay +On/Off +On")) << out;
    EXPECT_TRUE(hasLine("  Delay +Delay 1 +300")) << out;
    EXPECT_TRUE(hasLine("  M/P +Type +trE")) << out;
    EXPECT_TRUE(hasLine("  M/P +Value 3 \\(CC6\\)")) << out; // unused: left empty
    EXPECT_TRUE(hasLine("  EQ +Freq 3 \\(Q=2.0\\) kHz +0.13")) << out;
    EXPECT_TRUE(hasLine("  Notes: +Write your comments here...")) << out;

    // Without --slot every patch comes under its own heading.
    const CliRun all = cli({"show", "bank.ktb"});
    ASSERT_EQ(all.status, ExitOk);
    EXPECT_THAT(all.out, StartsWith("Patch U01\n"));
    EXPECT_THAT(all.out, HasSubstr("\n\nPatch U94\n"));
    // The one-slot text appears unchanged inside the full listing, which puts a blank line before
    // each later heading.
    EXPECT_THAT(all.out, HasSubstr(out));
}

TEST_F(CliCommands, ShowAndCheckLeaveAFileWithLfLineEndsAlone) {
    const std::string lf = withLfLineEnds(fixture(BadPatchFixture));
    writeBytes("lf.kt9", lf);

    const CliRun show = cli({"show", "lf.kt9"});
    EXPECT_EQ(show.status, ExitOk) << show.err;
    EXPECT_THAT(show.out, HasSubstr("Name:    Broken lead\n"));
    EXPECT_EQ(readBytes("lf.kt9"), lf);

    const CliRun check = cli({"check", "lf.kt9"});
    EXPECT_EQ(check.status, ExitProblems);
    // The 29 repairs come from the LF line ends alone, since the CRLF fixture reports none. Yet
    // neither command writes them back.
    EXPECT_THAT(check.out, HasSubstr("lf.kt9: 2 failures, 29 repairs\n"));
    EXPECT_EQ(readBytes("lf.kt9"), lf);
    // Nothing was written beside it either.
    EXPECT_EQ(namesIn("."), std::vector<std::string>{"lf.kt9"});
}

TEST_F(CliCommands, CheckListsRejectedCellsInReadingOrder) {
    writeBytes("bad.kt9", fixture(BadPatchFixture));
    // 1 << 20 is 1048576 bytes, so the appended run of x alone goes past the limit the report
    // names.
    writeBytes("good.kt9", goodPatchText());
    // A good patch followed by more than the reader reads: what it read is
    // fine, and the report says where it stopped.
    writeBytes("long.kt9", goodPatchText() + std::string(std::size_t{1} << 20, 'x'));

    const CliRun text = cli({"check", "bad.kt9", "good.kt9", "long.kt9"});
    EXPECT_EQ(text.status, ExitProblems);
    // Files are reported in argument order. good.kt9 is OK, while long.kt9, with no failures or
    // repairs, still gets a count line and the note that it was cut.
    EXPECT_EQ(text.out,
              "bad.kt9: 2 failures, 0 repairs\n"
              "  SpkType: \"257\"\n"
              "  Volume: \"101\"\n"
              "good.kt9: OK\n"
              "long.kt9: 0 failures, 0 repairs\n"
              "  The file is longer than 1 MiB; only its first 1048576 bytes were read.\n");

    const CliRun json = cli({"check", "--json", "bad.kt9", "good.kt9", "long.kt9"});
    EXPECT_EQ(json.status, ExitProblems);
    // The JSON form gives the same facts per file, with cut as a flag and each rejected cell as a
    // field and its text.
    const Json expected = Json::parse(R"([
        {"file": "bad.kt9", "failures": 2, "repairs": 0, "cut": false,
         "failed": [{"field": "SpkType", "cell": "257"}, {"field": "Volume", "cell": "101"}]},
        {"file": "good.kt9", "failures": 0, "repairs": 0, "cut": false, "failed": []},
        {"file": "long.kt9", "failures": 0, "repairs": 0, "cut": true, "failed": []}
    ])");
    EXPECT_EQ(Json::parse(json.out), expected) << json.out;
}

TEST_F(CliCommands, ExportWritesTheSaveCommandsBytes) {
    auto bank = sampleBank();
    writeBank("bank.ktb", *bank);
    const std::string expected = patchText((*bank)[5]);

    // An output of - means standard output. U11 and 5 name the same slot, so both runs give the
    // same bytes.
    const CliRun toStdout = cli({"export", "bank.ktb", "U11", "-"});
    EXPECT_EQ(toStdout.status, ExitOk) << toStdout.err;
    EXPECT_EQ(toStdout.out, expected);

    const CliRun toFile = cli({"export", "bank.ktb", "5", "lead.kt9"});
    EXPECT_EQ(toFile.status, ExitOk) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(readBytes("lead.kt9"), expected);
}

TEST_F(CliCommands, ImportIntoMissingBankStartsFromClearedPatches) {
    writeBytes("bad.kt9", fixture(BadPatchFixture));

    // A bank that does not exist yet is made from cleared patches. The failures are reported, but
    // the bank is still written.
    const CliRun run = cli({"import", "new.ktb", "U11", "bad.kt9"});
    EXPECT_EQ(run.status, ExitProblems) << run.err;
    EXPECT_EQ(run.out, "Failed on 2 entries.\n"
                       "  SpkType: \"257\"\n"
                       "  Volume: \"101\"\n");

    const auto bank = readBank("new.ktb");
    const auto cleared = clearedBank();
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (slot == 5)
            continue;
        SCOPED_TRACE(slot);
        // memcmp over the whole record compares fill bytes as well as values.
        EXPECT_EQ(std::memcmp(&(*bank)[slot], &(*cleared)[slot], PatchRecordSize), 0);
    }
    EXPECT_EQ((*bank)[5].Name.text(), "Broken lead");
    EXPECT_EQ((*bank)[5].SpkType, 1);
    EXPECT_EQ((*bank)[5].Volume, 100);
}

TEST_F(CliCommands, ImportChangesOnlyItsSlotAndLeavesItsInputAlone) {
    auto before = sampleBank();
    (*before)[40].fill1847 = 0x5A; // fill bytes travel with the bank
    (*before)[1].fill3 = 0x33;     // and stay in the slot imported into
    writeBank("bank.ktb", *before);
    const std::string lf = withLfLineEnds(goodPatchText());
    writeBytes("lf.kt9", lf);

    const CliRun run = cli({"import", "bank.ktb", "1", "lf.kt9"});
    EXPECT_EQ(run.status, ExitOk) << run.err;
    // Import reports repairs as this sentence, where check gives a count line.
    EXPECT_EQ(run.out, "Fixed Kt-8/9 file on 29 locations.\n");
    // Reading does not write: the repair happened in memory only.
    EXPECT_EQ(readBytes("lf.kt9"), lf);
    EXPECT_EQ(namesIn("."), (std::vector<std::string>{"bank.ktb", "lf.kt9"}));

    const auto after = readBank("bank.ktb");
    for (int slot = 2; slot <= SlotCount; ++slot)
        EXPECT_TRUE(sameRecord((*after)[slot], (*before)[slot])) << slot;
    EXPECT_EQ((*after)[1].Name.text(), "Broken lead");
    EXPECT_EQ((*after)[1].SpkType, 10);
    // The imported values replace slot 1's, but its fill byte stays 0x33. SpkType 10 is the good
    // text's value.
    EXPECT_EQ((*after)[1].fill3, 0x33);
}

TEST_F(CliCommands, RepairPrintsTheCountAndRewritesOnlyWhenNeeded) {
    const std::string crlf = goodPatchText();
    writeBytes("lf.kt9", withLfLineEnds(crlf));

    const CliRun first = cli({"repair", "lf.kt9"});
    EXPECT_EQ(first.status, ExitOk) << first.err;
    // The output is the number of repairs made, 29 for the LF copy. The file then equals the CRLF
    // text less its last two bytes.
    EXPECT_EQ(first.out, "29\n");
    EXPECT_EQ(readBytes("lf.kt9"), crlf.substr(0, crlf.size() - 2));

    const CliRun again = cli({"repair", "lf.kt9"});
    EXPECT_EQ(again.status, ExitOk);
    // A second run finds nothing to repair and prints 0.
    EXPECT_EQ(again.out, "0\n");

    // As a filter the repaired bytes are the output; what is too big to
    // repair passes through whole.
    const CliRun piped = cli({"repair", "-"}, withLfLineEnds(crlf));
    EXPECT_EQ(piped.status, ExitOk) << piped.err;
    EXPECT_EQ(piped.out, crlf.substr(0, crlf.size() - 2));
    const std::string big = std::string(100000, 'x') + "\nend\n";
    // This 100005-byte input comes out byte for byte, LF ends included.
    EXPECT_EQ(cli({"repair", "-"}, big).out, big);
}

// Values spread over every value's accepted range, with texts that a patch
// text file carries whole, so that unpacking and packing must give the bank
// back byte for byte.
std::unique_ptr<Bank> variedBank() {
    auto bank = std::make_unique<Bank>();
    for (int slot = 1; slot <= SlotCount; ++slot) {
        // Every slot starts cleared, so any parameter skipped below keeps its cleared value.
        PatchRecord& rec = (*bank)[slot];
        ClearPatch(rec);
        for (const Parameter& p : Parameters) {
            // Both checks take the record as filled so far. A parameter is therefore judged after
            // those set before it in the Parameters order.
            const auto range = rangeFor(p, rec);
            if (!exists(p, rec) || !range)
                continue;
            std::int32_t v =
                range->min + (slot * 7 + static_cast<int>(p.field)) % (range->max - range->min + 1);
            if (p.read == ReadRule::AttenuationStep)
                v = std::array{0, 31, 33, 90, 100}[static_cast<std::size_t>(slot % 5)];
            setFieldValue(rec, p.field, v);
        }
        // The texts carry the slot's patch number, so every slot's texts differ.
        const std::string number(patchNumberName(slot));
        rec.Name.assign("Patch " + number);
        rec.Author.assign("Player " + number);
        rec.Email.assign("p" + number + "@example.org");
        if (slot % 2 == 0)
            rec.Notes[0].assign("A first note line long enough to cover the default");
        // slot % 19 + 1 runs from 1 to 19, so this line never writes Notes[0]. Slot 5 writes
        // Notes[6], and slot 19 writes Notes[1].
        rec.Notes[static_cast<std::size_t>(slot % 19 + 1)].assign("note " + number);
    }
    return bank;
}

// Where two bank images part, as "slot S, byte B", or "none".
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    const auto [pa, pb] = std::mismatch(a.begin(), a.end(), b.begin());
    if (pa == a.end())
        return "none";
    // The offset is read as records laid end to end: offset PatchRecordSize + 3 is slot 2, byte 3.
    const auto at = static_cast<std::size_t>(pa - a.begin());
    return "slot " + std::to_string(at / PatchRecordSize + 1) + ", byte " +
           std::to_string(at % PatchRecordSize);
}

TEST_F(CliCommands, UnpackThenPackGivesTheBankBackByteForByte) {
    const auto bank = variedBank();
    writeBank("bank.ktb", *bank);

    const CliRun unpack = cli({"unpack", "bank.ktb", "patches"});
    ASSERT_EQ(unpack.status, ExitOk) << unpack.err;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("patches"))
        names.insert(entry.path().filename().string());
    // Unpacking writes one file per slot, named by its panel number. The sorted names therefore
    // run from 01.kt9 to 94.kt9, and 54.kt9 holds slot 24.
    ASSERT_EQ(names.size(), 40u);
    EXPECT_EQ(*names.begin(), "01.kt9");
    EXPECT_EQ(*names.rbegin(), "94.kt9");
    EXPECT_EQ(readBytes("patches/54.kt9"), patchText((*bank)[24]));

    const CliRun pack = cli({"pack", "patches", "again.ktb"});
    EXPECT_EQ(pack.status, ExitOk) << pack.err;
    EXPECT_EQ(pack.out, "");
    // Packing the unpacked folder must reproduce every byte of the bank image and print nothing.
    EXPECT_EQ(firstDifference(readBytes("again.ktb"), bankBytes(*bank)), "none");
}

TEST_F(CliCommands, PackClearsMissingSlotsAndReportsBadFiles) {
    std::filesystem::create_directory("patches");
    // 11.kt9 goes to slot 5 and 94.kt9 to slot 40. Slots with no file stay cleared, as slot 1
    // shows.
    writeBytes("patches/11.kt9", fixture(BadPatchFixture));
    writeBytes("patches/94.kt9", goodPatchText());

    const CliRun run = cli({"pack", "patches", "bank.ktb"});
    EXPECT_EQ(run.status, ExitProblems) << run.err;
    // Only the bad file is reported; the good one passes silently.
    EXPECT_EQ(run.out, "patches/11.kt9: 2 failures, 0 repairs\n"
                       "  SpkType: \"257\"\n"
                       "  Volume: \"101\"\n");

    const auto bank = readBank("bank.ktb");
    const auto cleared = clearedBank();
    EXPECT_EQ(std::memcmp(&(*bank)[1], &(*cleared)[1], PatchRecordSize), 0);
    EXPECT_EQ((*bank)[5].Name.text(), "Broken lead");
    EXPECT_EQ((*bank)[40].SpkType, 10);
}

TEST_F(CliCommands, DiffNamesPatchFieldAndBothTexts) {
    auto a = sampleBank();
    auto b = sampleBank();
    (*b)[5].DlyTime1 = 350;
    (*b)[5].Name.assign("Lead 2");
    (*b)[40].CompOn = 2; // looks the same on the panel as 1
    (*a)[40].CompOn = 1;
    (*b)[40].Notes[3].assign("new");
    (*b)[12].fill3 = 0xFF; // not a value
    writeBank("a.ktb", *a);
    writeBank("b.ktb", *b);

    const CliRun banks = cli({"diff", "a.ktb", "b.ktb"});
    EXPECT_EQ(banks.status, ExitProblems) << banks.err;
    // Lines follow slot order, with each slot's values before its texts, and texts are quoted. The
    // fill byte changed in slot 12 gives no line. CompOn's matching panel texts carry the stored
    // numbers.
    EXPECT_EQ(banks.out, "U11 DlyTime1: 300 -> 350\n"
                         "U11 Name: \"Lead\" -> \"Lead 2\"\n"
                         "U94 CompOn: On (1) -> On (2)\n"
                         "U94 Notes[3]: \"\" -> \"new\"\n");

    const CliRun oneSlot = cli({"diff", "--slot", "U94", "a.ktb", "b.ktb"});
    EXPECT_EQ(oneSlot.status, ExitProblems);
    // --slot U94 keeps only slot 40's lines.
    EXPECT_EQ(oneSlot.out, "U94 CompOn: On (1) -> On (2)\n"
                           "U94 Notes[3]: \"\" -> \"new\"\n");

    const CliRun same = cli({"diff", "a.ktb", "a.ktb"});
    EXPECT_EQ(same.status, ExitOk);
    EXPECT_EQ(same.out, "");
}

TEST_F(CliCommands, DiffOfPatchTextFiles) {
    writeBytes("good.kt9", goodPatchText());
    writeBytes("bad.kt9", fixture(BadPatchFixture));
    // Patch texts have no slot, so their lines carry no patch number.
    const CliRun texts = cli({"diff", "good.kt9", "bad.kt9"});
    EXPECT_EQ(texts.status, ExitProblems) << texts.err;
    // Block by block, as the panel reads: the silencer's level before the
    // speaker.
    EXPECT_EQ(texts.out, "Volume: 90 -> 100\n"
                         "SpkType: 10 -> 1\n");

    // A bank's slot against a patch text file: the slot exported and then
    // edited by hand.
    auto bank = sampleBank();
    writeBank("bank.ktb", *bank);
    ASSERT_EQ(cli({"export", "bank.ktb", "5", "lead.kt9"}).status, ExitOk);
    // 300 is DlyTime1's cell in the exported table, edited to 310 as if by hand.
    writeBytes("lead.kt9", replaced(readBytes("lead.kt9"), "|   300 |", "|   310 |"));
    // With --slot 5, the bank side is U11. ModValue3, unused under ModType 3, is shown in
    // parentheses on both sides.
    const CliRun mixed = cli({"diff", "--slot", "5", "bank.ktb", "lead.kt9"});
    EXPECT_EQ(mixed.status, ExitProblems) << mixed.err;
    // The file cannot carry the unused third modulation value.
    EXPECT_EQ(mixed.out, "U11 ModValue3: (42) -> (0)\n"
                         "U11 DlyTime1: 300 -> 310\n");
}

} // namespace
} // namespace tonevault::cli::test
