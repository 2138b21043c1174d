// Start-up to the first frame: the editor against a bare Qt window with one
// label, both as whole processes, run in alternation, under the offscreen
// platform and, given a display, on an X server (Xvfb: there the window
// system asks for the window icon as the window is made). Each is ended right
// after its first frame by a preloaded library (first_frame_exit), which
// leaves the programs themselves as they are.
//
//   startup_bench [--rounds N] [--instructions] [--display :N]
//
// Prints the medians of CPU time (user + system), wall time and peak memory
// (maximum resident set) of each, and the editor's ratios to the bare window.
// With --instructions each is also run once under callgrind, whose count of
// executed instructions does not depend on the machine's load.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Program {
    const char* label;
    const char* path;
};

const Program Editor{"editor", TONEVAULT_EDITOR};
const Program Bare{"bare window", TONEVAULT_BARE_WINDOW};

struct Sample {
    double cpuMs = 0;
    double wallMs = 0;
    double peakMiB = 0;
};

// Where the programs show their window, with the goals of the editor's
// ratios there.
struct Platform {
    std::string label;
    std::string qpa;     // QT_QPA_PLATFORM
    std::string display; // DISPLAY, for xcb
    double cpuGoal;
    double instructionsGoal;
    double peakGoal;
};

// The children's environment: the platform, the library that ends them, and
// private folders so that no stored settings or caches of the user's come
// into it (and nothing is written where the user keeps them).
std::vector<std::string> childEnvironment(const std::filesystem::path& scratch,
                                          const Platform& platform) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        for (const char* drop :
             {"QT_QPA_PLATFORM=", "LD_PRELOAD=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "DISPLAY=",
              "WAYLAND_DISPLAY=", "XAUTHORITY=", "DBUS_SESSION_BUS_ADDRESS="})
            if (entry.starts_with(drop))
                goto skip;
        env.emplace_back(entry);
    skip:;
    }
    // A session bus that is not there: without any, each run on X11 would
    // start one of its own (a forked dbus-launch) for the accessibility
    // bridge, which a desktop session never does.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (scratch / "no-bus").string());
    env.push_back("QT_QPA_PLATFORM=" + platform.qpa);
    if (!platform.display.empty())
        env.push_back("DISPLAY=" + platform.display);
    env.push_back(std::string("LD_PRELOAD=") + TONEVAULT_FIRST_FRAME_EXIT);
    env.push_back("XDG_CONFIG_HOME=" + (scratch / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (scratch / "runtime").string());
    return env;
}

double seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// Runs argv to its end with env and returns its usage; nothing when it did
// not end by itself with status 0 within `limit` seconds.
std::optional<Sample> run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          unsigned limit, pid_t* started = nullptr) {
    std::vector<char*> args, vars;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& v : env)
        vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);

    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (started)
        *started = pid;
    if (pid == 0) {
        // A program that never shows a frame must not hang the benchmark; an
        // alarm survives the exec.
        alarm(limit);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execve(args[0], args.data(), vars.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    Sample s;
    s.cpuMs = (seconds(usage.ru_utime) + seconds(usage.ru_stime)) * 1e3;
    s.wallMs = double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
    s.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The instructions callgrind counted in a whole run of `program`.
std::optional<double> instructions(const Program& program, const std::vector<std::string>& env,
                                   const std::filesystem::path& scratch) {
    const std::filesystem::path log = scratch / "callgrind.log";
    const std::vector<std::string> argv = {"/usr/bin/valgrind", "--tool=callgrind",
                                           "--callgrind-out-file=/dev/null",
                                           "--log-file=" + log.string(), program.path};
    pid_t pid = 0;
    if (!run(argv, env, 600, &pid))
        return std::nullopt;
    // Only the program's own count: a process it forks is counted apart
    // until it runs another program.
    const std::string own = "==" + std::to_string(pid) + "== Collected :";
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(own))
            return std::strtod(line.c_str() + own.size(), nullptr);
    return std::nullopt;
}

void printRatio(const char* what, double editor, double bare, double goal) {
    const double ratio = editor / bare;
    std::printf("  %-44s %6.2fx  (goal <= %.2fx)%s\n", what, ratio, goal,
                ratio <= goal ? "" : "  ABOVE GOAL");
}

// Measures both programs on one platform and prints the figures and ratios;
// false when a program did not show a frame and end.
bool measure(const Platform& platform, int rounds, bool countInstructions,
             const std::filesystem::path& scratch) {
    const std::vector<std::string> env = childEnvironment(scratch, platform);
    // One run of each first, unmeasured: the font caches and the pages of the
    // libraries are then as warm for the one as for the other.
    for (const Program* p : {&Editor, &Bare}) {
        if (!run({p->path}, env, 30)) {
            std::fprintf(stderr, "startup_bench: %s (%s) did not show a frame and end %s\n",
                         p->label, p->path, platform.label.c_str());
            return false;
        }
    }

    std::vector<double> cpu[2], wall[2], peak[2];
    for (int r = 0; r < rounds; ++r) {
        // Alternating which goes first evens out what one run leaves the next.
        for (int k = 0; k < 2; ++k) {
            const int which = (r + k) % 2;
            const Program& p = which == 0 ? Editor : Bare;
            const std::optional<Sample> s = run({p.path}, env, 30);
            if (!s) {
                std::fprintf(stderr, "startup_bench: %s failed in round %d %s\n", p.label, r + 1,
                             platform.label.c_str());
                return false;
            }
            cpu[which].push_back(s->cpuMs);
            wall[which].push_back(s->wallMs);
            peak[which].push_back(s->peakMiB);
        }
    }

    std::printf("Start-up to the first frame %s, %d alternating runs each (medians):\n",
                platform.label.c_str(), rounds);
    std::printf("  %-12s %10s %10s %12s\n", "", "CPU ms", "wall ms", "peak MiB");
    for (int which = 0; which < 2; ++which)
        std::printf("  %-12s %10.1f %10.1f %12.1f\n", which == 0 ? Editor.label : Bare.label,
                    median(cpu[which]), median(wall[which]), median(peak[which]));

    std::optional<double> instr[2];
    if (countInstructions) {
        instr[0] = instructions(Editor, env, scratch);
        instr[1] = instructions(Bare, env, scratch);
        if (instr[0] && instr[1])
            std::printf("  %-12s %10.1f M instructions\n  %-12s %10.1f M instructions\n",
                        Editor.label, *instr[0] / 1e6, Bare.label, *instr[1] / 1e6);
        else
            std::printf("  (callgrind did not give a count)\n");
    }

    std::printf("\nEditor against the bare window %s:\n", platform.label.c_str());
    printRatio("start-up CPU time", median(cpu[0]), median(cpu[1]), platform.cpuGoal);
    if (instr[0] && instr[1])
        printRatio("start-up instructions (callgrind)", *instr[0], *instr[1],
                   platform.instructionsGoal);
    printRatio("peak memory", median(peak[0]), median(peak[1]), platform.peakGoal);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    bool countInstructions = false;
    std::string display;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--instructions") {
            countInstructions = true;
        } else if (a == "--display" && i + 1 < argc) {
            display = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--instructions] [--display :N]\n",
                         argv[0]);
            return 2;
        }
    }

    char pattern[] = "/tmp/tonevault-startup-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path scratch = pattern;
    std::filesystem::create_directories(scratch / "config");
    std::filesystem::create_directories(scratch / "runtime");
    std::filesystem::permissions(scratch / "runtime", std::filesystem::perms::owner_all);
    struct Cleanup { // NOLINT(cppcoreguidelines-special-member-functions): local guard
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{scratch};

    std::vector<Platform> platforms = {{"offscreen", "offscreen", "", 1.1, 1.1, 1.1}};
    if (!display.empty())
        platforms.push_back({"under Xvfb (" + display + ")", "xcb", display, 1.25, 1.25, 1.1});
    for (std::size_t i = 0; i < platforms.size(); ++i) {
        if (i > 0)
            std::printf("\n");
        if (!measure(platforms[i], rounds, countInstructions, scratch))
            return 1;
    }
    return 0;
}
