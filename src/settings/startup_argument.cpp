/*
 * Takes the first command-line argument as a file name and makes it absolute against the current
 * folder. It then opens that name as patch text or as a bank, according to what the name names,
 * and passes it on to the dialog preset.
 */
#include "startup_argument.h"

#include "files/bank_file.h"
#include "files/file_error.h"
#include "files/text_ops.h"

#include <string>
#include <system_error>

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
    // The name is taken only when both the wide command line and argc show an argument.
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

// A relative name is joined to the current folder; if that folder cannot be found, the name is
// returned unchanged.
std::filesystem::path absoluteName(const std::filesystem::path& name) {
    if (name.empty() || name.is_absolute())
        return name;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    return ec ? name : folder / name;
}

void HandleStartupArgument(const std::filesystem::path& given, Session& session,
                           const ReportSink& report, const DialogPreset& preset) {
    if (given.empty())
        return;
    const std::filesystem::path argument = absoluteName(given);
    const std::string name = pathText(argument);
    // The two checks are independent; each match reads the file into the session and then calls
    // preset.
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
