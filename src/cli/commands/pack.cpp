// tonevault-cli pack: a folder of patch text files into a bank.
#include "cli/commands.h"
#include "cli/record_view.h"
#include "files/file_error.h"

#include <CLI/CLI.hpp>

#include <system_error>

namespace tonevault::cli {

struct PackArgs {
    std::string dir;
    std::string bank;
    bool dryRun = false;
};

int runPack(const PackArgs& a, Context& c) {
    namespace fs = std::filesystem;
    const WriteLock lock = lockRewritten(a.bank, a.dryRun);
    expectKind(a.bank, FileKind::Bank);
    const fs::path dir = pathOf(a.dir);
    if (!lookUp(dir))
        throw FileError(dir, std::make_error_code(std::errc::no_such_file_or_directory).message());
    std::error_code ec;
    if (!fs::is_directory(fs::status(dir, ec)))
        throw FileError(dir, ec ? ec.message()
                                : std::make_error_code(std::errc::not_a_directory).message());

    auto bank = std::make_unique<Bank>();
    std::ostream& out = notes(c, a.bank, a.dryRun);
    bool failures = false;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const fs::path file = slotFile(dir, slot);
        PatchRecord& rec = (*bank)[slot];
        // Only a file that is not there gives a cleared patch; any other
        // failure to look ends the command before the bank is written.
        if (!lookUp(file)) {
            ClearPatch(rec);
            continue;
        }
        // The files are only read: their line ends are repaired in memory.
        const LoadReport report = readPatchTextFile(file, rec, RepairMode::InMemory);
        failures = failures || report.failures > 0;
        if (report.empty())
            continue;
        printReport(out, shownPath(file), report);
    }
    if (a.dryRun) {
        std::unique_ptr<Bank> before;
        if (a.bank != "-" && lookUp(pathOf(a.bank))) {
            before = c.io.loadBank(a.bank);
        } else {
            before = std::make_unique<Bank>();
            before->clearAll();
        }
        printBankDifferences(c.out(), *before, *bank);
    } else {
        c.io.saveBank(a.bank, *bank);
    }
    return failures ? ExitProblems : ExitOk;
}

void addPack(CLI::App& app, Context& c) {
    auto a = std::make_shared<PackArgs>();
    CLI::App* s = addSubcommand(
        app, "pack", "read DIR/01.kt9 ... DIR/94.kt9 into a bank (missing file: cleared patch)");
    addDryRun(s, a->dryRun);
    positional(s, c, "DIR", a->dir, "the folder", "dir");
    positional(s, c, "BANK", a->bank, "the bank to write", "bank");
    setRun(s, c, a, runPack);
}

namespace {
const bool registered = registerCommand(110, addPack);
} // namespace

} // namespace tonevault::cli
