// tonevault-cli export: one slot of a bank as a patch text file.
#include "cli/commands.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

struct ExportArgs {
    std::string bank;
    std::string slot;
    std::string out;
    bool dryRun = false;
};

int runExport(const ExportArgs& a, Context& c) {
    // The lock on OUT is a local that lives until the function returns, so it covers the load and
    // the write; it is taken before the bank is even checked.
    const WriteLock lock = lockRewritten(a.out, a.dryRun);
    expectKind(a.bank, FileKind::Bank);
    const int slot = slotArg(a.slot);
    const auto bank = c.io.loadBank(a.bank);
    // Bank's operator[] takes the slot number counted from 1, as the slot loops in the other
    // commands use it.
    const PatchRecord& rec = (*bank)[slot];
    // A dry run writes nothing; it prints the record as a change against an empty one, and prints
    // nothing at all when OUT is standard output.
    if (!a.dryRun)
        c.io.savePatch(a.out, rec);
    else if (a.out != "-")
        printPatchChange(c, pathOf(a.out), rec, {});
    return ExitOk;
}

void addExport(CLI::App& app, Context& c) {
    auto a = std::make_shared<ExportArgs>();
    CLI::App* s = addSubcommand(app, "export", "write one slot of a bank as a patch text file");
    addDryRun(s, a->dryRun);
    positional(s, c, "BANK", a->bank, "the bank", "bank");
    positional(s, c, "SLOT", a->slot, "the slot", "slot");
    positional(s, c, "OUT", a->out, "the patch text file to write (\"-\": standard output)",
               "patch");
    setRun(s, c, a, runExport);
}

namespace {
const bool registered = registerCommand(70, addExport);
} // namespace

} // namespace tonevault::cli
