// history, history show and history restore over a history folder the test
// fills through the store itself.
#include "cli_test_support.h"

#include "files/history_store.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace tonevault::cli::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;
using namespace std::chrono;

// Sets an environment variable for one test and puts it back after.
class ScopedEnv {
  public:
    // The old value is copied before anything is changed, so the destructor can put it back. A
    // null `value` unsets the variable rather than setting it empty. tzset() runs after each
    // change so that local-time conversions pick up a new TZ at once.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // getenv's pointer may not stay valid across a later setenv, so the text is copied into
        // old_ instead of being kept as a pointer.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
        ::tzset();
    }
    // A copy would restore the variable a second time when it is destroyed, from a value that may
    // be stale by then.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // Nested guards restore in reverse order of creation, so each one puts back exactly what it
    // found.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
        ::tzset();
    }

  private:
    // Only the caller's pointer is kept, so the name must outlive the guard. Every use here passes
    // a literal.
    const char* name_;
    // Empty when the variable was unset at construction, so the destructor unsets it instead of
    // setting it.
    std::optional<std::string> old_;
};

// Returns a cleared bank in which each listed slot gets the Name "changed N". For example, {3, 7}
// gives two slots that differ from a cleared bank, which history reports as 2 in its SLOTS column.
std::unique_ptr<Bank> bankWith(std::initializer_list<int> slots) {
    auto bank = clearedBank();
    for (const int s : slots)
        (*bank)[s].Name.assign("changed " + std::to_string(s));
    return bank;
}

// Points the state folder into the test's own directory and sets TZ to UTC, so listed local times
// read the same as the stored times.
class CliHistory : public CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        state_.emplace("XDG_STATE_HOME", (path() / "state").c_str());
        zone_.emplace("TZ", "UTC");
    }
    void TearDown() override {
        // The environment is put back before the base fixture cleans up its directory.
        state_.reset();
        zone_.reset();
        CliTest::TearDown();
    }

    // The store as the editor would fill it, its clock at `time`.
    void keep(const Bank& bank, HistoryReason reason, const std::string& source, sys_seconds time) {
        // The clock lambda always returns `time`, so entry names and listed times do not depend on
        // when the test runs.
        HistoryStore store(path() / "state" / "tonevault", [time] { return time; });
        // An empty source becomes an empty path, which the listing shows as "(no file)" with "-"
        // for slots.
        ASSERT_TRUE(
            store.add(bank, reason, source.empty() ? std::filesystem::path() : path() / source));
    }

    // Three entries: the newest from live.ktb with two slots changed, one
    // without a file, the oldest from a file that is gone.
    void keepThree() {
        // live.ktb holds a cleared bank, and SLOTS compares each entry with its source file as it
        // is now. The entry with slots 3 and 7 renamed shows 2. The entry whose file never exists
        // shows "?" plus the error.
        writeBank("live.ktb", *bankWith({}));
        // The entries are kept at T0, T0 + 5 minutes and T0 + 1 hour. Listed newest first, they
        // get IDs 1, 2 and 3 in reverse order of keeping.
        keep(*bankWith({}), HistoryReason::Replaced, "gone.ktb", T0);
        keep(*bankWith({40}), HistoryReason::Cleared, "", T0 + minutes(5));
        keep(*bankWith({3, 7}), HistoryReason::Closed, "live.ktb", T0 + hours(1));
    }

    static constexpr sys_seconds T0 =
        sys_days(year(2026) / 12 / 17) + hours(9) + minutes(41) + seconds(5);
    // The newest entry's file name is its clock time (T0 + 1 hour) in UTC with dashes in place of
    // colons, then Z, then the reason.
    static constexpr const char* Newest = "2026-12-17T10-41-05Z-closed.ktb";

  private:
    // These are optional so SetUp can create them after the base SetUp, and TearDown can end them
    // before the base TearDown.
    std::optional<ScopedEnv> state_, zone_;
};

