// tonevault-cli import: a patch text file into one slot of a bank.
#include "cli/commands.h"
#include "cli/record_view.h"
#include "model/bank_operations.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

struct ImportArgs {
    std::string bank;
    std::string slot;
    std::string file;
    bool dryRun = false;
};

int runImport(const ImportArgs& a, Context& c) {
    const WriteLock lock = lockRewritten(a.bank, a.dryRun);
    expectKind(a.bank, FileKind::Bank);
    const int slot = slotArg(a.slot);
    expectKind(a.file, FileKind::PatchText);

    std::unique_ptr<Bank> bank;
    // Only a bank that is not there starts anew; one that cannot be looked
    // at is an error, never a reason to write over it.
    if (a.bank == "-" || lookUp(pathOf(a.bank))) {
        bank = c.io.loadBank(a.bank);
    } else {
        bank = std::make_unique<Bank>();
        bank->clearAll(); // a new bank starts as the editor does
    }
    const auto before = std::make_unique<Bank>(*bank);
    // Read into the slot's own record: its fill bytes stay. The file is only
    // read; its line ends are repaired in memory.
    PatchRecord rec = (*bank)[slot];
    const LoadReport report = c.io.readPatch(a.file, rec);
    std::ostream& out = notes(c, a.bank, a.dryRun);
    if (!report.empty())
        out << report.text() << '\n';
    printReport(out, report);
    putRecord(*bank, slot, rec);
    commitBank(c, a.bank, a.dryRun, *before, *bank);
    return report.failures > 0 ? ExitProblems : ExitOk;
}

void addImport(CLI::App& app, Context& c) {
    auto a = std::make_shared<ImportArgs>();
    CLI::App* s = addSubcommand(
        app, "import", "read a patch text file into one slot (a new bank when BANK is missing)");
    addDryRun(s, a->dryRun);
    positional(s, c, "BANK", a->bank, "the bank to change", "bank");
    positional(s, c, "SLOT", a->slot, "the slot", "slot");
    positional(s, c, "FILE", a->file, "the patch text file", "patch");
    setRun(s, c, a, runImport);
}

namespace {
const bool registered = registerCommand(80, addImport);
} // namespace

} // namespace tonevault::cli
