/*
 * Checks how files are written and read: whole-file replacement that leaves either the old or the
 * new contents, refusal of directories, devices, FIFOs and sockets, and reads that stop at a
 * requested size. Running out of room is produced by lowering the process's file size limit
 * through FileSizeLimit, which must stay alive for the whole write and be destroyed before the
 * results are read back. Tests that give links and folders to another user need root and skip
 * otherwise. Most tests end by listing the folder, so a leftover temporary file or a file created
 * by mistake fails them.
 */
#include "files/bank_file.h"
#include "files/file_error.h"
#include "files/file_size_signal.h"
#include "files/line_end_repair.h"
#include "files/patch_text_reader.h"
#include "files/safe_file.h"
#include "support/file_support.h"

#include <array>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tonevault;
using tonevault::test::reasonOf;
using tonevault::test::TempDir;

namespace {

// Lowers the largest file this process may write, so a write runs out of room
// part way as on a full disk, whoever runs the tests.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise it
    // back without privilege. SIGXFSZ is ignored first, so a write past the limit fails with EFBIG
    // ("File too large") instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    // A copy would restore the limit and the handler a second time, from its own destructor.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    // The limit and the SIGXFSZ handler in force before construction, put back by the destructor.
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace

// The second write must keep the 0640 mode that chmod set, and only p.kt9 may remain, with no
// temporary file beside it.
TEST(SafeFile, ReplacesAndKeepsPermissions) {
    TempDir dir;
    const auto target = dir / "p.kt9";
    writeFileAtomically(target, "first");
    EXPECT_EQ(test::readAll(target), "first");
    ::chmod(target.c_str(), 0640);
    writeFileAtomically(target, "second, longer");
    EXPECT_EQ(test::readAll(target), "second, longer");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.kt9"});
}

TEST(SafeFile, WriteThatRunsOutOfRoomKeepsOldFile) {
    TempDir dir;
    const auto target = dir / "bank.ktb";
    test::writeAll(target, "old contents");
    {
        // 4096 bytes is too small for the saved empty Bank, since the test expects "File too
        // large". The limit ends with this block, before the file is read back.
        FileSizeLimit limit(4096);
        EXPECT_EQ(reasonOf([&] { SaveBankFile(target, Bank{}); }), "File too large");
    }
    EXPECT_EQ(test::readAll(target), "old contents");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"bank.ktb"});
}

// In a child process, so the default action of SIGXFSZ can end it without ending the test run.
TEST(SafeFile, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProgram) {
    // In a child, with the signal's default action restored first: what a
    // program gets when it starts under a limit (ulimit -f).
    TempDir dir;
    const auto target = dir / "bank.ktb";
    test::writeAll(target, "old contents");
    const pid_t child = ::fork();
    if (child == 0) {
        // Restores the default action first, so it is ignoreFileSizeSignal alone that keeps the
        // write from killing the child.
        std::signal(SIGXFSZ, SIG_DFL);
        ignoreFileSizeSignal();
        // Soft and hard limits are both 4096, so the child cannot raise them again.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(reasonOf([&] { SaveBankFile(target, Bank{}); }) == "File too large" ? 0 : 1);
    }
    // If the child was ended by SIGXFSZ, WIFEXITED is false and the message names the signal; an
    // exit status of 1 means the save gave another reason.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::readAll(target), "old contents");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"bank.ktb"});
}

TEST(SafeFile, UnusableTargetsAreRefused) {
    TempDir dir;
    test::writeAll(dir / "plain", "x");
    // A path under a regular file fails with ENOTDIR before anything is created.
    EXPECT_EQ(reasonOf([&] { writeFileAtomically(dir / "plain" / "p.kt9", "y"); }),
              "Not a directory");
    EXPECT_EQ(reasonOf([&] { writeFileAtomically(dir.path(), "y"); }), "Not a regular file");
    // A device is never written through, and no temporary file lands beside it.
    EXPECT_EQ(reasonOf([&] { writeFileAtomically("/dev/full", "y"); }), "Not a regular file");
    // rfind with position 0 tests whether a name starts with ".full.tmp"; no such file may appear
    // in /dev.
    for (const auto& e : std::filesystem::directory_iterator("/dev"))
        EXPECT_EQ(e.path().filename().string().rfind(".full.tmp", 0), std::string::npos);
    EXPECT_EQ(test::readAll(dir / "plain"), "x");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"plain"});
}

