// Bank management and scripted edits: list, get, set, find, copy, swap,
// move, clear, and --dry-run on every command that writes.
#include "cli_test_support.h"

#include "files/line_end_repair.h"
#include "files/patch_text_writer.h"
#include "files/text_ops.h"
#include "model/parameter_table.h"

#include <sys/stat.h>

#include <map>

namespace tonevault::cli::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// Every slot different, with fill bytes and bytes behind the texts' lengths
// set, so that a command that touches more than it names is caught.
std::unique_ptr<Bank> markedBank() {
    // Starts from the cleared bank so that only the fields set here differ between slots; every
    // other byte keeps the cleared value.
    auto bank = clearedBank();
    for (int s = 1; s <= SlotCount; ++s) {
        PatchRecord& rec = (*bank)[s];
        const std::string name = "Patch " + std::to_string(s);
        // The stored chars hold the long text, but the length is cut back to "Patch s". For slot 1
        // the chars read "Patch 1 and bytes behind it" while the text is "Patch 1", so a write
        // that rebuilt the whole chars array would lose the tail.
        rec.Name.assign(name + " and bytes behind it");
        rec.Name.length = static_cast<std::uint8_t>(name.size());
        rec.Author.assign("Player " + std::to_string(s));
        // Volume equals the slot number, 1 to SlotCount. The dry-run diffs and the find for
        // Volume=40 rely on this.
        rec.Volume = static_cast<std::uint8_t>(s);
        // Fill bytes differ per slot, so copying or clearing a slot shows in sameRecord even
        // though dry-run diffs never list them.
        rec.fill3 = static_cast<std::uint8_t>(0x80 + s);
        // Checked again after "clear all": slot 40 must still hold 40 here.
        rec.fill1847 = static_cast<std::uint8_t>(s);
    }
    return bank;
}

// Fixture whose every test starts with bank.ktb holding the marked bank on disk and the same bank
// in memory as the reference.
class CliEdit : public CliTest {
  protected:
    // The base SetUp runs first, then the bank file is written, so each test sees exactly one
    // file, bank.ktb.
    void SetUp() override {
        CliTest::SetUp();
        bank_ = markedBank();
        writeBank("bank.ktb", *bank_);
    }
    // The in-memory bank is never touched by commands, so tests compare the file read back against
    // it and rewrite the file from it between cases.
    const Bank& original() const { return *bank_; }

    // Every file in the folder and its bytes, to see that nothing changed.
    static std::map<std::string, std::string> snapshot() {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator("."))
            if (e.is_regular_file())
                files[e.path().string()] = readBytes(e.path().string());
        return files;
    }

  private:
    std::unique_ptr<Bank> bank_;
};

