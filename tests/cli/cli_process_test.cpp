/*
 * Runs the real executable in forked child processes to check what only a separate process shows:
 * exit statuses, signals, real file descriptors, resource limits, and commands that run at the
 * same moment. exe() puts standard input into a scratch file, redirects the child's three streams
 * to scratch files, a given path or a pipe, waits, and returns the status and captured bytes as a
 * CliRun. TogetherStart forks children that block on a pipe until the parent closes its write end,
 * so they all exec at nearly the same time.
 */
#include "cli_test_support.h"

#include "files/patch_text_writer.h"
#include "model/parameter_table.h"

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>

namespace tonevault::cli::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct ExeSetup {
    std::string input{};                    // standard input
    std::string stdoutPath{};               // standard output into this file
    bool closedPipe = false;                // standard output into a pipe nobody reads
    // When unset, the child keeps the limit it inherits.
    std::optional<rlim_t> fileSizeLimit{};  // RLIMIT_FSIZE for the child
    std::vector<std::string> environment{}; // added to the child's
};

// mkstemp replaces the X's in the buffer in place and creates the file. The file is then closed
// and filled by name. Scratch files live in the temporary directory, so namesIn(".") checks on the
// test folder never see them.
std::string scratchFile(const std::string& bytes = {}) {
    std::string name = (std::filesystem::temp_directory_path() / "tvcli-io-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    EXPECT_GE(fd, 0);
    ::close(fd);
    writeBytes(name, bytes);
    return name;
}

// In a child: becomes the program `line` names, or ends with 127.
[[noreturn]] void execLine(std::vector<std::string>& line) {
    std::vector<char*> argv;
    argv.reserve(line.size() + 1);
    for (std::string& a : line)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// The real executable in a child process: exit statuses and signals reach
// the test as they reach a shell, and bytes pass through real descriptors.
CliRun exe(const std::vector<std::string>& args, const ExeSetup& setup = {}) {
    const std::string in = scratchFile(setup.input);
    // A given path such as /dev/full is used as it is, and is neither read back nor removed.
    const std::string out = setup.stdoutPath.empty() ? scratchFile() : setup.stdoutPath;
    const std::string err = scratchFile();
    int pipeFds[2] = {-1, -1};
    if (setup.closedPipe) {
        EXPECT_EQ(::pipe(pipeFds), 0);
        ::close(pipeFds[0]); // the reader is gone before the program starts
    }
    std::vector<std::string> line{TONEVAULT_CLI_EXE};
    line.insert(line.end(), args.begin(), args.end());

    const pid_t child = ::fork();
    if (child == 0) {
        // The program must not rely on what its parent ignored.
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        if (setup.fileSizeLimit) {
            // The soft and hard limits are the same, so the child cannot raise the limit again.
            rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        for (const std::string& e : setup.environment)
            ::putenv(const_cast<char*>(e.c_str()));
        const int inFd = ::open(in.c_str(), O_RDONLY);
        const int outFd = setup.closedPipe ? pipeFds[1] : ::open(out.c_str(), O_WRONLY | O_TRUNC);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_TRUNC);
        ::dup2(inFd, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        execLine(line);
    }
    // The parent closes its write end, so only the child holds the pipe's write side.
    if (setup.closedPipe)
        ::close(pipeFds[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal fails here, and its status is reported as -1.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
               setup.stdoutPath.empty() ? readBytes(out) : std::string(), readBytes(err)};
    ::unlink(in.c_str());
    ::unlink(err.c_str());
    if (setup.stdoutPath.empty())
        ::unlink(out.c_str());
    return run;
}

class CliProcess : public CliTest {};

TEST_F(CliProcess, ExitStatusesAndStreams) {
    writeBytes("bad.kt9", fixture(BadPatchFixture));
    auto bank = clearedBank();
    (*bank)[3].DistOnLevel = -65;
    writeBank("bank.ktb", *bank);

    for (const std::vector<std::string>& help :
         {std::vector<std::string>{"--help"}, {"set", "--help"}, {"find", "-h"}}) {
        const CliRun run = exe(help);
        EXPECT_EQ(run.status, 0) << joined(help);
        EXPECT_THAT(run.out, HasSubstr("Usage: tonevault-cli")) << joined(help);
        EXPECT_EQ(run.err, "") << joined(help);
    }
    const CliRun version = exe({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tonevault-cli 0.9.5.31\n");

    const CliRun missing = exe({"show", "missing.kt9"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "tonevault-cli: missing.kt9: No such file or directory\n");

    const CliRun usage = exe({"show", "--slot", "41", "bank.ktb"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_THAT(usage.err, HasSubstr("Try 'tonevault-cli show --help'"));

    EXPECT_EQ(exe({"check", "bad.kt9"}).status, 1);

    const CliRun exported = exe({"export", "bank.ktb", "3", "-"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, patchText((*bank)[3]));

    // Output that cannot be written is an error, not a silent success.
    const CliRun full = exe({"export", "bank.ktb", "3", "-"}, {.stdoutPath = "/dev/full"});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "tonevault-cli: standard output: No space left on device\n");
}

TEST_F(CliProcess, StandardInputAndOutputPassBytesUntouched) {
    auto bank = clearedBank();
    (*bank)[5].Name.assign("Five");
    (*bank)[6].fill3 = 0x77;
    writeBank("bank.ktb", *bank);

    // A bank through a filter: read from standard input, written to standard
    // output, every other byte as it was.
    const CliRun swapped = exe({"swap", "-", "U11", "U12"}, {.input = bankBytes(*bank)});
    ASSERT_EQ(swapped.status, 0) << swapped.err;
    const auto after = bankOf(swapped.out);
    EXPECT_TRUE(sameRecord((*after)[5], (*bank)[6]));
    EXPECT_TRUE(sameRecord((*after)[6], (*bank)[5]));

    const CliRun shown = exe({"show", "--type", "kt9", "-"}, {.input = patchText((*bank)[5])});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_THAT(shown.out, StartsWith("Name:    Five\n"));

    const CliRun noType = exe({"show", "-"}, {.input = patchText((*bank)[5])});
    EXPECT_EQ(noType.status, 2);
    EXPECT_THAT(noType.err, HasSubstr("--type"));
}

TEST_F(CliProcess, AClosedPipeEndsTheCommandQuietly) {
    writeBank("bank.ktb", *clearedBank());
    // Far more than a pipe holds, so the writes fail while the command runs.
    std::vector<std::string> many{"show"};
    for (int i = 0; i < 20; ++i)
        many.push_back("bank.ktb");
    const CliRun run = exe(many, {.closedPipe = true});
    // SIGPIPE is at its default in the child, yet the run must end with status 0 and nothing on
    // standard error. exe() also fails the test if a signal ends the child.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

TEST_F(CliProcess, AFileSizeLimitGivesFileTooLargeAndLeavesNothingBehind) {
    std::filesystem::create_directory("patches");
    const std::string old = "old bank";
    writeBytes("bank.ktb", old);
    // A 4096-byte limit is smaller than a bank. SIGXFSZ is at its default, so the expected status
    // 2 and "File too large" message require the program not to be killed by it.
    const CliRun run = exe({"pack", "patches", "bank.ktb"}, {.fileSizeLimit = 4096});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tonevault-cli: bank.ktb: File too large\n");
    EXPECT_EQ(readBytes("bank.ktb"), old);
    // The old file is left intact, and no partly written temporary file remains.
    EXPECT_EQ(namesIn("."), (std::vector<std::string>{"bank.ktb", "patches"}));
}

TEST_F(CliProcess, ANameThatIsNotUtf8IsFound) {
    const std::string name = "caf\xE9.ktb";
    writeBank(name, *clearedBank());
    const CliRun listed = exe({"list", name});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_THAT(listed.out, StartsWith(" 1  U01\n"));

    // The message repeats the raw bytes of the name rather than a replaced form.
    const CliRun missing = exe({"show", "gon\xE9.kt9"});
    EXPECT_EQ(missing.err, "tonevault-cli: gon\xE9.kt9: No such file or directory\n");
}

// Commands started as children that wait at a gate, so that they begin as
// nearly together as the system allows once the gate opens.
class TogetherStart {
  public:
    // gate_[0] is read by the children; gate_[1] is kept by the parent until open().
    TogetherStart() { EXPECT_EQ(::pipe(gate_), 0); }
    TogetherStart(const TogetherStart&) = delete;
    TogetherStart& operator=(const TogetherStart&) = delete;
    ~TogetherStart() {
        // Opening the gate releases any child still waiting, so none blocks forever.
        open();
        ::close(gate_[0]);
    }
    void start(std::vector<std::string> args) {
        args.insert(args.begin(), TONEVAULT_CLI_EXE);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(gate_[1]);
            char byte;
            // read() returns 0 only once every write end is closed, which happens when the parent
            // calls open().
            while (::read(gate_[0], &byte, 1) > 0) {
            }
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
            execLine(args);
        }
        children_.push_back(child);
    }
    // Setting -1 after closing makes repeated calls harmless.
    void open() {
        if (gate_[1] >= 0)
            ::close(gate_[1]);
        gate_[1] = -1;
    }
    // Opens the gate and returns each child's exit status.
    std::vector<int> finish() {
        open();
        std::vector<int> statuses;
        for (const pid_t child : children_) {
            int status = 0;
            ::waitpid(child, &status, 0);
            // Statuses come back in the order the commands were started, and a child ended by a
            // signal gives -1.
            statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        children_.clear();
        return statuses;
    }

  private:
    int gate_[2] = {-1, -1};
    std::vector<pid_t> children_;
};

// Thirty rounds make an overlap of the two writers likely. Both names surviving shows that neither
// write was lost to the other's read-modify-write.
TEST_F(CliProcess, TwoCommandsWritingOneBankAtOnceKeepBothChanges) {
    constexpr int Rounds = 30;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        writeBank("b.ktb", *clearedBank());
        TogetherStart together;
        together.start({"set", "--slot", "1", "b.ktb", "Name=Alpha"});
        together.start({"set", "--slot", "2", "b.ktb", "Name=Bravo"});
        ASSERT_EQ(together.finish(), (std::vector<int>{0, 0}));
        const auto bank = readBank("b.ktb");
        ASSERT_EQ((*bank)[1].Name.text(), "Alpha");
        ASSERT_EQ((*bank)[2].Name.text(), "Bravo");
    }
    // No lock file or temporary file is left after all rounds.
    EXPECT_EQ(namesIn("."), std::vector<std::string>{"b.ktb"});
}

TEST_F(CliProcess, NoQtIsLoaded) {
    // The dynamic loader lists what it would load and exits.
    const CliRun run = exe({"--version"}, {.environment = {"LD_TRACE_LOADED_OBJECTS=1"}});
    EXPECT_THAT(run.out, HasSubstr("libc.so"));
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr("Qt")));
}

} // namespace
} // namespace tonevault::cli::test
