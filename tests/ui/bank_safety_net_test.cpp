// When the editor keeps a bank it throws away, and how a failure to keep it
// is told: no window involved.
#include "ui/main/bank_safety_net.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace tonevault;
namespace fs = std::filesystem;

namespace {

// Makes a new, uniquely named folder under the system temporary folder for one case and removes it
// with all its contents when it goes out of scope; copying is refused so that two owners never
// remove the same folder.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tvnet-XXXXXX").string();
        // mkdtemp replaces the six X characters in the buffer itself, so the pattern must be a
        // writable string and path_ is read from it only after success.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const char* name) const { return path_ / name; }

  private:
    fs::path path_;
};

// A cleared bank marked by a single byte: byte 100 of slot 1's record holds the mark, so
// bankWith('a') and bankWith('b') differ only there. The last-close case reads the same byte back
// from the recovery file.
Bank bankWith(char mark) {
    Bank bank;
    bank.clearAll();
    reinterpret_cast<char*>(&bank[1])[100] = mark;
    return bank;
}

constexpr long Pid = 4242;

// net is declared before store, so it is built first; that order is required because store is
// bound to the HistoryStore that net now owns, found through net.store() once the unique_ptr has
// moved in.
struct Net {
    explicit Net(const fs::path& state)
        : net(std::make_unique<HistoryStore>(state), Pid), store(*net.store()) {}
    BankSafetyNet net;
    HistoryStore& store;
};

// Lists the reason of each history entry, in the order entries() gives them.
std::vector<HistoryReason> reasons(const HistoryStore& store) {
    std::vector<HistoryReason> out;
    for (const HistoryEntry& e : store.entries())
        out.push_back(e.name.reason);
    return out;
}

} // namespace

// Each reason is tried with unsaved changes and without: keep adds one history entry with that
// reason only when the bank had unsaved changes, and reports no failure either way.
TEST(BankSafetyNet, KeepsOnlyABankWithUnsavedChanges) {
    struct Case {
        HistoryReason reason;
        bool unsaved;
        bool kept;
    };
    const Case cases[] = {
        {HistoryReason::Replaced, true, true}, {HistoryReason::Replaced, false, false},
        {HistoryReason::Cleared, true, true},  {HistoryReason::Cleared, false, false},
        {HistoryReason::Restored, true, true}, {HistoryReason::Restored, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(reasonName(c.reason)) + (c.unsaved ? " unsaved" : " saved"));
        // A new folder for each case, so one case's entries never count in the next.
        TempFolder dir;
        Net n(dir / "tonevault");
        n.net.keep(bankWith('a'), c.reason, dir / "live.ktb", c.unsaved);
        EXPECT_EQ(reasons(n.store),
                  c.kept ? std::vector<HistoryReason>{c.reason} : std::vector<HistoryReason>{});
        EXPECT_EQ(n.net.takeFailure(), std::nullopt);
    }
}

// bankChanged keeps a recovery copy of the live bank. close always removes it, and adds a Closed
// entry only when there were unsaved changes.
TEST(BankSafetyNet, TheRecoveryCopyFollowsTheBankAndACleanCloseRemovesIt) {
    struct Case {
        const char* what;
        bool unsaved;
        std::vector<HistoryReason> after;
    };
    const Case cases[] = {
        {"closed with unsaved changes", true, {HistoryReason::Closed}},
        {"closed with everything saved", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        Net n(dir / "tonevault");
        const fs::path copy = n.store.recoveryPath(Pid);
        n.net.bankChanged(bankWith('a'), {});
        ASSERT_TRUE(fs::exists(copy));
        // The same bank again is not written again.
        fs::remove(copy);
        // Removing the file by hand shows that the net compares with the last bank it wrote, not
        // with what is on disk.
        n.net.bankChanged(bankWith('a'), {});
        EXPECT_FALSE(fs::exists(copy));
        n.net.bankChanged(bankWith('b'), {});
        EXPECT_TRUE(fs::exists(copy));

        n.net.close(bankWith('b'), {}, c.unsaved);
        EXPECT_FALSE(fs::exists(copy));
        EXPECT_EQ(reasons(n.store), c.after);
        EXPECT_EQ(n.net.takeFailure(), std::nullopt);
    }
}

TEST(BankSafetyNet, AFailureIsToldOnceWithTheFolderAndTheCommandGoesOn) {
    TempFolder dir;
    { std::ofstream(dir / "state") << "a file where a folder should be"; }
    // A regular file named state makes the history folder below it impossible to create, so the
    // message names that folder and the system's reason.
    Net n(dir / "state" / "tonevault");
    n.net.keep(bankWith('a'), HistoryReason::Cleared, {}, true);
    EXPECT_EQ(n.net.takeFailure(), "The bank history could not be written.\n\nFolder: " +
                                       (dir / "state" / "tonevault" / "history").string() +
                                       "\nReason: Not a directory");
    EXPECT_EQ(n.net.takeFailure(), std::nullopt) << "told once";

    // A recovery copy that keeps failing is told once, not after every change.
    n.net.bankChanged(bankWith('b'), {});
    // Only the first failure is checked here, not its text.
    EXPECT_TRUE(n.net.takeFailure());
    n.net.bankChanged(bankWith('c'), {});
    n.net.bankChanged(bankWith('d'), {});
    EXPECT_EQ(n.net.takeFailure(), std::nullopt);
}

TEST(BankSafetyNet, WhenTheClosedEntryCannotBeWrittenTheRecoveryCopyStays) {
    TempFolder dir;
    Net n(dir / "tonevault");
    n.net.bankChanged(bankWith('a'), {});
    { std::ofstream(n.store.folder()) << "a file where the history folder should be"; }
    n.net.close(bankWith('b'), {}, true);
    EXPECT_TRUE(n.net.takeFailure());
    // Up to date, so the next start keeps the last bank as "crashed".
    std::ifstream in(n.store.recoveryPath(Pid), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.at(100), 'b');
}

TEST(BankSafetyNet, AtStartACopyLeftByAnEndedEditorBecomesACrashedEntry) {
    TempFolder dir;
    // The child exits at once and is reaped, which gives a pid whose process has ended; a copy
    // filed under it counts as left behind.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    // Written by a separate store before the net exists, as an earlier run would have done.
    HistoryStore(dir / "tonevault").writeRecovery(ended, bankWith('z'), {});

    Net n(dir / "tonevault");
    n.net.start();
    EXPECT_EQ(reasons(n.store), std::vector<HistoryReason>{HistoryReason::Crashed});
    EXPECT_FALSE(fs::exists(n.store.recoveryPath(ended)));
    EXPECT_EQ(n.net.takeFailure(), std::nullopt);
}

TEST(BankSafetyNet, WithoutAFolderOnlyTheStartSaysWhy) {
    // No store, only the reason why there is none: start reports that reason once, and every later
    // call reports nothing.
    BankSafetyNet net(nullptr, Pid, "HOME is not set");
    net.start();
    EXPECT_EQ(net.takeFailure(),
              "The bank history could not be written.\n\nReason: HOME is not set");
    net.bankChanged(bankWith('a'), {});
    net.keep(bankWith('a'), HistoryReason::Closed, {}, true);
    net.close(bankWith('a'), {}, true);
    EXPECT_EQ(net.takeFailure(), std::nullopt);
}