// Each case gives the set arguments, the field to read back from U23 and the stored number it must
// hold.
TEST_F(CliEdit, SetReadsValuesAsThePanelShowsThem) {
    struct Case {
        std::vector<std::string> args;
        Field field;
        std::int32_t value;
    };
    const Case cases[] = {
        {{"RevOn=On"}, Field::RevOn, 1},
        {{"CompOn=off"}, Field::CompOn, 0},
        {{"DistType=GrU"}, Field::DistType, 1},
        {{"DistType=odr"}, Field::DistType, 0},
        {{"SilThreshold=HI"}, Field::SilThreshold, 1},
        {{"CompThreshold=66"}, Field::CompThreshold, 11},
        {{"CcTarget=cc3"}, Field::CcTarget, 3},
        {{"ModType=trE"}, Field::ModType, 3},
        {{"RevType=HAL"}, Field::RevType, 6},
        {{"RevType=7"}, Field::RevType, 6}, // the device counts its types from 1
        {{"DistGain=10.0"}, Field::DistGain, 47},
        {{"EqFreq1=0.2"}, Field::EqFreq1, 9},
        {{"RevEqFreq=16.0"}, Field::RevEqFreq, 28},
        {{"DistOnLevel=-oo"}, Field::DistOnLevel, -65},
        {{"DistOffLevel=-64"}, Field::DistOffLevel, -64},
        {{"SilAttack=1.50"}, Field::SilAttack, 150},
        {{"SilAttack=0.05"}, Field::SilAttack, 5},
        {{"SilAttenuation=31"}, Field::SilAttenuation, 31},
        {{"SilAttenuation=100"}, Field::SilAttenuation, 100},
        {{"DlyTime1=350"}, Field::DlyTime1, 350},
        {{"DlyTime2=800"}, Field::DlyTime2, 800},
        {{"CcMin=-99"}, Field::CcMin, -99},
        {{"EqGain3=-15"}, Field::EqGain3, -15},
        {{"dlyfeedback=99"}, Field::DlyFeedback, 99}, // names in any letter case
        // The modulation ranges follow the type the same command sets, in
        // whatever order the two are given.
        {{"ModValue1=-24", "ModType=PCH"}, Field::ModValue1, -24},
        {{"ModType=bnd", "ModValue1=16"}, Field::ModValue1, 16},
        {{"ModValue3=-99", "ModType=FLA"}, Field::ModValue3, -99},
        {{"--raw", "RevType=6"}, Field::RevType, 6},
        {{"--raw", "SilAttack=150"}, Field::SilAttack, 150},
        {{"--raw", "DistOnLevel=-65"}, Field::DistOnLevel, -65},
        {{"--raw", "DlyTime1=790"}, Field::DlyTime1, 790},
    };
    // The file is rewritten from the reference before every case so that an earlier case's write
    // cannot mask a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        writeBank("bank.ktb", original());
        // "U23" addresses index 11 in the bank, as the list output "11  U23" also shows.
        std::vector<std::string> args{"set", "--slot", "U23", "bank.ktb"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = cli(args);
        ASSERT_EQ(run.status, ExitOk) << run.err;
        // A successful set prints nothing on stdout.
        EXPECT_EQ(run.out, "");
        const auto after = readBank("bank.ktb");
        EXPECT_EQ(fieldValue((*after)[11], c.field), c.value);
        // Nothing but the named values: fill bytes and other slots stay.
        PatchRecord expected = original()[11];
        // Builds the expected record: the original slot 11 with only the named fields taken from
        // the result. An argument such as "--raw" has no '=', find gives npos, substr keeps the
        // whole word, and it matches no field name, so it changes nothing here.
        for (const std::string& a : c.args) {
            for (const Parameter& p : Parameters) {
                // Names compare after asciiUpper on both sides, matching the case-insensitive
                // names the command accepts.
                if (asciiUpper(fieldInfo(p.field).name) == asciiUpper(a.substr(0, a.find('='))))
                    setFieldValue(expected, p.field, fieldValue((*after)[11], p.field));
            }
        }
        // Any other difference, fill bytes or bytes behind a text length included, fails this
        // comparison.
        EXPECT_TRUE(sameRecord((*after)[11], expected));
        for (int s = 1; s <= SlotCount; ++s) {
            if (s != 11) {
                EXPECT_TRUE(sameRecord((*after)[s], original()[s])) << s;
            }
        }
    }
}

// Each case is one refused set. The message names the slot and the field, and says what the field
// takes.
TEST_F(CliEdit, SetRefusesWhatTheEditorWouldNotTakeAndWritesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"RevOn=yes"}, "RevOn: \"yes\" refused; it takes OFF, On"},
        {{"RevOn=1"}, "RevOn: \"1\" refused; it takes OFF, On"},
        {{"DistType=Fuzz"}, "DistType: \"Fuzz\" refused; it takes Odr, GrU"},
        {{"DlyTime1=801"}, "DlyTime1: \"801\" refused; it takes 0..800"},
        {{"EqGain1=abc"}, "EqGain1: \"abc\" refused; it takes -15..15"},
        {{"SilAttack=1.5"}, "SilAttack: \"1.5\" refused; it takes 0.00..2.00"},
        {{"SilAttenuation=34"},
         "SilAttenuation: \"34\" refused; it takes 0..32, 33..90 in steps of 3, 100"},
        {{"EqFreq3=0.10"}, "EqFreq3: \"0.10\" refused; it takes 0.13..16.0"},
        {{"DistOnLevel=-OO"}, "DistOnLevel: \"-OO\" refused; it takes -oo, -64..12"},
        {{"ModType=XYZ"}, "ModType: \"XYZ\" refused; it takes CHO, FLA, PHA, trE, PAN, PCH, bnd"},
        {{"ModType=PCH", "ModValue1=50"},
         "ModValue1: \"50\" refused; with ModType PCH it takes -24..24"},
        {{"ModValue3=5", "ModType=trE"}, "ModValue3: not used with ModType trE"},
        {{"Name=Lead \u03A9"},
         "Name: \"Lead \u03A9\" refused; \"\u03A9\" is not a character of "
         "Windows-1252"},
        {{"Author=a\tb"}, "Author: \"a\tb\" refused; it holds a control character"},
        {{"--raw", "CompOn=2"}, "CompOn: \"2\" refused; it takes the stored numbers 0, 1"},
        {{"--raw", "RevType=HAL"}, "RevType: \"HAL\" refused; it takes the stored numbers 0..9"},
        // One good and one bad: the good one is not written either.
        {{"Volume=50", "Volume=101"}, "Volume: \"101\" refused; it takes 0..100"},
    };
    // Read once: since no case may write, the same bytes must be there after each of them.
    const std::string before = readBytes("bank.ktb");
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        std::vector<std::string> args{"set", "--slot", "U23", "bank.ktb"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = cli(args);
        // A refused value gives ExitProblems, not ExitError, which the tests keep for bad commands
        // and unreadable files.
        EXPECT_EQ(run.status, ExitProblems);
        // The refusal line comes first, then one "nothing written" line for the file.
        EXPECT_EQ(run.err, "tonevault-cli: bank.ktb: U23 " + c.message +
                               "\ntonevault-cli: bank.ktb: nothing written\n");
        EXPECT_EQ(readBytes("bank.ktb"), before);
    }
    // No temporary or partial file may remain next to the bank after any refusal.
    EXPECT_EQ(namesIn("."), std::vector<std::string>{"bank.ktb"});
}

