/*
 * Checks the store that keeps earlier versions of a bank as timestamped files in a private folder,
 * along with the recovery copies a running editor writes. Entry names carry a UTC second, a reason
 * and a sequence number, and HistoryName both builds and parses them so only one spelling per
 * entry counts. Adding writes the plain bank image, skips a bank equal to the newest entry, picks
 * a free sequence within the same second and prunes the oldest entries past the limits; listing
 * sorts newest first, and compareWithSource measures an entry against its source file as that file
 * stands when compared. A clock handed to the constructor lets each test set the time.
 */
#include "files/bank_file.h"
#include "files/file_error.h"
#include "files/history_store.h"
#include "files/safe_file.h"
#include "support/file_support.h"

#include <sys/stat.h>

#include <cstring>

using namespace tonevault;
using namespace std::chrono;
using tonevault::test::TempDir;

namespace {

// A bank told apart by one byte in each of `slots` (slot numbers 1..40).
Bank bankWith(std::initializer_list<int> slots, char mark = 'x') {
    // clearAll gives every slot the same default record, so banks built here differ only in byte
    // 200 of the named slots, which is what compareWithSource counts.
    Bank bank;
    bank.clearAll();
    for (const int slot : slots)
        reinterpret_cast<char*>(&bank[slot])[200] = mark;
    return bank;
}

std::string image(const Bank& bank) {
    return {reinterpret_cast<const char*>(bank.records().data()), BankFileSize};
}

// Builds a whole-second UTC time from calendar fields through the chrono calendar types.
sys_seconds at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days(year_month_day{year(y), month(mo), day(d)}) + hours(h) + minutes(mi) +
           seconds(s);
}

// A clock the test moves by hand.
struct TestClock {
    system_clock::time_point now = at(2026, 12, 17, 9, 41, 5);
    // The returned clock reads this object's now on every call, so moving now moves the store's
    // time; the TestClock must outlive the store that holds it.
    HistoryStore::Clock clock() {
        return [this] { return now; };
    }
};

// Only file names are compared, which keeps expectations free of the temporary folder's path.
std::vector<std::string> names(const std::vector<HistoryEntry>& entries) {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const HistoryEntry& e : entries)
        out.push_back(e.path.filename().string());
    return out;
}

unsigned modeOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // Masks to the permission, setuid, setgid and sticky bits; a failed stat leaves st zeroed and
    // gives 0.
    return st.st_mode & 07777;
}

std::string reasonOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FileError& e) {
        // Adding the file name to the reason shows which folder along the path failed.
        return e.reason() + " @ " + e.path().filename().string();
    }
    return "no error";
}

} // namespace

TEST(HistoryName, NamesAndTheirParts) {
    struct Case {
        sys_seconds time;
        HistoryReason reason;
        int sequence;
        const char* name;
    };
    const Case cases[] = {
        {at(2026, 12, 17, 9, 41, 5), HistoryReason::Closed, 1, "2026-12-17T09-41-05Z-closed.ktb"},
        {at(2027, 1, 2, 23, 59, 59), HistoryReason::Replaced, 1,
         "2027-01-02T23-59-59Z-replaced.ktb"},
        {at(2028, 2, 29, 0, 0, 0), HistoryReason::Cleared, 2, "2028-02-29T00-00-00Z-cleared-2.ktb"},
        {at(2026, 12, 17, 9, 41, 5), HistoryReason::Crashed, 17,
         "2026-12-17T09-41-05Z-crashed-17.ktb"},
        {at(1999, 12, 31, 12, 0, 0), HistoryReason::Restored, 1,
         "1999-12-31T12-00-00Z-restored.ktb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sequence 1 is written with no suffix and any higher number as "-N".
        EXPECT_EQ((HistoryName{c.time, c.reason, c.sequence}.fileName()), c.name);
        const auto parsed = HistoryName::parse(c.name);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->time, c.time);
        EXPECT_EQ(parsed->reason, c.reason);
        EXPECT_EQ(parsed->sequence, c.sequence);
    }
    // What is not an entry's name is no entry: the user's own files, the
    // temporary files of a save, other spellings of the same entry.
    for (const char* other :
         {"2026-12-17T09-41-05Z-closed.kt9", "2026-12-17T09-41-05Z-saved.ktb",
          "2026-12-17T09-41-05-closed.ktb", "2026-12-17 09-41-05Z-closed.ktb",
          "2026-02-30T09-41-05Z-closed.ktb", "2026-12-17T24-00-00Z-closed.ktb",
          "2026-12-17T09-41-05Z-closed-1.ktb", "2026-12-17T09-41-05Z-closed-02.ktb",
          "2026-12-17T09-41-05Z-closed-.ktb", "2026-12-17T09-41-05Z-closed-x.ktb",
          ".2026-12-17T09-41-05Z-closed.ktb.tmp1-0", "2026-12-17T09-41-05Z-.ktb", "recovery-12.ktb",
          "live.ktb", "", "x.ktb"}) {
        // Rejected here: the patch text extension, an unknown reason, a missing Z, a space for the
        // T, February 30, hour 24, an explicit -1, a zero-padded sequence, an empty or non-numeric
        // sequence, a save's temporary name, an empty reason, a recovery copy and plain bank
        // names.
        SCOPED_TRACE(other);
        EXPECT_FALSE(HistoryName::parse(other));
    }
}

