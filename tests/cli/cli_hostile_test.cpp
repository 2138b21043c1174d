// Hostile input and concurrent use: texts that would act on a terminal, file
// names that are not UTF-8, banks with bytes after their 40 records, writers
// that meet, planted links, and the messages about files.
#include "cli/text_escapes.h"
#include "cli_test_support.h"

#include "files/bank_file.h"
#include "files/file_lock.h"
#include "files/patch_text_writer.h"

#include <sys/stat.h>

namespace tonevault::cli::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// Whether `text` holds a byte a terminal would act on, aside from the line
// feeds and the tabs that get puts between fields.
bool holdsControls(const std::string& text) {
    // C0 control bytes other than line feed and tab count as controls, and so does DEL (0x7F).
    // Bytes from 0x80 up do not, since UTF-8 output holds them.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && c != '\n' && c != '\t') || b == 0x7F;
    });
}

TEST(TextEscapes, ControlBytesAndBackslashesAreShownAndReadBack) {
    struct Case {
        std::string cp1252;
        std::string shown; // UTF-8
        std::string typed; // the same as set has it after Windows-1252
    };
    // Each case runs three ways: the raw Windows-1252 bytes escape to `shown`; appending returns
    // the number of characters shown; and `typed`, with escapes plus raw code-page bytes, decodes
    // back to the raw bytes.
    const Case cases[] = {
        {"plain", "plain", "plain"},
        {"\x1b]0;owned\x07\x1b[31m", "\\x1b]0;owned\\x07\\x1b[31m", "\\x1b]0;owned\\x07\\x1b[31m"},
        {"a\rb\nc\td", "a\\rb\\nc\\td", "a\\rb\\nc\\td"},
        {"C:\\new", "C:\\\\new", "C:\\\\new"},
        {"del\x7f", "del\\x7f", "del\\x7f"},
        // The bytes the code page leaves undefined; é and € as they are.
        {"\x9d\x81 caf\xe9 \x80", "\\x9d\\x81 caf\xc3\xa9 \xe2\x82\xac", "\\x9d\\x81 caf\xe9 \x80"},
        // Past eight plain bytes, which are taken a word at a time.
        {"12345678\\12345678\x7f"
         "12345678\x1f"
         "1234567\xe9~",
         "12345678\\\\12345678\\x7f12345678\\x1f1234567\xc3\xa9~",
         "12345678\\\\12345678\\x7f12345678\\x1f1234567\xe9~"},
    };
    // The characters shown, which list lines its columns up by.
    auto characters = [](const std::string& utf8) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte é
        // counts once. For example, "caf\xc3\xa9" gives 4.
        return std::count_if(utf8.begin(), utf8.end(), [](char ch) {
            return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        });
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapedText(c.cp1252), c.shown);
        std::string appended = "> ";
        // The return value is the number of display characters appended, not bytes, so callers can
        // pad columns.
        EXPECT_EQ(appendEscapedText(appended, c.cp1252),
                  static_cast<std::size_t>(characters(c.shown)))
            << c.shown;
        EXPECT_EQ(appended, "> " + c.shown);
        EXPECT_EQ(unescapedText(c.typed), c.cp1252) << c.shown;
    }
    // These are an unknown escape letter, a trailing backslash, a single hex digit, a non-hex
    // digit and an upper-case X. Each gives nullopt and a description that starts with the
    // offending backslash.
    for (const char* bad : {"\\q", "end\\", "\\x4", "\\xg0", "\\X41"}) {
        std::string what;
        EXPECT_EQ(unescapedText(bad, &what), std::nullopt) << bad;
        EXPECT_EQ(what.front(), '\\');
    }
    // Hex digits are accepted in either case.
    EXPECT_EQ(unescapedText("\\x4A\\x4a"), "JJ");
}