TEST_F(CliEdit, SetTextsKeepTheBytesBehindTheirLength) {
    const CliRun run = cli({"set", "--slot", "1", "bank.ktb", "Name=Caf\u00e9",
                            "Author=" + std::string(50, 'x'), "Notes[3]=third", "Email=a@b.c"});
    ASSERT_EQ(run.status, ExitOk) << run.err;
    const auto bank = readBank("bank.ktb");
    const PatchRecord& rec = (*bank)[1];
    EXPECT_EQ(rec.Name.text(), "Caf\xE9");
    // The old name's characters behind the new length are still there.
    EXPECT_EQ(std::string(rec.Name.chars.data() + 4, 6), "h 1 an");
    EXPECT_EQ(rec.Author.text(), std::string(40, 'x'));
    EXPECT_EQ(rec.Notes[3].text(), "third");
    // Notes[0] was not named, so it keeps the cleared bank's text.
    EXPECT_EQ(rec.Notes[0].text(), "Write your comments here...");

    // Notes without an index takes the whole note, split at newlines into Notes[0], Notes[1] and
    // so on.
    ASSERT_EQ(cli({"set", "--slot", "1", "bank.ktb", "Notes=one\ntwo"}).status, ExitOk);
    const auto again = readBank("bank.ktb");
    const PatchRecord& notes = (*again)[1];
    EXPECT_EQ(notes.Notes[0].text(), "one");
    EXPECT_EQ(notes.Notes[1].text(), "two");
    // Lines past those given are emptied, so the "third" written above in Notes[3] is gone.
    EXPECT_TRUE(notes.Notes[3].empty());
}

// With --all, each slot's own ModType decides the range of its modulation values.
TEST_F(CliEdit, SetOnEverySlotFollowsEachSlotsModulationType) {
    auto bank = clearedBank();
    (*bank)[2].ModType = 5; // pitch: -24..24
    writeBank("bank.ktb", *bank);
    // Slot U02 alone refuses 50, and that one refusal stops the write for every slot.
    const CliRun refused = cli({"set", "--all", "bank.ktb", "ModValue1=50"});
    EXPECT_EQ(refused.status, ExitProblems);
    EXPECT_EQ(refused.err, "tonevault-cli: bank.ktb: U02 ModValue1: \"50\" refused; with ModType "
                           "PCH it takes -24..24\ntonevault-cli: bank.ktb: nothing written\n");

    // Values valid in every slot are written to all of them.
    const CliRun run = cli({"set", "--all", "bank.ktb", "RevOn=OFF", "Author=Sam"});
    ASSERT_EQ(run.status, ExitOk) << run.err;
    const auto after = readBank("bank.ktb");
    for (const PatchRecord& rec : after->records())
        EXPECT_EQ(rec.Author.text(), "Sam");
}