TEST_F(CliHistory, ListsTheEntriesNewestFirst) {
    keepThree();
    const CliRun run = cli({"history"});
    EXPECT_EQ(run.status, ExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string live = (path() / "live.ktb").string();
    const std::string gone = (path() / "gone.ktb").string();
    // Row 2's time 09:46:05 is T0 + 5 minutes. The missing source keeps its path and adds the
    // system error text in parentheses.
    EXPECT_EQ(run.out, "ID  TIME                 REASON    SLOTS  FROM\n"
                       "1   2026-12-17 10:41:05  closed        2  " +
                           live +
                           "\n"
                           "2   2026-12-17 09:46:05  cleared       -  (no file)\n"
                           "3   2026-12-17 09:41:05  replaced      ?  " +
                           gone + " (No such file or directory)\n");

    // The JSON ids match the plain listing, and "time" is UTC in ISO form with colons, unlike the
    // entry name.
    const CliRun json = cli({"history", "--json"});
    ASSERT_EQ(json.status, ExitOk) << json.err;
    const Json rows = Json::parse(json.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["id"], 1);
    EXPECT_EQ(rows[0]["entry"], Newest);
    EXPECT_EQ(rows[0]["path"], (path() / "state/tonevault/history" / Newest).string());
    EXPECT_EQ(rows[0]["time"], "2026-12-17T10:41:05Z");
    EXPECT_EQ(rows[0]["reason"], "closed");
    EXPECT_EQ(rows[0]["source"], live);
    EXPECT_EQ(rows[0]["changedSlots"], 2);
    // "sourceProblem" appears only when the source cannot be read, as for row 3.
    EXPECT_FALSE(rows[0].contains("sourceProblem"));
    EXPECT_TRUE(rows[1]["source"].is_null());
    EXPECT_TRUE(rows[1]["changedSlots"].is_null());
    EXPECT_EQ(rows[2]["sourceProblem"], "No such file or directory");

    // The local time is the user's.
    ScopedEnv berlin("TZ", "CET-1");
    // The POSIX zone "CET-1" is one hour ahead of UTC, so 10:41:05 UTC is shown as 11:41:05.
    // `berlin` restores UTC before TearDown runs.
    EXPECT_THAT(cli({"history"}).out, HasSubstr("1   2026-12-17 11:41:05  closed"));
}

TEST_F(CliHistory, AnEmptyHistoryListsNothing) {
    EXPECT_EQ(cli({"history"}).out, "");
    EXPECT_EQ(cli({"history"}).status, ExitOk);
    // Without any history folder, the JSON output is still an empty array rather than no output.
    EXPECT_EQ(Json::parse(cli({"history", "--json"}).out), Json::array());
}

TEST_F(CliHistory, ShowPrintsAnEntryAsShowDoes) {
    keepThree();
    const std::string entry = (path() / "state/tonevault/history" / Newest).string();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"1"}, {Newest}, {"--json", "1"}, {"--slot", "U13", Newest}}) {
        SCOPED_TRACE(joined(args));
        std::vector<std::string> line{"history", "show"};
        line.insert(line.end(), args.begin(), args.end());
        std::vector<std::string> plain{"show"};
        // All arguments but the last are passed on as options. The last one, an ID or an entry
        // name, is replaced by the entry's full path, so both commands must print the same thing.
        plain.insert(plain.end(), args.begin(), args.end() - 1);
        plain.push_back(entry);
        const CliRun run = cli(line);
        EXPECT_EQ(run.status, ExitOk) << run.err;
        EXPECT_EQ(run.out, cli(plain).out);
    }
    // In the newest entry, U13 is the slot renamed "changed 7", so both the lookup by ID and the
    // slot option take effect.
    EXPECT_THAT(cli({"history", "show", "--slot", "U13", "1"}).out, HasSubstr("changed 7"));
}

TEST_F(CliHistory, RestoreWritesTheEntryAndKeepsAnExistingFile) {
    keepThree();
    // These are the bytes of entry 1, the newest. Restoring must write them unchanged.
    const std::string kept = bankBytes(*bankWith({3, 7}));
    CliRun run = cli({"history", "restore", "1", "back.ktb"});
    EXPECT_EQ(run.status, ExitOk) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readBytes("back.ktb"), kept);

    // The same by file name over a file that is there: refused, untouched.
    writeBytes("mine.ktb", "my own bank");
    // Restoring by entry name works like restoring by ID. Without --force an existing file is
    // refused and its bytes are left as they were.
    run = cli({"history", "restore", Newest, "mine.ktb"});
    EXPECT_EQ(run.status, ExitError);
    EXPECT_EQ(run.err, "tonevault-cli: mine.ktb: File exists (give --force to replace it)\n");
    EXPECT_EQ(readBytes("mine.ktb"), "my own bank");
    run = cli({"history", "restore", "--force", Newest, "mine.ktb"});
    EXPECT_EQ(run.status, ExitOk) << run.err;
    EXPECT_EQ(readBytes("mine.ktb"), kept);

    // "-" sends entry 2's bytes to standard output and creates no file.
    run = cli({"history", "restore", "2", "-"});
    EXPECT_EQ(run.status, ExitOk) << run.err;
    EXPECT_EQ(run.out, bankBytes(*bankWith({40})));
    // Restores leave no temporary files beside their targets.
    EXPECT_EQ(namesIn("."),
              (std::vector<std::string>{"back.ktb", "live.ktb", "mine.ktb", "state"}));
}

TEST_F(CliHistory, ErrorsNameWhatIsWrong) {
    keepThree();
    const std::string folder = (path() / "state/tonevault/history").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // IDs run 1..3, so 0 and 4 miss. An entry name without its ".ktb" does not match. A restore
    // target must be named as a bank file. "drop" is not a history command.
    const Case cases[] = {
        {{"history", "show", "4"}, "no entry '4' in "},
        {{"history", "show", "0"}, "no entry '0' in "},
        {{"history", "restore", "2026-12-17T10-41-05Z-closed", "x.ktb"},
         "no entry '2026-12-17T10-41-05Z-closed' in "},
        {{"history", "restore", "1", "x.kt9"}, "x.kt9: not a bank file (.ktb)"},
        {{"history", "restore", "1"}, "FILE is required"},
        {{"history", "show"}, "ID is required"},
        {{"history", "drop", "1"}, "drop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, ExitError);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_EQ(run.out, "");
    }
    EXPECT_THAT(cli({"history", "show", "9"}).err, HasSubstr(folder));
    // No failed case created x.ktb or any other file.
    EXPECT_EQ(namesIn("."), (std::vector<std::string>{"live.ktb", "state"}));

    // No folder can be told without a home.
    ScopedEnv noState("XDG_STATE_HOME", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    const CliRun run = cli({"history"});
    EXPECT_EQ(run.status, ExitError);
    EXPECT_EQ(run.err, "tonevault-cli: No folder for the program's state: HOME is not set\n");
}

} // namespace
} // namespace tonevault::cli::test