TEST(TextEscapes, NamesAreMadeWellFormedUtf8ByteForByte) {
    EXPECT_EQ(wellFormedUtf8("caf\xc3\xa9.kt9"), "caf\xc3\xa9.kt9");
    // Each byte that starts no valid sequence becomes one replacement character. Valid sequences,
    // including four-byte ones, pass through unchanged.
    EXPECT_EQ(wellFormedUtf8("\xff.kt9"), "\xef\xbf\xbd.kt9");
    EXPECT_EQ(wellFormedUtf8("caf\xe9"), "caf\xef\xbf\xbd");           // Latin-1 é
    // An overlong form is not folded into the character it encodes. Each of its bytes is replaced
    // separately.
    EXPECT_EQ(wellFormedUtf8("\xc0\xaf"), "\xef\xbf\xbd\xef\xbf\xbd"); // overlong "/"
    EXPECT_EQ(wellFormedUtf8("\xed\xa0\x80"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"); // surrogate
    EXPECT_EQ(wellFormedUtf8("\xf0\x9f\x8e\xb8"), "\xf0\x9f\x8e\xb8");                 // a guitar
}

class CliHostile : public CliTest {};

// The name, author and notes hold bytes a terminal would act on, plus a backslash and a tab.
TEST_F(CliHostile, TextsReachTheTerminalAsEscapesAndGoBackThroughSet) {
    auto bank = clearedBank();
    PatchRecord& rec = (*bank)[1];
    rec.Name.assign("\x1b]0;pwned\x07\x1b[31mRed");
    rec.Author.assign("A\\B\tC");
    rec.Notes[0].assign("line\rwith CR");
    rec.Notes[1].assign("second \x1b[2J");
    writeBank("bank.ktb", *bank);
    auto other = clearedBank();
    writeBank("other.ktb", *other);

    // Every command that prints patch text must print the escaped form and no raw control byte.
    for (const std::vector<std::string>& line :
         {std::vector<std::string>{"show", "--slot", "1", "bank.ktb"},
          {"list", "bank.ktb"},
          {"get", "--slot", "1", "bank.ktb", "Name", "Author", "Notes"},
          {"get", "bank.ktb", "Name"},
          {"diff", "other.ktb", "bank.ktb"},
          {"copy", "--dry-run", "--from", "bank.ktb", "other.ktb", "1", "1"}}) {
        SCOPED_TRACE(joined(line));
        const CliRun run = cli(line);
        // Any status up to ExitProblems is accepted, since diff and copy may report findings. Only
        // an error fails the check.
        EXPECT_LE(run.status, ExitProblems) << run.err;
        EXPECT_FALSE(holdsControls(run.out)) << run.out;
        EXPECT_THAT(run.out, HasSubstr("\\x1b]0;pwned\\x07\\x1b[31mRed"));
    }
    // A backslash is shown doubled and a tab as \t, so the escaped text is unambiguous.
    EXPECT_THAT(cli({"show", "--slot", "1", "bank.ktb"}).out, HasSubstr("Author:  A\\\\B\\tC\n"));
    EXPECT_THAT(cli({"list", "bank.ktb"}).out, HasSubstr("Red  A\\\\B\\tC\n"));
    EXPECT_THAT(cli({"diff", "other.ktb", "bank.ktb"}).out, HasSubstr(" -> \"line\\rwith CR\"\n"));
    // JSON keeps its own escaping.
    const Json json = Json::parse(cli({"show", "--json", "--slot", "1", "bank.ktb"}).out);
    EXPECT_EQ(json["Name"], "\x1b]0;pwned\x07\x1b[31mRed");

    // What get prints, given to set, gives the same bytes back.
    for (const char* field : {"Name", "Author", "Notes"}) {
        SCOPED_TRACE(field);
        std::string shown = cli({"get", "--slot", "1", "bank.ktb", field}).out;
        shown.pop_back(); // the line feed get ends with
        const CliRun set =
            cli({"set", "--slot", "2", "bank.ktb", std::string(field) + "=" + shown});
        ASSERT_EQ(set.status, ExitOk) << set.err;
    }
    const auto after = readBank("bank.ktb");
    EXPECT_EQ((*after)[2].Name.text(), rec.Name.text());
    EXPECT_EQ((*after)[2].Author.text(), rec.Author.text());
    EXPECT_EQ((*after)[2].Notes[0].text(), rec.Notes[0].text());
    EXPECT_EQ((*after)[2].Notes[1].text(), rec.Notes[1].text());

    // A backslash that starts no escape is refused, and nothing is written.
    const std::string before = readBytes("bank.ktb");
    // Here "\P" is no defined escape, so the whole set is refused with ExitProblems.
    const CliRun refused = cli({"set", "--slot", "3", "bank.ktb", "Name=C:\\Patches"});
    EXPECT_EQ(refused.status, ExitProblems);
    EXPECT_THAT(refused.err, HasSubstr("\"\\P\" is no escape (a backslash is written \\\\)"));
    EXPECT_EQ(readBytes("bank.ktb"), before);
    // A control character typed as it is stays refused.
    EXPECT_EQ(cli({"set", "--slot", "3", "bank.ktb", "Name=a\tb"}).status, ExitProblems);
}

// Export goes through the patch text writer rather than the terminal escapes. Its output equals
// patchText() and holds no escape byte.
TEST_F(CliHostile, ExportWritesControlCharactersAsBlanksStill) {
    auto bank = clearedBank();
    (*bank)[1].Name.assign("A\x1b[31mB");
    writeBank("bank.ktb", *bank);
    const CliRun run = cli({"export", "bank.ktb", "1", "-"});
    ASSERT_EQ(run.status, ExitOk) << run.err;
    EXPECT_EQ(run.out, patchText((*bank)[1]));
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

TEST_F(CliHostile, JsonNamesThatAreNotUtf8) {
    const std::string patch = "\xff.kt9";
    const std::string bank = "caf\xe9.ktb";
    writeBytes(patch, fixture(BadPatchFixture));
    writeBank(bank, *clearedBank());
    writeBank("plain.ktb", *clearedBank());
    // The raw bytes of each name as numbers, for the "file_bytes" field, since JSON strings must
    // be UTF-8.
    const Json patchBytes = Json::array({255, 46, 107, 116, 57});
    const Json bankBytes = Json::array({99, 97, 102, 233, 46, 107, 116, 98});

    struct Case {
        std::vector<std::string> line;
        std::string name;
        Json bytes;
    };
    // The "file" field carries the name with each bad byte replaced. "file_bytes" keeps the exact
    // spelling, so the file can still be found.
    const Case cases[] = {
        {{"check", "--json", patch}, "\xef\xbf\xbd.kt9", patchBytes},
        {{"list", "--json", bank}, "caf\xef\xbf\xbd.ktb", bankBytes},
        {{"show", "--json", bank, patch}, "caf\xef\xbf\xbd.ktb", bankBytes},
        {{"find", "--json", bank, "--", "Volume>-1"}, "caf\xef\xbf\xbd.ktb", bankBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.front());
        const CliRun run = cli(c.line);
        EXPECT_LE(run.status, ExitProblems) << run.err;
        const Json json = Json::parse(run.out);
        ASSERT_TRUE(json.is_array() && !json.empty()) << run.out;
        EXPECT_EQ(json[0]["file"], c.name);
        EXPECT_EQ(json[0]["file_bytes"], c.bytes);
    }
    // A name that is UTF-8 has no second spelling.
    const Json plain = Json::parse(cli({"list", "--json", "plain.ktb"}).out);
    EXPECT_FALSE(plain[0].contains("file_bytes"));
}

// Each writing command must rewrite only the first BankFileSize bytes and keep whatever follows
// them.
TEST_F(CliHostile, BytesAfterTheFortiethRecordStay) {
    const std::string tail = "\x01trailer\xff";
    auto bank = clearedBank();
    (*bank)[2].Name.assign("Two");
    writeBytes("in.kt9", patchText((*bank)[2]));
    std::filesystem::create_directory("dir");
    const std::vector<std::vector<std::string>> lines = {
        {"set", "--slot", "1", "b.ktb", "Name=Alpha"},
        {"swap", "b.ktb", "1", "1"},
        {"move", "b.ktb", "1", "40"},
        {"copy", "b.ktb", "2", "3"},
        {"clear", "b.ktb", "all"},
        {"import", "b.ktb", "1", "in.kt9"},
        {"pack", "dir", "b.ktb"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(joined(line));
        // The file is rewritten for each command, so every case starts from the bank plus the same
        // tail.
        writeBytes("b.ktb", bankBytes(*bank) + tail);
        const CliRun run = cli(line);
        ASSERT_EQ(run.status, ExitOk) << run.err;
        const std::string after = readBytes("b.ktb");
        ASSERT_EQ(after.size(), BankFileSize + tail.size());
        EXPECT_EQ(after.substr(BankFileSize), tail);
    }
    // One byte more than a bank is kept too.
    writeBytes("b.ktb", bankBytes(*bank) + "x");
    ASSERT_EQ(cli({"set", "--slot", "1", "b.ktb", "Name=Beta"}).status, ExitOk);
    EXPECT_EQ(readBytes("b.ktb").size(), BankFileSize + 1);
    EXPECT_EQ(readBytes("b.ktb").back(), 'x');
    // Through standard input and output as well.
    const CliRun piped =
        cli({"set", "--slot", "1", "--type", "ktb", "-", "Name=Gamma"}, bankBytes(*bank) + tail);
    ASSERT_EQ(piped.status, ExitOk) << piped.err;
    EXPECT_EQ(piped.out.substr(BankFileSize), tail);
    // No command left temporary files behind.
    EXPECT_EQ(namesIn("."), (std::vector<std::string>{"b.ktb", "dir", "in.kt9"}));
    // The editor's Save writes a bank file as it is, 73920 bytes.
    SaveBankFile("b.ktb", *bank);
    EXPECT_EQ(readBytes("b.ktb"), bankBytes(*bank));
}

TEST_F(CliHostile, AFileAnotherWriterHoldsIsReportedAfterAWhile) {
    writeBank("b.ktb", *clearedBank());
    const std::string before = readBytes("b.ktb");
    // The lock is held by this test process until the test ends, so the CLI's attempt fails with
    // an error after waiting.
    const WriteLock held = lockForWriting("b.ktb");
    const CliRun run = cli({"set", "--slot", "1", "b.ktb", "Name=Alpha"});
    EXPECT_EQ(run.status, ExitError);
    EXPECT_EQ(run.err, "tonevault-cli: b.ktb: locked by another process\n");
    EXPECT_EQ(readBytes("b.ktb"), before);
    // Reading needs no lock.
    EXPECT_EQ(cli({"list", "b.ktb"}).status, ExitOk);
}

TEST_F(CliHostile, APlantedLinkInASharedFolderIsRefused) {
    // Only root can give a link an owner other than itself.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    writeBank("victim.ktb", *clearedBank());
    const std::string before = readBytes("victim.ktb");
    std::filesystem::create_directory("shared");
    ::chmod("shared", 01777);
    std::filesystem::create_symlink(path() / "victim.ktb", "shared/b.ktb");
    // lchown changes the owner of the link itself, not of the bank it points to.
    ASSERT_EQ(::lchown("shared/b.ktb", 65534, 65534), 0);
    const CliRun run = cli({"set", "--slot", "1", "shared/b.ktb", "Name=Alpha"});
    EXPECT_EQ(run.status, ExitError);
    EXPECT_EQ(run.err, "tonevault-cli: shared/b.ktb: Symbolic link in a shared folder belongs "
                       "to another user; not followed\n");
    // The link's target is not written through.
    EXPECT_EQ(readBytes("victim.ktb"), before);
}

TEST_F(CliHostile, MessagesAboutAFileNameTheFile) {
    writeBytes("notes.txt", fixture(BadPatchFixture));
    writeBank("b.ktb", *clearedBank());
    struct Case {
        std::vector<std::string> line;
        std::string firstLine;
    };
    const Case cases[] = {
        {{"show", "notes.txt"},
         "tonevault-cli: notes.txt: neither a patch text file (.kt9, .kt8) nor a bank file "
         "(.ktb) by its name; name its kind with --type"},
        {{"list", "notes.txt"},
         "tonevault-cli: notes.txt: not a bank file (.ktb); name its kind with --type"},
        {{"check", "b.ktb"}, "tonevault-cli: b.ktb: not a patch text file (.kt9, .kt8)"},
        {{"list", "--type", "kt9", "-"},
         "tonevault-cli: standard input: not a bank file (.ktb); --type says kt9"},
        {{"get", "--slot", "1", "--type", "kt9", "notes.txt", "Name"},
         "tonevault-cli: notes.txt: a patch text file; --slot needs a bank file"},
        {{"set", "--slot", "1", "--type", "kt9", "notes.txt", "Name=A"},
         "tonevault-cli: notes.txt: a patch text file; --slot and --all need a bank file"},
        {{"show", "-"},
         "tonevault-cli: standard input: give --type kt9 or --type ktb to name "
         "its kind"},
        {{"swap", "b.ktb", "U05", "1"},
         "tonevault-cli: swap: bad slot 'U05': give a slot 1..40 or a patch number U01-U04, "
         "U11-U14, U21-U24, U31-U34, U41-U44, U51-U54, U61-U64, U71-U74, U81-U84, U91-U94"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.line));
        const CliRun run = cli(c.line);
        EXPECT_EQ(run.status, ExitError);
        // Only the first line is compared. Each message then goes on with a "Try ... --help" hint
        // that names the command.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
        EXPECT_THAT(run.err, HasSubstr("\nTry 'tonevault-cli " + c.line.front() + " --help'"));
    }
}

TEST_F(CliHostile, TypeNamesTheKindOfStandardInputForListAndCheck) {
    auto bank = clearedBank();
    (*bank)[1].Name.assign("Piped");
    // With --type ktb, standard input is read as a bank even though it has no name.
    const CliRun listed = cli({"list", "--type", "ktb", "-"}, bankBytes(*bank));
    ASSERT_EQ(listed.status, ExitOk) << listed.err;
    EXPECT_THAT(listed.out, ::testing::StartsWith(" 1  U01  Piped\n"));

    const CliRun checked = cli({"check", "--type", "kt9", "-"}, fixture(BadPatchFixture));
    EXPECT_EQ(checked.status, ExitProblems) << checked.err;
    EXPECT_THAT(checked.out, ::testing::StartsWith("standard input: 2 failures"));
    // A name that tells nothing is read as --type says.
    writeBytes("download.txt", fixture(BadPatchFixture));
    EXPECT_EQ(cli({"check", "--type", "kt9", "download.txt"}).status, ExitProblems);
}

} // namespace
} // namespace tonevault::cli::test