TEST_F(CliEdit, SetOnAPatchTextFile) {
    // The fixture holds a cell that cannot be read; the error below names SpkType with the value
    // 257.
    writeBytes("bad.kt9", fixture(BadPatchFixture));
    const std::string bad = readBytes("bad.kt9");
    // Writing back would turn the rejected cells into their fallbacks.
    const CliRun refused = cli({"set", "bad.kt9", "Volume=90"});
    EXPECT_EQ(refused.status, ExitProblems);
    // The fix the message offers works: setting SpkType in the same command lets the write go
    // ahead, as the next run shows.
    EXPECT_EQ(refused.err,
              "tonevault-cli: bad.kt9: SpkType: \"257\" cannot be read; set it too, or mend the "
              "file\ntonevault-cli: bad.kt9: nothing written\n");
    EXPECT_EQ(readBytes("bad.kt9"), bad);

    // Unnamed fields keep their values from the file, as the Author check below shows.
    const CliRun run = cli({"set", "bad.kt9", "Volume=90", "SpkType=10", "Name=Mended"});
    ASSERT_EQ(run.status, ExitOk) << run.err;
    const Json after = Json::parse(cli({"show", "--json", "bad.kt9"}).out);
    EXPECT_EQ(after["Volume"], 90);
    EXPECT_EQ(after["SpkType"], 10);
    EXPECT_EQ(after["Name"], "Mended");
    EXPECT_EQ(after["Author"], "Sam");
    // After the mend, check passes on the whole file.
    EXPECT_EQ(cli({"check", "bad.kt9"}).status, ExitOk);

    // "-" in and out: a filter.
    const CliRun piped = cli({"set", "--type", "kt9", "-", "DlyTime1=310"}, readBytes("bad.kt9"));
    ASSERT_EQ(piped.status, ExitOk) << piped.err;
    writeBytes("piped.kt9", piped.out);
    EXPECT_EQ(Json::parse(cli({"show", "--json", "piped.kt9"}).out)["DlyTime1"], 310);
}

TEST_F(CliEdit, GetPrintsThePanelsTexts) {
    // Slot 11 is U23, the slot that get reads below.
    auto bank = clearedBank();
    (*bank)[11].Name.assign("Lead");
    (*bank)[11].DistOnLevel = -65;
    (*bank)[11].ModType = 3; // no third value
    (*bank)[11].Notes[2].assign("third line");
    writeBank("bank.ktb", *bank);

    // Field names match in any letter case, so "name" reads Name.
    const CliRun one =
        cli({"get", "--slot", "U23", "bank.ktb", "name", "DistOnLevel", "ModValue3", "Notes"});
    ASSERT_EQ(one.status, ExitOk) << one.err;
    // Lines in order: Name, -oo for the stored -65, an empty line for ModValue3 (unused with type
    // 3), then the notes one per line: Notes[0] text, empty Notes[1], Notes[2]. Nothing follows
    // the last non-empty note.
    EXPECT_EQ(one.out, "Lead\n-oo\n\nWrite your comments here...\n\nthird line\n");

    // Without --slot, get prints one row per slot: patch, then each field, separated by tabs.
    const CliRun rows = cli({"get", "bank.ktb", "Name", "EqFreq3"});
    ASSERT_EQ(rows.status, ExitOk) << rows.err;
    EXPECT_THAT(rows.out, HasSubstr("\nU22\t\t0.13\nU23\tLead\t0.13\nU24\t"));

    // Notes spans several lines, so asking for it across all slots is a usage error.
    EXPECT_EQ(cli({"get", "bank.ktb", "Notes"}).status, ExitError);
    // A misspelt field name is a usage error, and the message quotes the name given.
    const CliRun unknown = cli({"get", "--slot", "1", "bank.ktb", "Volumen"});
    EXPECT_EQ(unknown.status, ExitError);
    EXPECT_THAT(unknown.err, HasSubstr("unknown field 'Volumen'"));
}

