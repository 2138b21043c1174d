// tonevault-cli move: a slot to another place, the slots between shifting.
#include "cli/commands.h"
#include "model/bank_operations.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

// The slots stay text here and are checked by slotArg when the command runs.
struct MoveArgs {
    std::string bank;
    std::string from;
    std::string to;
    bool dryRun = false;
};

int runMove(const MoveArgs& a, Context& c) {
    // The lock is held for the whole command, from before the load until commitBank returns.
    const WriteLock lock = lockRewritten(a.bank, a.dryRun);
    expectKind(a.bank, FileKind::Bank);
    // Both slots are checked before the bank is loaded.
    const int from = slotArg(a.from);
    const int to = slotArg(a.to);
    auto bank = c.io.loadBank(a.bank);
    // The untouched copy lets commitBank compare the bank before and after the move.
    const auto before = std::make_unique<Bank>(*bank);
    movePatch(*bank, from, to); // the patches between shift by one
    // The status is whatever commitBank returns.
    return commitBank(c, a.bank, a.dryRun, *before, *bank);
}

void addMove(CLI::App& app, Context& c) {
    auto a = std::make_shared<MoveArgs>();
    CLI::App* s =
        addSubcommand(app, "move", "move a slot to another place; the slots between shift by one");
    addDryRun(s, a->dryRun);
    positional(s, c, "BANK", a->bank, "the bank to change", "bank");
    positional(s, c, "FROM", a->from, "the slot moved", "slot");
    positional(s, c, "TO", a->to, "where it goes", "slot");
    setRun(s, c, a, runMove);
}

namespace {
const bool registered = registerCommand(150, addMove);
} // namespace

} // namespace tonevault::cli
