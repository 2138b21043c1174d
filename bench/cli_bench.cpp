// tonevault-cli over many files, as whole processes, against a plain read
// loop over the same files in a process of its own (its floor: for each file
// open, fstat, one read into one buffer, close, the system calls the reader
// makes):
//   find   over 1,000 bank files (a condition no patch meets);
//   list   over the same 1,000 bank files, its output to /dev/null;
//   check  over 10,000 patch text files, its output to /dev/null.
// Subject and floor run in alternation; the ratios are of the medians of
// their CPU time (user + system: most of the cost is in the system, which an
// instruction count does not see). Goal: each within 1.5x its floor.
//
//   cli_bench [--rounds N]
//   cli_bench --read-loop FILE...   the floor itself
#include "files/bank_file.h"
#include "files/patch_text_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tonevault;

namespace {

constexpr int BankFiles = 1000;
constexpr int PatchFiles = 10000;
constexpr double Goal = 1.5;

int readLoop(int count, char** paths) {
    std::vector<char> buffer(BankFileSize + 1);
    for (int i = 0; i < count; ++i) {
        const int fd = ::open(paths[i], O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0)
            return 2;
        // One byte more, as the reader asks for, to see that the file ended.
        const auto want =
            std::min<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, buffer.size());
        if (::read(fd, buffer.data(), want) < 0)
            return 2;
        ::close(fd);
    }
    return 0;
}

// The files, in a scratch folder under the current directory: the demo
// bank's copies, and its patches as patch text files in turn.
struct Scratch {
    std::filesystem::path dir = std::filesystem::current_path() / "cli-files";
    std::vector<std::string> banks;
    std::vector<std::string> patches;

    Scratch() {
        std::filesystem::create_directories(dir / "b");
        std::filesystem::create_directories(dir / "p");
        Bank bank;
        LoadBankFile(TONEVAULT_DEMO_BANK, bank);
        std::string texts[SlotCount];
        for (int s = 1; s <= SlotCount; ++s)
            texts[s - 1] = patchText(bank[s]);
        char name[32];
        for (int i = 0; i < BankFiles; ++i) {
            std::snprintf(name, sizeof name, "b/%04d.ktb", i);
            banks.emplace_back(name);
            std::filesystem::copy_file(TONEVAULT_DEMO_BANK, dir / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        for (int i = 0; i < PatchFiles; ++i) {
            std::snprintf(name, sizeof name, "p/%05d.kt9", i);
            patches.emplace_back(name);
            std::ofstream(dir / name, std::ios::binary) << texts[i % SlotCount];
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Runs argv in `dir` with its output to /dev/null and returns its CPU time
// in ms; nothing when it failed (a status above `worstStatus`).
std::optional<double> cpuMs(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                            int worstStatus) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(null, STDOUT_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) > worstStatus)
        return std::nullopt;
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<std::string> command(std::vector<std::string> head,
                                 const std::vector<std::string>& files,
                                 const std::vector<std::string>& tail = {}) {
    head.insert(head.end(), files.begin(), files.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--read-loop") == 0)
        return readLoop(argc - 2, argv + 2);
    int rounds = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
            return 2;
        }
    }
    const Scratch scratch;
    const std::string self = std::filesystem::absolute(argv[0]).string();
    struct Case {
        const char* label;
        std::vector<std::string> subject;
        std::vector<std::string> floor;
        int worstStatus; // find exits with 1 when nothing matched
    } const cases[] = {
        {"find over 1,000 banks / read loop",
         command({TONEVAULT_CLI, "find"}, scratch.banks, {"--", "Name~no such patch"}),
         command({self, "--read-loop"}, scratch.banks), 1},
        {"list of 1,000 banks / read loop", command({TONEVAULT_CLI, "list"}, scratch.banks),
         command({self, "--read-loop"}, scratch.banks), 0},
        {"check of 10,000 patch text files / read loop",
         command({TONEVAULT_CLI, "check"}, scratch.patches),
         command({self, "--read-loop"}, scratch.patches), 0},
    };

    std::printf("tonevault-cli against a read loop over the same files, %d alternating runs "
                "each (medians of CPU time):\n",
                rounds);
    std::printf("  %-46s %10s %10s\n", "", "CPU ms", "floor ms");
    std::vector<std::pair<const Case*, double>> ratios;
    for (const Case& c : cases) {
        std::vector<double> times[2];
        // One run of each first, unmeasured: the files are then in the cache
        // for both.
        for (int r = -1; r < rounds; ++r) {
            for (int k = 0; k < 2; ++k) {
                const int which = (r + 2 + k) % 2;
                const auto t = cpuMs(which == 0 ? c.subject : c.floor, scratch.dir,
                                     which == 0 ? c.worstStatus : 0);
                if (!t) {
                    std::fprintf(stderr, "cli_bench: %s: the %s failed\n", c.label,
                                 which == 0 ? "command" : "read loop");
                    return 1;
                }
                if (r >= 0)
                    times[which].push_back(*t);
            }
        }
        const double subject = median(times[0]);
        const double floor = median(times[1]);
        std::printf("  %-46s %10.1f %10.1f\n", c.label, subject, floor);
        ratios.emplace_back(&c, subject / floor);
    }
    std::printf("\nAgainst the floor (CPU time):\n");
    for (const auto& [c, ratio] : ratios)
        std::printf("  %-62s %6.2fx  (goal <= %.1fx)%s\n", c->label, ratio, Goal,
                    ratio <= Goal ? "" : "  ABOVE GOAL");
    return 0;
}
