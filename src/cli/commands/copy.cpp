// tonevault-cli copy: one slot over another, within a bank or from another.
#include "cli/commands.h"
#include "model/bank_operations.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

struct CopyArgs {
    std::string bank;
    std::string from;
    std::string to;
    std::optional<std::string> other;
    bool dryRun = false;
};

int runCopy(const CopyArgs& a, Context& c) {
    // As for clear, the lock comes before any read of BANK.
    const WriteLock lock = lockRewritten(a.bank, a.dryRun);
    expectKind(a.bank, FileKind::Bank);
    const int from = slotArg(a.from);
    const int to = slotArg(a.to);
    std::unique_ptr<Bank> other;
    // With --from, slot FROM of the other bank is put over slot TO of BANK; without it copyPatch
    // works within BANK.
    if (a.other) {
        expectKind(*a.other, FileKind::Bank);
        // The other bank is read before BANK, so when both are "-" the second read of standard
        // input is the one refused.
        other = c.io.loadBank(*a.other);
    }
    auto bank = c.io.loadBank(a.bank);
    const auto before = std::make_unique<Bank>(*bank);
    if (other)
        putRecord(*bank, to, (*other)[from]);
    else
        copyPatch(*bank, from, to);
    return commitBank(c, a.bank, a.dryRun, *before, *bank);
}

void addCopy(CLI::App& app, Context& c) {
    auto a = std::make_shared<CopyArgs>();
    CLI::App* s =
        addSubcommand(app, "copy", "copy slot FROM (of OTHER, or of BANK) over slot TO of BANK");
    // Here --from names a bank, OTHER, not a slot, and is kept in `other`.
    c.setKind(s->add_option("--from", a->other, "the bank to copy from")->type_name("OTHER"),
              "bank");
    addDryRun(s, a->dryRun);
    positional(s, c, "BANK", a->bank, "the bank to change", "bank");
    positional(s, c, "FROM", a->from, "the slot copied", "slot");
    positional(s, c, "TO", a->to, "the slot overwritten", "slot");
    setRun(s, c, a, runCopy);
}

namespace {
const bool registered = registerCommand(130, addCopy);
} // namespace

} // namespace tonevault::cli