TEST_F(CliEdit, ListOneLinePerSlot) {
    auto bank = clearedBank();
    (*bank)[1].Name.assign("Clean");
    (*bank)[1].Author.assign("Sam");
    (*bank)[11].Name.assign("Singing Lead");
    (*bank)[12].Author.assign("Jo");
    writeBank("bank.ktb", *bank);

    // Columns: slot number right-aligned in two places, patch, name, author. The name column is as
    // wide as the longest name plus two spaces: "Singing Lead" is 12, so "Clean" is followed by 9
    // spaces before "Sam". Trailing blanks are dropped when name and author are empty.
    const CliRun run = cli({"list", "bank.ktb"});
    ASSERT_EQ(run.status, ExitOk) << run.err;
    EXPECT_THAT(run.out, ::testing::StartsWith(" 1  U01  Clean         Sam\n 2  U02\n"));
    EXPECT_THAT(run.out, HasSubstr("\n11  U23  Singing Lead\n12  U24                Jo\n"));
    EXPECT_THAT(run.out, ::testing::EndsWith("\n40  U94\n"));

    // One object per slot. json[10] is slot 11, and an empty author is still present as "".
    const Json json = Json::parse(cli({"list", "--json", "bank.ktb"}).out);
    ASSERT_EQ(json.size(), 40u);
    EXPECT_EQ(json[10], Json::parse(R"({"file": "bank.ktb", "slot": 11, "patch": "U23",
                                        "name": "Singing Lead", "author": ""})"));
}

TEST_F(CliEdit, FindWithEachOperator) {
    auto bank = clearedBank();
    (*bank)[1].RevOn = 2; // any non-zero switch is on
    (*bank)[1].RevType = 6;
    (*bank)[2].RevOn = 1;
    (*bank)[2].DlyTime1 = 350;
    (*bank)[2].Name.assign("Big Hall");
    (*bank)[3].DlyTime1 = 150;
    (*bank)[3].Notes[5].assign("for the HALL gig");
    writeBank("bank.ktb", *bank);

    // Each case lists conditions that must all hold, and the "file patch" lines expected in slot
    // order.
    struct Case {
        std::vector<std::string> conditions;
        std::string out;
    };
    // "DlyTime1>150" leaves out U03, which holds exactly 150: the comparison is strict. "~"
    // matches a substring in any letter case, and on Notes it searches every note line.
    const Case cases[] = {
        {{"RevOn=On"}, "bank.ktb U01\nbank.ktb U02\n"},
        {{"RevOn=On", "RevType=HAL"}, "bank.ktb U01\n"},
        {{"RevType!=CLU"}, "bank.ktb U01\n"},
        {{"DlyTime1>150"}, "bank.ktb U02\n"},
        {{"DlyTime1<151", "DlyTime1>0"}, "bank.ktb U03\n"},
        {{"Name~hall"}, "bank.ktb U02\n"},
        {{"Notes~hall"}, "bank.ktb U03\n"},
        {{"Name=Big Hall"}, "bank.ktb U02\n"},
        {{"Notes[5]=for the HALL gig"}, "bank.ktb U03\n"},
        {{"Name~nothing"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.conditions));
        // "--" divides the files from the conditions. Without it the command is refused, as the
        // check after the loop shows.
        std::vector<std::string> args{"find", "bank.ktb", "--"};
        args.insert(args.end(), c.conditions.begin(), c.conditions.end());
        const CliRun run = cli(args);
        // A search with no match prints nothing and ends with ExitProblems.
        EXPECT_EQ(run.status, c.out.empty() ? ExitProblems : ExitOk) << run.err;
        EXPECT_EQ(run.out, c.out);
    }

    // In order: a panel value the field does not take, an ordering on text, a substring test on a
    // switch, a non-number, no operator, and Notes without an index. Each is a usage error that
    // quotes the condition.
    for (const char* bad :
         {"RevType=XYZ", "Name<3", "RevOn~On", "DlyTime1>x", "Volume", "Notes=x"}) {
        SCOPED_TRACE(bad);
        const CliRun run = cli({"find", "bank.ktb", "--", bad});
        EXPECT_EQ(run.status, ExitError);
        EXPECT_THAT(run.err, HasSubstr(bad));
    }
    EXPECT_EQ(cli({"find", "bank.ktb", "RevOn=On"}).status, ExitError);

    // A patch file has no slot, so its JSON entry carries only file and name, while bank entries
    // add slot and patch.
    writeBytes("lead.kt9", patchText((*bank)[2]));
    const Json json =
        Json::parse(cli({"find", "--json", "lead.kt9", "bank.ktb", "--", "DlyTime1>300"}).out);
    EXPECT_EQ(json, Json::parse(R"([{"file": "lead.kt9", "name": "Big Hall"},
        {"file": "bank.ktb", "slot": 2, "patch": "U02", "name": "Big Hall"}])"));
}