TEST(SafeFile, ReadOnlyFileIsNotReplacedButStillOpens) {
    TempDir dir;
    const auto patch = dir / "ro.kt9";
    const std::string lfText = "  Patch Name: Bob\nPatch Notes: hi\nKT9 patch by: Me\n";
    // Three lines with LF endings and leading blanks before the first marker.
    test::writeAll(patch, lfText);
    // The folder and the file are readable by everyone and writable by no one
    // but their owner.
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(patch.c_str(), 0444);
    // Run unprivileged, because root would pass the permission checks. Return codes 1, 2 and 3
    // tell which step failed.
    const int result = test::runUnprivileged([&] {
        if (reasonOf([&] { writeFileAtomically(patch, "new"); }) != "Permission denied")
            return 1;
        PatchRecord rec{};
        const LoadReport report = readPatchTextFile(patch, rec);
        // The three LF line ends count as three repairs, done in memory because the file cannot be
        // written; the blanks before the name marker do not stop the name being read.
        if (report.repairs != 3 || rec.Name.text() != "Bob" || rec.Author.text() != "Me")
            return 2;
        // The file on disk must be unchanged.
        return test::readAll(patch) == lfText ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ro.kt9"});
}

TEST(SafeFile, ReadsOnlyWhatIsAskedFor) {
    TempDir dir;
    test::writeAll(dir / "f", std::string(100000, 'a'));
    // A limit larger than the file returns the whole file, and a limit of 0 returns an empty
    // string.
    EXPECT_EQ(readFilePrefix(dir / "f", 10), std::string(10, 'a'));
    EXPECT_EQ(readFilePrefix(dir / "f", 1 << 20).size(), 100000u);
    EXPECT_EQ(readFilePrefix(dir / "f", 0), "");

    std::array<char, 8> small{};
    // readFileInto fills at most the buffer's size and returns the number of bytes read.
    EXPECT_EQ(readFileInto(dir / "f", small), 8u);
    std::vector<char> large(200000, 'z');
    EXPECT_EQ(readFileInto(dir / "f", large), 100000u);
    EXPECT_EQ(large[99999], 'a');
    EXPECT_EQ(large[100000], 'z') << "nothing written past what was read";

    // A system file that reports no size is still read to its end.
    const std::string status = readFilePrefix("/proc/self/status", 1 << 20);
    // rfind with position 0 checks that the text starts with "Name:".
    EXPECT_EQ(status.rfind("Name:", 0), 0u);
    EXPECT_NE(status.find("\nVmPeak:"), std::string::npos);
}

TEST(SafeFile, WhatIsNotARegularFileIsRefusedBeforeReading) {
    TempDir dir;
    const auto fifo = dir / "fifo.kt9";
    // Opening a FIFO for reading would wait for a writer, so it has to be refused before it is
    // opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A socket cannot be opened at all; it is still named for what it is.
    const auto socketPath = dir / "socket.ktb";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // strcpy needs the path and its NUL to fit in sun_path.
    ASSERT_LT(socketPath.string().size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // A directory, a FIFO, a socket and a device, each given to every reading function.
    for (const std::filesystem::path& p :
         {dir.path(), fifo, socketPath, std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(p.string());
        Bank bank;
        PatchRecord rec{};
        EXPECT_EQ(reasonOf([&] { readFilePrefix(p, 10); }), "Not a regular file");
        EXPECT_EQ(reasonOf([&] { LoadBankFile(p, bank); }), "Not a regular file");
        EXPECT_EQ(reasonOf([&] { RepairLineEnds(p); }), "Not a regular file");
        EXPECT_EQ(reasonOf([&] { readPatchTextFile(p, rec, RepairMode::InMemory); }),
                  "Not a regular file");
    }
    ::close(sock);
}

TEST(SafeFile, SeveralFilesAreReplacedEachWhole) {
    TempDir dir;
    test::writeAll(dir / "02.kt9", "old two");
    ::chmod((dir / "02.kt9").c_str(), 0640);
    // 01.kt9 is created and 02.kt9 replaced, keeping its 0640 mode.
    writeFilesAtomically({{dir / "01.kt9", "one"}, {dir / "02.kt9", "two"}});
    EXPECT_EQ(test::readAll(dir / "01.kt9"), "one");
    EXPECT_EQ(test::readAll(dir / "02.kt9"), "two");
    struct stat st {};
    ::stat((dir / "02.kt9").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"01.kt9", "02.kt9"}));
}

TEST(SafeFile, WhenOneOfSeveralFilesCannotBeWrittenNoneIsTouched) {
    TempDir dir;
    test::writeAll(dir / "01.kt9", "old one");
    test::writeAll(dir / "03.kt9", "old three");
    {
        // The second file is too large to write: the first, already written
        // to its temporary file, must not replace its target either.
        FileSizeLimit limit(4096);
        EXPECT_EQ(reasonOf([&] {
                      writeFilesAtomically({{dir / "01.kt9", "new one"},
                                            {dir / "02.kt9", std::string(8192, 'x')},
                                            {dir / "03.kt9", "new three"}});
                  }),
                  "File too large");
    }
    EXPECT_EQ(test::readAll(dir / "01.kt9"), "old one");
    EXPECT_EQ(test::readAll(dir / "03.kt9"), "old three");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"01.kt9", "03.kt9"}));

    // A target that is a folder is refused before anything is written.
    std::filesystem::create_directory(dir / "02.kt9");
    EXPECT_EQ(reasonOf([&] {
                  writeFilesAtomically({{dir / "01.kt9", "new one"}, {dir / "02.kt9", "two"}});
              }),
              "Not a regular file");
    EXPECT_EQ(test::readAll(dir / "01.kt9"), "old one");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"01.kt9", "02.kt9", "03.kt9"}));
}

