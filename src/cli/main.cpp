#include "cli.h"
#include "cli_io.h"
#include "files/file_size_signal.h"

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace {

// The arguments as the bytes they are on POSIX; on Windows the wide command
// line, in UTF-8, since argv holds only the ANSI code page's lossy copy.
std::vector<std::string> arguments(int argc, char* argv[]) {
#ifdef _WIN32
    (void)argv;
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide && i < count && i < argc; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(n > 0 ? n - 1 : 0, '\0');
        if (n > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return args;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    tonevault::ignoreFileSizeSignal();
#ifdef _WIN32
    // Patch text files and banks pass through standard input and output as
    // the bytes they are.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    const int outFd = _fileno(stdout);
#else
    // A reader that goes away (a pipe into head) is seen as a failed write,
    // which ends the command quietly.
    std::signal(SIGPIPE, SIG_IGN);
    const int outFd = 1;
#endif
    std::ios::sync_with_stdio(false);
    tonevault::cli::FdOutput outBuffer(outFd);
    std::ostream out(&outBuffer);
    return tonevault::cli::runCli(arguments(argc, argv), std::cin, out, std::cerr);
}
