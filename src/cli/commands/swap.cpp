// tonevault-cli swap: two slots of a bank trade places.
#include "cli/commands.h"
#include "model/bank_operations.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

struct SwapArgs {
    std::string bank;
    std::string a;
    std::string b;
    bool dryRun = false;
};

int runSwap(const SwapArgs& a, Context& c) {
    // The lock is taken before the bank is loaded and is held until runSwap returns, so the load,
    // the swap and the commit all happen under it; the dry-run flag is passed to lockRewritten as
    // well.
    const WriteLock lock = lockRewritten(a.bank, a.dryRun);
    auto bank = loadBankArg(c, a.bank);
    const int first = slotArg(a.a);
    const int second = slotArg(a.b);
    // A copy of the bank as loaded is kept, so that commitBank gets both the state before the swap
    // and the state after it.
    const auto before = std::make_unique<Bank>(*bank);
    swapPatches(*bank, first, second);
    return commitBank(c, a.bank, a.dryRun, *before, *bank);
}

void addSwap(CLI::App& app, Context& c) {
    auto a = std::make_shared<SwapArgs>();
    CLI::App* s = addSubcommand(app, "swap", "swap two slots of a bank");
    addDryRun(s, a->dryRun);
    positional(s, c, "BANK", a->bank, "the bank to change", "bank");
    positional(s, c, "A", a->a, "one slot", "slot");
    positional(s, c, "B", a->b, "the other slot", "slot");
    setRun(s, c, a, runSwap);
}

namespace {
// Registers addSwap at static initialisation, passing it to registerCommand together with the
// number 140.
const bool registered = registerCommand(140, addSwap);
} // namespace

} // namespace tonevault::cli
