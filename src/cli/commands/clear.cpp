// tonevault-cli clear: one slot, or all, as the editor's Clear does.
#include "cli/commands.h"
#include "files/text_ops.h"
#include "model/bank_operations.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

struct ClearArgs {
    std::string bank;
    std::string slot;
    bool dryRun = false;
};

int runClear(const ClearArgs& a, Context& c) {
    // Taken before the bank is read, so both the read and the save below happen under it; a dry
    // run or "-" takes none.
    const WriteLock lock = lockRewritten(a.bank, a.dryRun);
    expectKind(a.bank, FileKind::Bank);
    // "all" in any letter case clears every slot; slot then stays 0 and is unused.
    const bool all = asciiUpper(a.slot) == "ALL";
    const int slot = all ? 0 : slotArg(a.slot);
    auto bank = c.io.loadBank(a.bank);
    // A copy of the bank as read, for the dry run's differences.
    const auto before = std::make_unique<Bank>(*bank);
    if (all)
        clearBank(*bank);
    else
        clearPatch(*bank, slot);
    return commitBank(c, a.bank, a.dryRun, *before, *bank);
}

void addClear(CLI::App& app, Context& c) {
    auto a = std::make_shared<ClearArgs>();
    CLI::App* s = addSubcommand(app, "clear", "clear one slot, or all, as the editor's Clear does");
    addDryRun(s, a->dryRun);
    positional(s, c, "BANK", a->bank, "the bank to change", "bank");
    positional(s, c, "SLOT", a->slot, "the slot, or \"all\"", "clearslot");
    setRun(s, c, a, runClear);
}

namespace {
const bool registered = registerCommand(160, addClear);
} // namespace

} // namespace tonevault::cli