TEST(HistoryStore, AnEntryIsThePlainBankInAPrivateFolder) {
    TempDir dir;
    TestClock clock;
    HistoryStore history(dir / "state" / "tonevault", clock.clock());
    EXPECT_TRUE(history.entries().empty()) << "no folder yet is no history yet";

    test::writeAll(dir / "live.ktb", image(bankWith({})));
    const Bank bank = bankWith({3, 7});
    const auto entry = history.add(bank, HistoryReason::Closed, dir / "live.ktb");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->path, history.folder() / "2026-12-17T09-41-05Z-closed.ktb");
    EXPECT_EQ(test::readAll(entry->path), image(bank));
    // Nothing beside it, and the folders made on the way are the owner's alone.
    std::vector<std::string> inFolder;
    for (const auto& e : std::filesystem::directory_iterator(history.folder()))
        inFolder.push_back(e.path().filename().string());
    EXPECT_EQ(inFolder, std::vector<std::string>{"2026-12-17T09-41-05Z-closed.ktb"});
    // dir/state lies above the path given to the store, yet it is made too and gets 0700 like the
    // store's own folders.
    EXPECT_EQ(modeOf(dir / "state"), 0700u);
    EXPECT_EQ(modeOf(history.stateFolder()), 0700u);
    EXPECT_EQ(modeOf(history.folder()), 0700u);

    // The file it came from rides along; listed, the two are compared.
    const auto listed = history.entries();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].source, dir / "live.ktb");
    EXPECT_EQ(listed[0].size, BankFileSize);
    // The entry marks slots 3 and 7 on a cleared bank and the live file is a cleared bank, so two
    // slots differ.
    EXPECT_EQ(compareWithSource(listed[0]).changedSlots, 2);
}

