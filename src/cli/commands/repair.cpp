// tonevault-cli repair: a patch text file's line ends.
#include "cli/commands.h"
#include "files/line_end_repair.h"
#include "files/safe_file.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

struct RepairArgs {
    std::string file;
    bool dryRun = false;
};

int runRepair(const RepairArgs& a, Context& c) {
    const WriteLock lock = lockRewritten(a.file, a.dryRun);
    expectKind(a.file, FileKind::PatchText);
    if (a.file == "-") {
        // A filter: the repaired bytes are the output, so no count. What does
        // not fit the repair's work area passes through as it came, whole.
        std::string bytes = c.io.readInput(RepairWorkArea + 1);
        repairLineEnds(bytes);
        c.out() << bytes;
        c.io.passRestOfInput();
        return ExitOk;
    }
    const std::filesystem::path path = pathOf(a.file);
    // Repaired in memory and written here rather than in place, so that a
    // file that cannot be written is reported with the system's reason
    // instead of being passed over as the editor's open does.
    const RepairOutcome outcome = RepairLineEnds(path, RepairMode::InMemory);
    if (outcome.count > 0 && !a.dryRun)
        writeFileAtomically(path, outcome.content);
    c.out() << outcome.count << '\n';
    return ExitOk;
}

void addRepair(CLI::App& app, Context& c) {
    auto a = std::make_shared<RepairArgs>();
    CLI::App* s = addSubcommand(app, "repair",
                                "repair a patch text file's line ends in place; print the count");
    addDryRun(s, a->dryRun);
    positional(s, c, "FILE", a->file, "the patch text file (\"-\": repaired to standard output)",
               "patch");
    setRun(s, c, a, runRepair);
}

namespace {
const bool registered = registerCommand(90, addRepair);
} // namespace

} // namespace tonevault::cli
