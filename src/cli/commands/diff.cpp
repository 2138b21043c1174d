// tonevault-cli diff: two patches or two banks, value by value.
#include "cli/commands.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

struct DiffArgs {
    std::string left;
    std::string right;
    std::optional<std::string> slot;
    std::optional<std::string> type;
};

int runDiff(const DiffArgs& a, Context& c) {
    const FileKind kindA = kindArg(a.left, a.type);
    const FileKind kindB = kindArg(a.right, a.type);
    const std::optional<int> slot = slotOption(a.slot);
    // A slot only has a meaning when at least one side is a bank; two patch text files each hold a
    // single record, so --slot is refused there.
    if (kindA == FileKind::PatchText && kindB == FileKind::PatchText && slot)
        throw UsageError("--slot needs a bank file");
    // Mixed kinds need one slot so that the bank's record at that slot is set against the patch's
    // one record; two banks without --slot are compared over every slot.
    if (kindA != kindB && !slot)
        throw UsageError("comparing a bank with a patch text file needs --slot");

    const Loaded left = load(c, a.left, kindA);
    const Loaded right = load(c, a.right, kindB);
    bool different = false;
    if (kindA == FileKind::PatchText && kindB == FileKind::PatchText) {
        different = printRecordDifferences(c.out(), left.single, right.single);
    } else {
        // Without --slot the loop runs over every slot from 1 to SlotCount; with it, first and
        // last are the same and the loop runs once.
        const int first = slot ? *slot : 1;
        const int last = slot ? *slot : SlotCount;
        // The call comes before `|| different` so that every slot's differences are printed;
        // written the other way round, short-circuiting would skip printing once one slot
        // differed.
        for (int s = first; s <= last; ++s)
            different =
                printRecordDifferences(c.out(), left.at(s), right.at(s), slotName(s) + ' ') ||
                different;
    }
    // A difference in any compared slot gives ExitProblems; identical inputs give ExitOk.
    return different ? ExitProblems : ExitOk;
}

void addDiff(CLI::App& app, Context& c) {
    auto a = std::make_shared<DiffArgs>();
    CLI::App* s = addSubcommand(app, "diff", "compare two patches or two banks, value by value");
    addSlot(s, c, a->slot, "only this slot (needed to compare a bank with a patch text file)");
    addType(s, c, a->type);
    positional(s, c, "A", a->left, "a patch text file or a bank", "file");
    positional(s, c, "B", a->right, "a patch text file or a bank", "file");
    setRun(s, c, a, runDiff);
}

namespace {
const bool registered = registerCommand(120, addDiff);
} // namespace

} // namespace tonevault::cli
