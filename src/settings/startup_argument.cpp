#include "startup_argument.h"

#include "files/bank_file.h"
#include "files/file_error.h"
#include "files/text_ops.h"

#include <string>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace tonevault {

std::filesystem::path startupArgument(int argc, char** argv) {
#ifdef _WIN32
    // argv holds the ANSI code page's lossy copy; the wide command line holds
    // the name itself.
    (void)argv;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::filesystem::path path;
    if (wide && count > 1 && argc > 1)
        path = std::filesystem::path(wide[1]);
    LocalFree(wide);
    return path;
#else
    if (argc < 2 || !argv[1])
        return {};
    return std::filesystem::path(std::string(argv[1]));
#endif
}

void HandleStartupArgument(const std::filesystem::path& argument, Session& session,
                           const ReportSink& report, const DialogPreset& preset) {
    if (argument.empty())
        return;
    const std::string name = pathText(argument);
    if (namesPatchText(name)) {
        ReadPatchText(argument, session, report);
        preset(argument, 2);
    }
    if (namesBank(name)) {
        LoadBankFile(argument, session.bank);
        preset(argument, 1);
    }
}

} // namespace tonevault