TEST(HistoryStore, ListedNewestFirstWithTheSlotsThatDifferFromTheirFile) {
    TempDir dir;
    TestClock clock;
    HistoryStore history(dir / "tonevault", clock.clock());
    const auto live = dir / "live.ktb";
    SaveBankFile(live, bankWith({1}));

    struct Step {
        Bank bank;
        HistoryReason reason;
        std::filesystem::path source;
        int secondsLater;
    };
    // From 09:41:05 the steps land at 09:41:05, 09:42:05, 10:42:05 and 10:42:06, which the listing
    // below reverses.
    const Step steps[] = {
        {bankWith({1, 2, 3}), HistoryReason::Replaced, live, 0},
        {bankWith({}), HistoryReason::Cleared, {}, 60},
        {bankWith({1, 40}), HistoryReason::Closed, dir / "gone.ktb", 3600},
        {bankWith({1}), HistoryReason::Crashed, live, 1},
    };
    for (const Step& s : steps) {
        clock.now += seconds(s.secondsLater);
        ASSERT_TRUE(history.add(s.bank, s.reason, s.source));
    }
    const auto listed = history.entries();
    EXPECT_EQ(names(listed), (std::vector<std::string>{
                                 "2026-12-17T10-42-06Z-crashed.ktb",
                                 "2026-12-17T10-42-05Z-closed.ktb",
                                 "2026-12-17T09-42-05Z-cleared.ktb",
                                 "2026-12-17T09-41-05Z-replaced.ktb",
                             }));
    // The same bank as its file; a file that is gone; no file at all; two
    // slots more than the file.
    struct Expected {
        std::optional<int> changed;
        std::string problem;
    };
    const Expected expected[] = {
        {0, ""}, {std::nullopt, "No such file or directory"}, {std::nullopt, ""}, {2, ""}};
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(i);
        const SourceComparison c = compareWithSource(listed[i]);
        // changedSlots stays empty whenever no comparison was possible, and problem holds a read
        // error only when a source path exists but cannot be read.
        EXPECT_EQ(c.changedSlots, expected[i].changed);
        EXPECT_EQ(c.problem, expected[i].problem);
    }
    // Worked out when listed: the file saved since with the entry's changes.
    SaveBankFile(live, bankWith({1, 2, 3}));
    // Index 3 is the replaced entry, slots 1, 2 and 3, now identical to the rewritten file.
    EXPECT_EQ(compareWithSource(history.entries()[3]).changedSlots, 0);
    // A source that is no longer a whole bank is named for it.
    test::writeAll(live, "short");
    EXPECT_EQ(compareWithSource(history.entries()[3]).problem, "Read beyond end of file");

    // An entry by its number in that list or by its file name.
    EXPECT_EQ(history.find("1")->path, listed[0].path);
    EXPECT_EQ(history.find("4")->path, listed[3].path);
    EXPECT_EQ(history.find("2026-12-17T09-42-05Z-cleared.ktb")->path, listed[2].path);
    // 0 and 5 fall outside the four entries, and a name lacking ".ktb" or naming a non-entry file
    // finds nothing.
    for (const char* none : {"0", "5", "-1", "", "x", "live.ktb", "2026-12-17T09-42-05Z-cleared"})
        EXPECT_FALSE(history.find(none)) << none;
}

TEST(HistoryStore, NeverTwoIdenticalEntriesInARow) {
    TempDir dir;
    TestClock clock;
    HistoryStore history(dir / "tonevault", clock.clock());
    const Bank a = bankWith({5}), b = bankWith({6});
    struct Step {
        const Bank* bank;
        HistoryReason reason;
        bool written;
    };
    // Only the newest entry is compared and the reason is ignored: the Crashed and Restored
    // repeats are dropped, while a after b is written again.
    const Step steps[] = {
        {&a, HistoryReason::Closed, true},    {&a, HistoryReason::Crashed, false},
        {&b, HistoryReason::Replaced, true},  {&a, HistoryReason::Cleared, true},
        {&a, HistoryReason::Restored, false},
    };
    for (const Step& s : steps) {
        clock.now += seconds(10);
        EXPECT_EQ(history.add(*s.bank, s.reason, {}).has_value(), s.written)
            << reasonName(s.reason);
    }
    EXPECT_EQ(history.entries().size(), 3u);
}

TEST(HistoryStore, EntriesOfTheSameSecondNeverTakeEachOthersName) {
    TempDir dir;
    TestClock clock;
    HistoryStore history(dir / "tonevault", clock.clock());
    // All three adds fall in one second, so they take sequences 1, 2 and 3, counted across
    // reasons.
    ASSERT_TRUE(history.add(bankWith({1}), HistoryReason::Replaced, {}));
    ASSERT_TRUE(history.add(bankWith({2}), HistoryReason::Replaced, {}));
    ASSERT_TRUE(history.add(bankWith({3}), HistoryReason::Closed, {}));
    // Another editor took the next name an instant ago: it is kept, and this
    // entry takes the one after.
    std::filesystem::create_directories(history.folder());
    test::writeAll(history.folder() / "2026-12-17T09-41-05Z-cleared-4.ktb", "other editor");
    clock.now += milliseconds(900); // still the same second
    ASSERT_TRUE(history.add(bankWith({4}), HistoryReason::Cleared, {}));

    const auto listed = history.entries();
    // Within one second, a higher sequence lists as newer.
    EXPECT_EQ(names(listed), (std::vector<std::string>{
                                 "2026-12-17T09-41-05Z-cleared-5.ktb",
                                 "2026-12-17T09-41-05Z-cleared-4.ktb",
                                 "2026-12-17T09-41-05Z-closed-3.ktb",
                                 "2026-12-17T09-41-05Z-replaced-2.ktb",
                                 "2026-12-17T09-41-05Z-replaced.ktb",
                             }));
    EXPECT_EQ(test::readAll(listed[1].path), "other editor");
    EXPECT_EQ(test::readAll(listed[0].path), image(bankWith({4})));
}