// After each command, every slot must equal some original slot byte for byte, or the original slot
// after ClearPatch.
TEST_F(CliEdit, CopySwapMoveClearKeepEveryOtherByte) {
    struct Case {
        std::vector<std::string> args;
        std::vector<int> from; // slot s of the result holds original slot from[s-1]; 0: cleared
    };
    // The identity mapping: slot s holds original slot s.
    std::vector<int> same(SlotCount);
    for (int s = 1; s <= SlotCount; ++s)
        same[static_cast<std::size_t>(s - 1)] = s;
    // Copies the identity mapping and overrides the listed slots with their sources.
    auto with = [&](std::initializer_list<std::pair<int, int>> changes) {
        std::vector<int> v = same;
        for (const auto& [slot, source] : changes)
            v[static_cast<std::size_t>(slot - 1)] = source;
        return v;
    };
    // Move shifts the slots between the two places: moving 2 to 5 puts original 3, 4 and 5 in
    // slots 2 to 4 and original 2 in slot 5. Moving 5 to 2 shifts the other way. "U11" is slot 5.
    const Case cases[] = {
        {{"copy", "bank.ktb", "U23", "1"}, with({{1, 11}})},
        {{"swap", "bank.ktb", "2", "U94"}, with({{2, 40}, {40, 2}})},
        {{"move", "bank.ktb", "2", "5"}, with({{2, 3}, {3, 4}, {4, 5}, {5, 2}})},
        {{"move", "bank.ktb", "5", "2"}, with({{2, 5}, {3, 2}, {4, 3}, {5, 4}})},
        {{"move", "bank.ktb", "7", "7"}, same},
        {{"clear", "bank.ktb", "U11"}, with({{5, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        writeBank("bank.ktb", original());
        const CliRun run = cli(c.args);
        ASSERT_EQ(run.status, ExitOk) << run.err;
        const auto after = readBank("bank.ktb");
        for (int s = 1; s <= SlotCount; ++s) {
            SCOPED_TRACE(s);
            const int source = c.from[static_cast<std::size_t>(s - 1)];
            if (source != 0) {
                EXPECT_TRUE(sameRecord((*after)[s], original()[source]));
                continue;
            }
            // The expected cleared slot comes from ClearPatch on that same slot's original, so
            // clear must leave its fill bytes as they were.
            PatchRecord cleared = original()[s];
            ClearPatch(cleared);
            EXPECT_TRUE(sameRecord((*after)[s], cleared));
        }
    }

    // --from takes the source slot from another bank file; the target bank's other slots stay.
    auto other = clearedBank();
    (*other)[40].Name.assign("From the old bank");
    writeBank("old.ktb", *other);
    writeBank("bank.ktb", original());
    ASSERT_EQ(cli({"copy", "--from", "old.ktb", "bank.ktb", "U94", "3"}).status, ExitOk);
    EXPECT_TRUE(sameRecord((*readBank("bank.ktb"))[3], (*other)[40]));

    // "all" clears every slot. Slot 40 then shows the cleared Volume of 100 but keeps its fill
    // byte 40.
    ASSERT_EQ(cli({"clear", "bank.ktb", "all"}).status, ExitOk);
    EXPECT_EQ((*readBank("bank.ktb"))[40].Volume, 100);
    EXPECT_EQ((*readBank("bank.ktb"))[40].fill1847, 40);
}

TEST_F(CliEdit, DryRunPrintsTheChangesAndWritesNothing) {
    writeBytes("lead.kt9", patchText(original()[11]));
    // Unpacks before the snapshot, so pack and unpack below have files to compare against.
    ASSERT_EQ(cli({"unpack", "bank.ktb", "patches"}).status, ExitOk);
    // Puts slot 12's patch in the file for U23, so pack would change U23 from Patch 11 to Patch 12
    // and unpack would change it back.
    writeBytes("patches/23.kt9", patchText(original()[12]));
    // The file is written before repairLineEnds runs on lf, so the disk keeps the LF ends. The
    // count it returns is the whole dry-run output expected for repair.
    std::string lf = withLfLineEnds(patchText(original()[1]));
    writeBytes("lf.kt9", lf);
    const std::string repairs = std::to_string(repairLineEnds(lf)) + "\n";
    // Taken after all setup, so it includes the unpacked folder and the extra files.
    const auto before = snapshot();

    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Only fields whose values differ are listed, each as "old -> new". Fill bytes never appear
    // even where they differ, and texts are quoted. Bank lines start with the patch; lines for a
    // single patch file do not.
    const Case cases[] = {
        {{"set", "--slot", "U23", "bank.ktb", "DlyTime1=350", "Name=New"},
         "U23 DlyTime1: 0 -> 350\nU23 Name: \"Patch 11\" -> \"New\"\n"},
        {{"set", "lead.kt9", "Volume=50"}, "Volume: 11 -> 50\n"},
        {{"copy", "bank.ktb", "1", "2"},
         "U02 Volume: 2 -> 1\nU02 Name: \"Patch 2\" -> \"Patch 1\"\n"
         "U02 Author: \"Player 2\" -> \"Player 1\"\n"},
        {{"swap", "bank.ktb", "1", "2"},
         "U01 Volume: 1 -> 2\nU01 Name: \"Patch 1\" -> \"Patch 2\"\n"
         "U01 Author: \"Player 1\" -> \"Player 2\"\nU02 Volume: 2 -> 1\n"
         "U02 Name: \"Patch 2\" -> \"Patch 1\"\n"
         "U02 Author: \"Player 2\" -> \"Player 1\"\n"},
        {{"clear", "bank.ktb", "U94"},
         "U94 Volume: 40 -> 100\nU94 Name: \"Patch 40\" -> \"\"\nU94 Author: \"Player 40\" -> "
         "\"\"\n"},
        {{"import", "bank.ktb", "1", "lead.kt9"},
         "U01 Volume: 1 -> 11\nU01 Name: \"Patch 1\" -> \"Patch 11\"\n"
         "U01 Author: \"Player 1\" -> \"Player 11\"\n"},
        {{"pack", "patches", "bank.ktb"},
         "U23 Volume: 11 -> 12\nU23 Name: \"Patch 11\" -> \"Patch 12\"\n"
         "U23 Author: \"Player 11\" -> \"Player 12\"\n"},
        {{"unpack", "bank.ktb", "patches"},
         "U23 Volume: 12 -> 11\nU23 Name: \"Patch 12\" -> \"Patch 11\"\n"
         "U23 Author: \"Player 12\" -> \"Player 11\"\n"},
        {{"export", "bank.ktb", "U24", "lead.kt9"},
         "Volume: 11 -> 12\nName: \"Patch 11\" -> \"Patch 12\"\n"
         "Author: \"Player 11\" -> \"Player 12\"\n"},
        {{"export", "bank.ktb", "U24", "new.kt9"}, "new file: new.kt9\n"},
        {{"move", "bank.ktb", "1", "1"}, ""},
        {{"repair", "lf.kt9"}, repairs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        std::vector<std::string> args = c.args;
        // --dry-run goes right after the command name, before that command's own options.
        args.insert(args.begin() + 1, "--dry-run");
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, ExitOk) << run.err;
        EXPECT_EQ(run.out, c.out);
        // The whole folder, not just the file named, must be unchanged after every dry run.
        EXPECT_EQ(snapshot(), before);
    }
}

// Both a slot-moving command and a write to every slot must end with the given error and leave the
// old file in place.
TEST_F(CliEdit, AFailedWriteLeavesTheBankIntact) {
    const std::string before = readBytes("bank.ktb");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"swap", "bank.ktb", "1", "2"},
          {"set", "--all", "bank.ktb", "RevOn=On"}}) {
        SCOPED_TRACE(joined(args));
        // The child must see ExitError with exactly the "File too large" message; any other
        // outcome returns 1.
        const int result = inChild(
            [&] {
                const CliRun run = cli(args);
                return run.status == ExitError &&
                               run.err == "tonevault-cli: bank.ktb: File too large\n"
                           ? 0
                           : 1;
            },
            false, 4096);
        // The bytes and the folder listing are checked in the parent after the child has ended.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(readBytes("bank.ktb"), before);
        EXPECT_EQ(namesIn("."), std::vector<std::string>{"bank.ktb"});
    }
}

// Only "No such file or directory" means a slot file is missing: a folder
// that can be listed but not searched must not pack into 40 cleared patches.
TEST_F(CliEdit, PackAndImportStopWhenTheyCannotLook) {
    // Unpacking into d gives it the slot files that pack then fails to reach.
    ASSERT_EQ(cli({"unpack", "bank.ktb", "d"}).status, ExitOk);
    writeBytes("lead.kt9", patchText(original()[3]));
    std::filesystem::create_directory("locked");
    writeBank("locked/bank.ktb", original());
    const std::string before = readBytes("bank.ktb");
    ::chmod(path().c_str(), 0777);
    ::chmod("bank.ktb", 0666);
    ::chmod("lead.kt9", 0644);
    // Readable, not searchable: for everyone but the owner, and for the owner
    // unless root, which inChild leaves for uid 65534.
    ::chmod("d", 0644);
    ::chmod("locked", 0644);

    // The first slot file pack tries is d/01.kt9. It must be reported as denied, not read as
    // missing and cleared.
    const int packed = inChild(
        [] {
            const CliRun run = cli({"pack", "d", "bank.ktb"});
            return run.status == ExitError &&
                           run.err == "tonevault-cli: d/01.kt9: Permission denied\n"
                       ? 0
                       : 1;
        },
        true);
    EXPECT_EQ(packed, 0);
    // Import must fail on reading the bank inside the unsearchable folder and must not write it.
    const int imported = inChild(
        [] {
            const CliRun run = cli({"import", "locked/bank.ktb", "1", "lead.kt9"});
            return run.status == ExitError &&
                           run.err == "tonevault-cli: locked/bank.ktb: Permission denied\n"
                       ? 0
                       : 1;
        },
        true);
    EXPECT_EQ(imported, 0);
    ::chmod("d", 0755);
    ::chmod("locked", 0755);
    EXPECT_EQ(readBytes("bank.ktb"), before);
    // The bank in the locked folder must still hold exactly the original bytes.
    EXPECT_EQ(readBytes("locked/bank.ktb"), bankBytes(original()));
}

TEST_F(CliEdit, CommandsOverManyFilesGoOnPastAnUnreadableOne) {
    writeBytes("good.kt9", patchText(original()[1]));
    writeBytes("bad.kt9", fixture(BadPatchFixture));
    // missing.kt9 is reported on stderr, the other two are still checked, and the run ends with
    // ExitError.
    const CliRun check = cli({"check", "good.kt9", "missing.kt9", "bad.kt9"});
    EXPECT_EQ(check.status, ExitError);
    EXPECT_EQ(check.err, "tonevault-cli: missing.kt9: No such file or directory\n");
    EXPECT_THAT(check.out, ::testing::StartsWith("good.kt9: OK\nbad.kt9: 2 failures"));

    // A bank file shorter than a bank cannot be read, and the error names only that file.
    writeBytes("short.ktb", "too short");
    const CliRun list = cli({"list", "short.ktb", "bank.ktb"});
    EXPECT_EQ(list.status, ExitError);
    EXPECT_EQ(list.err, "tonevault-cli: short.ktb: Read beyond end of file\n");
    // With more than one file, each file's output starts with a "==> name <==" header. The name
    // column is eight wide plus two spaces, set by "Patch 10".
    EXPECT_THAT(list.out, ::testing::StartsWith("==> bank.ktb <==\n 1  U01  Patch 1   Player 1\n"));

    // Volume equals the slot number, so only U94, slot 40, matches. The unreadable file still
    // makes the status ExitError despite the match.
    const CliRun found = cli({"find", "short.ktb", "bank.ktb", "--", "Volume=40"});
    EXPECT_EQ(found.status, ExitError);
    EXPECT_EQ(found.out, "bank.ktb U94\n");

    // show too goes on past the missing file to the readable one.
    const CliRun shown = cli({"show", "missing.kt9", "good.kt9"});
    EXPECT_EQ(shown.status, ExitError);
    EXPECT_THAT(shown.out, ::testing::StartsWith("==> good.kt9 <==\nName:    Patch 1\n"));
}

TEST_F(CliEdit, NamesThatAreNotUtf8) {
    // The file name holds the Windows-1252 byte 0xE9, which is not valid UTF-8.
    const std::string name = "caf\xE9.ktb";
    writeBank(name, original());
    ASSERT_EQ(cli({"set", "--slot", "1", name, "Volume=77"}).status, ExitOk);
    EXPECT_EQ((*readBank(name))[1].Volume, 77);
    // The literal is split after "\xE9" because a hex escape goes on through "a" and "d", which
    // are hex digits too.
    const CliRun exported = cli({"export", name, "1",
                                 "l\xE9"
                                 "ad.kt9"});
    ASSERT_EQ(exported.status, ExitOk) << exported.err;
    EXPECT_EQ(cli({"check", "l\xE9"
                            "ad.kt9"})
                  .out,
              "l\xE9"
              "ad.kt9: OK\n");
}

} // namespace
} // namespace tonevault::cli::test