TEST(SafeFile, ALinkInASharedStickyFolderIsFollowedOnlyAsTheSystemWouldForOpen) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give links and folders to another user";
    // A uid different from the test's own, which owns the folder or the link in some cases.
    constexpr uid_t Other = 65534;
    const uid_t me = ::geteuid();
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    };
    // A link is refused only when the folder is sticky and writable by all, and the link belongs
    // to neither the user nor the folder's owner; every other combination is followed.
    const Case cases[] = {
        {"another user's link in a sticky shared folder", 01777, me, Other, false},
        {"the user's own link there", 01777, Other, me, true},
        {"a link of the folder's owner", 01777, Other, Other, true},
        {"another user's link in a shared folder that is not sticky", 0777, me, Other, true},
        {"another user's link in a sticky folder only its owner writes", 01755, me, Other, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto shared = dir / "shared";
        std::filesystem::create_directory(shared);
        ::chmod(shared.c_str(), c.folderMode);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
        const auto victim = dir / "victim.kt9";
        test::writeAll(victim, "mine");
        const auto link = shared / "p.kt9";
        std::filesystem::create_symlink(victim, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);

        const std::string reason = reasonOf([&] { writeFileAtomically(link, "saved"); });
        // A followed link writes through to the target file and is itself left as a link.
        if (c.followed) {
            EXPECT_EQ(reason, "no error");
            EXPECT_EQ(test::readAll(victim), "saved");
            EXPECT_TRUE(std::filesystem::is_symlink(link));
        } else {
            EXPECT_EQ(reason,
                      "Symbolic link in a shared folder belongs to another user; not followed");
            EXPECT_EQ(test::readAll(victim), "mine");
            // saveTarget applies the same rule on its own and throws.
            EXPECT_THROW(saveTarget(link), FileError);
        }
    }
}

// Every link along the chain is checked, not only the first.
TEST(SafeFile, EveryLinkOnTheWayIsHeldToTheRule) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    // The user's own link leads to another user's link in a shared folder.
    TempDir dir;
    const auto shared = dir / "shared";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    test::writeAll(dir / "victim.kt9", "mine");
    std::filesystem::create_symlink(dir / "victim.kt9", shared / "planted");
    ASSERT_EQ(::lchown((shared / "planted").c_str(), 65534, 0), 0);
    // The user's own link leads to the link owned by another user in the sticky shared folder, so
    // the save must fail and the victim keep its contents.
    std::filesystem::create_symlink("shared/planted", dir / "mine.kt9");
    EXPECT_NE(reasonOf([&] { writeFileAtomically(dir / "mine.kt9", "saved"); }), "no error");
    EXPECT_EQ(test::readAll(dir / "victim.kt9"), "mine");
    // A relative link is read from its own folder.
    std::filesystem::create_symlink("victim.kt9", dir / "rel.kt9");
    EXPECT_EQ(reasonOf([&] { writeFileAtomically(dir / "rel.kt9", "saved"); }), "no error");
    EXPECT_EQ(test::readAll(dir / "victim.kt9"), "saved");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "rel.kt9"));
}

TEST(SafeFile, ANewFileNeverReplacesAnotherAndCarriesItsTag) {
    TempDir dir;
    AtomicWrite create;
    // With replace false, a second write to an existing name returns false and leaves the first
    // contents.
    create.replace = false;
    create.tag = FileTag{"tonevault.test", "/home/sam/live.ktb"};
    EXPECT_TRUE(writeFileAtomically(dir / "a.ktb", "one", create));
    EXPECT_FALSE(writeFileAtomically(dir / "a.ktb", "two", create));
    EXPECT_EQ(test::readAll(dir / "a.ktb"), "one");
    // The tag is read back by its name; an unknown name or a missing file gives nullopt.
    EXPECT_EQ(readFileTag(dir / "a.ktb", "tonevault.test"), "/home/sam/live.ktb");
    EXPECT_EQ(readFileTag(dir / "a.ktb", "tonevault.other"), std::nullopt);
    EXPECT_EQ(readFileTag(dir / "missing.ktb", "tonevault.test"), std::nullopt);
    // A link to nowhere takes the name as well: nothing is written through it.
    std::filesystem::create_symlink(dir / "nowhere", dir / "link.ktb");
    EXPECT_FALSE(writeFileAtomically(dir / "link.ktb", "two", create));
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));

    // Without the flush to disk a file is still replaced whole, and one
    // written without a tag has none.
    AtomicWrite quick;
    // With durable false the file is still replaced whole; written without a tag, it has none, so
    // the old file's tag is not carried over.
    quick.durable = false;
    EXPECT_TRUE(writeFileAtomically(dir / "a.ktb", "three", quick));
    EXPECT_EQ(test::readAll(dir / "a.ktb"), "three");
    EXPECT_EQ(readFileTag(dir / "a.ktb", "tonevault.test"), std::nullopt);
    // Only the file and the link remain: no temporary files and no target created through the
    // link.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.ktb", "link.ktb"}));
}