TEST(HistoryStore, PrunesTheOldestBeyondAHundredEntriesOrFiftyMegabytes) {
    struct Case {
        const char* what;
        int entriesBefore;
        std::uintmax_t sizeOfOldest; // the other entries are whole banks
        int keptAfterAdd;
    };
    // At most 100 entries and at most 50,000,000 bytes in total, the new entry included. Over
    // fifty: 49,500,000 + 9 × 73,920 + 73,920 = 50,239,200, so the oldest goes and 10 remain; just
    // under: 49,260,800 + 10 × 73,920 = 50,000,000 exactly, which is allowed, so 11 remain.
    const Case cases[] = {
        {"below both limits", 98, BankFileSize, 99},
        {"at a hundred", 99, BankFileSize, 100},
        {"one over a hundred", 100, BankFileSize, 100},
        {"over fifty megabytes", 10, 49'500'000, 10},
        {"just under fifty megabytes", 10, 50'000'000 - 10 * BankFileSize, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TestClock clock;
        HistoryStore history(dir / "tonevault", clock.clock());
        std::filesystem::create_directories(history.folder());
        std::vector<std::string> before;
        for (int i = 0; i < c.entriesBefore; ++i) {
            // Each earlier entry is a whole number of hours older than now, the first the oldest,
            // so before runs from oldest to newest.
            const HistoryName name{floor<seconds>(clock.now) - hours(c.entriesBefore - i),
                                   HistoryReason::Closed};
            const auto path = history.folder() / name.fileName();
            test::writeAll(path, image(bankWith({}, static_cast<char>(i))));
            if (i == 0)
                std::filesystem::resize_file(path, c.sizeOfOldest); // sparse: cheap
            before.push_back(name.fileName());
        }
        // A file that does not parse as an entry is neither counted nor pruned; its 12 bytes would
        // tip the exact-limit case over fifty million.
        test::writeAll(history.folder() / "notes.txt", "not an entry");
        ASSERT_TRUE(history.add(bankWith({9}), HistoryReason::Cleared, {}));

        const auto listed = names(history.entries());
        ASSERT_EQ(listed.size(), static_cast<std::size_t>(c.keptAfterAdd));
        // The new entry lists first; with E entries before and K kept, E + 1 - K were removed from
        // the oldest end, so before[E + 1 - K] must be last.
        EXPECT_EQ(listed.front(), "2026-12-17T09-41-05Z-cleared.ktb");
        // What went is the oldest.
        EXPECT_EQ(listed.back(),
                  before[static_cast<std::size_t>(c.entriesBefore + 1 - c.keptAfterAdd)]);
        EXPECT_TRUE(std::filesystem::exists(history.folder() / "notes.txt"));
    }
}

TEST(HistoryStore, AFolderThatCannotBeMadeIsNamedWithTheReason) {
    TempDir dir;
    test::writeAll(dir / "state", "a file where the folder should be");
    HistoryStore history(dir / "state" / "tonevault");
    // The error names the path part that is a file, and that file is not replaced.
    EXPECT_EQ(reasonOf([&] { history.add(bankWith({1}), HistoryReason::Closed, {}); }),
              "Not a directory @ state");
    EXPECT_EQ(test::readAll(dir / "state"), "a file where the folder should be");

    // A folder this user may not write.
    TempDir other;
    HistoryStore locked(other / "tonevault");
    // The store makes its folders with mode 0700; opening the two above it to 0755 lets the
    // unprivileged child reach the history folder, whose 0555 then refuses the write.
    std::filesystem::create_directories(locked.folder());
    ::chmod(locked.folder().c_str(), 0555);
    ::chmod(other.path().c_str(), 0755);
    ::chmod(locked.stateFolder().c_str(), 0755);
    // Runs as another user because a privileged process would pass the permission bits; the child
    // reports by exit code: 0 for the expected refusal inside the history folder, 2 for any other
    // error, 1 for no error.
    const int denied = test::runUnprivileged([&] {
        try {
            locked.add(bankWith({1}), HistoryReason::Closed, {});
        } catch (const FileError& e) {
            return e.reason() == "Permission denied" && e.path().parent_path() == locked.folder()
                       ? 0
                       : 2;
        }
        return 1;
    });
    EXPECT_EQ(denied, 0);
    // The refused add leaves no entry behind.
    EXPECT_TRUE(locked.entries().empty());
}

TEST(HistoryStore, RecoveryCopiesOfEditorsThatEndedBecomeCrashedEntries) {
    TempDir dir;
    TestClock clock;
    HistoryStore history(dir / "tonevault", clock.clock());
    const auto live = dir / "live.ktb";
    SaveBankFile(live, bankWith({1}));

    // Each recovery copy is keyed by a process id and records its source file, or none.
    history.writeRecovery(101, bankWith({1, 2}), live); // ended with a change
    history.writeRecovery(102, bankWith({1}), live);    // ended with nothing lost
    history.writeRecovery(103, bankWith({4}), live);    // still running
    history.writeRecovery(7, bankWith({7}), {});        // an earlier process with our id
    history.writeRecovery(105, bankWith({}), {});       // a new bank, never changed
    test::writeAll(history.recoveryPath(104), "not a bank");
    EXPECT_EQ(history.recoveryPath(101), dir / "tonevault" / "recovery-101.ktb");
    EXPECT_EQ(test::readAll(history.recoveryPath(101)), image(bankWith({1, 2})));

    // 7 is this process's own id, so that copy comes from an earlier process and is adopted even
    // though the lambda calls it running; 103 counts as running and stays.
    const auto written =
        history.adoptStaleRecoveries(7, [](long pid) { return pid == 103 || pid == 7; });
    // Only 101 and 7 become entries: 102 equals its source, 105 is a cleared bank with no source,
    // and 104 does not read as a bank.
    ASSERT_EQ(written.size(), 2u);
    const auto listed = history.entries();
    // Both land in the same second, 101 first with no suffix and 7 second as -2.
    EXPECT_EQ(names(listed), (std::vector<std::string>{"2026-12-17T09-41-05Z-crashed-2.ktb",
                                                       "2026-12-17T09-41-05Z-crashed.ktb"}));
    EXPECT_EQ(test::readAll(listed[1].path), image(bankWith({1, 2})));
    EXPECT_EQ(listed[1].source, live);
    // The entry keeps its source, and against it only slot 2 differs.
    EXPECT_EQ(compareWithSource(listed[1]).changedSlots, 1);
    EXPECT_EQ(test::readAll(listed[0].path), image(bankWith({7})));

    EXPECT_FALSE(std::filesystem::exists(history.recoveryPath(101)));
    EXPECT_FALSE(std::filesystem::exists(history.recoveryPath(102)));
    EXPECT_FALSE(std::filesystem::exists(history.recoveryPath(7)));
    EXPECT_FALSE(std::filesystem::exists(history.recoveryPath(105)));
    EXPECT_EQ(test::readAll(history.recoveryPath(103)), image(bankWith({4})));
    // A file that does not read as a bank is left in place, neither adopted nor removed.
    EXPECT_EQ(test::readAll(history.recoveryPath(104)), "not a bank");

    history.removeRecovery(103);
    EXPECT_FALSE(std::filesystem::exists(history.recoveryPath(103)));
    EXPECT_NO_THROW(history.removeRecovery(103)) << "already gone is no error";
}

TEST(HistoryStore, ARecoveryCopyThatCannotBeKeptStaysForTheNextStart) {
    TempDir dir;
    HistoryStore history(dir / "tonevault");
    history.writeRecovery(101, bankWith({1, 2}), {});
    // A file where the history folder goes makes the adopt fail before any recovery copy is
    // removed.
    test::writeAll(history.folder(), "a file where the history folder should be");
    EXPECT_EQ(reasonOf([&] { history.adoptStaleRecoveries(7, [](long) { return false; }); }),
              "Not a directory @ history");
    EXPECT_EQ(test::readAll(history.recoveryPath(101)), image(bankWith({1, 2})));
}

TEST(HistoryStore, OnlyLiveProcessesCountAsRunning) {
    EXPECT_TRUE(processIsRunning(currentProcessId()));
    EXPECT_TRUE(processIsRunning(1)) << "another user's process runs too";
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has exited and been reaped, so its id no longer names a live process.
    EXPECT_FALSE(processIsRunning(child));
}
