#include "files/file_error.h"
#include "files/file_lock.h"
#include "files/safe_file.h"
#include "support/file_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tonevault;
using tonevault::test::reasonOf;
using tonevault::test::TempDir;
using namespace std::chrono_literals;

TEST(WriteLock, ASecondWriterWaitsForTheFirstAndNoLockFileStays) {
    TempDir dir;
    const auto bank = dir / "b.ktb";
    test::writeAll(bank, "bank");
    {
        const WriteLock first = lockForWriting(bank);
        ASSERT_TRUE(first.held());
        EXPECT_EQ(dir.names(), (std::vector<std::string>{".b.ktb.lock", "b.ktb"}));
        // A lock is one per open file, so a second one in the same process
        // waits as another process would.
        EXPECT_EQ(reasonOf([&] { lockForWriting(bank, 30ms); }), "locked by another process");
        const std::string message = [&] {
            try {
                lockForWriting(bank, 0ms);
            } catch (const FileError& e) {
                return std::string(e.what());
            }
            return std::string();
        }();
        EXPECT_NE(message.find("b.ktb"), std::string::npos) << message;
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"b.ktb"});
    // Free again once released; a file not there yet is locked as well.
    EXPECT_TRUE(lockForWriting(bank, 0ms).held());
    EXPECT_TRUE(lockForWriting(dir / "new.kt9", 0ms).held());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"b.ktb"});
}

TEST(WriteLock, ALockFileLeftByADeadProcessDoesNotBlock) {
    TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) {
        const WriteLock lock = lockForWriting(dir / "b.ktb");
        ::_exit(lock.held() ? 0 : 1); // ends without releasing it
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(dir.names(), std::vector<std::string>{".b.ktb.lock"});
    EXPECT_TRUE(lockForWriting(dir / "b.ktb", 0ms).held());
    EXPECT_TRUE(dir.names().empty());
}

TEST(WriteLock, WhereNoLockFileCanBeMadeTheSaveReportsWhy) {
    TempDir dir;
    // No folder: no lock, and no error before the save's own.
    EXPECT_FALSE(lockForWriting(dir / "gone" / "b.ktb", 0ms).held());
    EXPECT_EQ(reasonOf([&] { writeFileAtomically(dir / "gone" / "b.ktb", "x"); }),
              "No such file or directory");
    // A planted link in the lock file's place is not followed.
    ::symlink((dir / "elsewhere").c_str(), (dir / ".b.ktb.lock").c_str());
    EXPECT_FALSE(lockForWriting(dir / "b.ktb", 0ms).held());
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

TEST(WriteLock, ALinkIsLockedWhereItsTargetIsSaved) {
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    test::writeAll(dir / "real" / "b.ktb", "bank");
    std::filesystem::create_symlink("real/b.ktb", dir / "link.ktb");
    const WriteLock lock = lockForWriting(dir / "link.ktb");
    EXPECT_TRUE(std::filesystem::exists(dir / "real" / ".b.ktb.lock"));
    EXPECT_EQ(reasonOf([&] { lockForWriting(dir / "real" / "b.ktb", 0ms); }),
              "locked by another process");
}

TEST(WriteLock, TwoProcessesRewritingOneFileKeepEveryChange) {
    // Each process adds one to a counter in the file, read and rewritten
    // under the lock, many times; any lost update shows in the end count.
    TempDir dir;
    const auto counter = dir / "count.kt9";
    test::writeAll(counter, "0");
    constexpr int Rounds = 50;
    auto worker = [&] {
        for (int i = 0; i < Rounds; ++i) {
            const WriteLock lock = lockForWriting(counter);
            if (!lock.held())
                return 1;
            const int n = std::stoi(readFilePrefix(counter, 64));
            writeFileAtomically(counter, std::to_string(n + 1));
        }
        return 0;
    };
    pid_t children[2];
    for (pid_t& child : children) {
        child = ::fork();
        if (child == 0)
            ::_exit(worker());
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(test::readAll(counter), std::to_string(2 * Rounds));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"count.kt9"});
}
