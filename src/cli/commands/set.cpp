// tonevault-cli set: values and texts in a patch text file or a bank.
#include "cli/commands.h"
#include "cli/fields.h"
#include "model/windows1252.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace tonevault::cli {

namespace {

// One FIELD=VALUE word from the command line, with its field already resolved.
struct Assignment {
    FieldRef field;
    std::string value;
};

// Each word is split at its first '=', so the value may itself hold '=': "Name=a=b" sets Name to
// "a=b".
std::vector<Assignment> assignments(const std::vector<std::string>& words) {
    std::vector<Assignment> list;
    for (const std::string& word : words) {
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos)
            throw UsageError("'" + word + "' is not FIELD=VALUE");
        list.push_back({fieldArg(std::string_view(word).substr(0, eq)), word.substr(eq + 1)});
    }
    // The modulation type first: the ranges of the values it governs follow
    // the type the command leaves behind.
    std::stable_partition(list.begin(), list.end(), [](const Assignment& a) {
        // isText() is tested first because a text field has no param to look at.
        return !a.field.isText() && a.field.param->field == Field::ModType;
    });
    return list;
}

// Applies every assignment to `rec`; the reasons for those refused.
std::vector<std::string> apply(const std::vector<Assignment>& list, bool raw, PatchRecord& rec) {
    std::vector<std::string> refused;
    for (const Assignment& a : list) {
        std::optional<std::string> why;
        if (a.field.isText())
            why = setText(a.field, a.value, rec);
        else if (raw)
            why = setValueRaw(*a.field.param, a.value, rec);
        else
            why = setValueText(*a.field.param, a.value, rec);
        if (why)
            refused.push_back(*why);
    }
    return refused;
}

} // namespace

// Exactly one of slot and all is expected for a bank, and neither for a patch text file, as runSet
// enforces.
struct SetArgs {
    std::string file;
    std::vector<std::string> assignments;
    std::optional<std::string> slot;
    std::optional<std::string> type;
    bool all = false;
    bool raw = false;
    bool dryRun = false;
};

int runSet(const SetArgs& a, Context& c) {
    const WriteLock lock = lockRewritten(a.file, a.dryRun);
    const FileKind kind = kindArg(a.file, a.type);
    const std::string name = displayName(a.file);
    const std::optional<int> slot = slotOption(a.slot);
    // The three checks leave two legal cases: a patch text file with neither option, or a bank
    // with exactly one of them.
    if (slot && a.all)
        throw UsageError("give --slot or --all, not both");
    if (kind == FileKind::PatchText && (slot || a.all))
        throw FileUsageError(a.file, "a patch text file; --slot and --all need a bank file");
    if (kind == FileKind::Bank && !slot && !a.all)
        throw UsageError("give --slot SLOT or --all to set values in a bank");
    // A malformed word or an unknown field stops the command before any file is read.
    const std::vector<Assignment> list = assignments(a.assignments);

    // Every refusal is told, each once, and nothing is written.
    std::vector<std::string> refusals;
    // A message seen before is dropped, so each is told once, in the order first met.
    auto refuse = [&](const std::string& message) {
        if (std::find(refusals.begin(), refusals.end(), message) == refusals.end())
            refusals.push_back(message);
    };
    // Prints every refusal, then "nothing written", and reports whether there was any.
    auto refused = [&] {
        if (refusals.empty())
            return false;
        for (const std::string& message : refusals)
            c.fileMessage(name, message);
        c.fileMessage(name, "nothing written");
        return true;
    };

    if (kind == FileKind::PatchText) {
        // Zeroed so that values the reader does not fill hold no leftover bytes.
        PatchRecord rec{};
        const LoadReport report = c.io.readPatch(a.file, rec);
        // Writing the file back would turn a value the reader rejected into
        // its fallback for good, unless the command sets that value itself.
        for (const ReadFailure& f : report.failed) {
            // A value the reader failed on is allowed only when some numeric assignment covers the
            // same field.
            const bool setHere = std::any_of(list.begin(), list.end(), [&](const Assignment& s) {
                return !s.field.isText() && s.field.param->field == f.field;
            });
            if (!setHere)
                refuse(std::string(fieldInfo(f.field).name) + ": \"" + utf8FromCp1252(f.cell) +
                       "\" cannot be read; set it too, or mend the file");
        }
        // Copied after the read, so a dry run shows only the command's own changes.
        const PatchRecord before = rec;
        for (const std::string& why : apply(list, a.raw, rec))
            refuse(why);
        // Any refusal returns before writing, with or without --dry-run.
        if (refused())
            return ExitProblems;
        if (a.dryRun)
            printRecordDifferences(c.out(), before, rec);
        else
            c.io.savePatch(a.file, rec);
        return ExitOk;
    }

    const auto bank = c.io.loadBank(a.file);
    const auto before = std::make_unique<Bank>(*bank);
    const int first = slot ? *slot : 1;
    const int last = slot ? *slot : SlotCount;
    // With --all every slot is changed in memory before the refusals are checked; the slot's name
    // before each reason keeps those of different slots apart, and one refusal in any slot blocks
    // the whole write.
    for (int s = first; s <= last; ++s)
        for (const std::string& why : apply(list, a.raw, (*bank)[s]))
            refuse(slotName(s) + ' ' + why);
    if (refused())
        return ExitProblems;
    // The bank is written, or with --dry-run its differences printed, only when nothing was
    // refused.
    return commitBank(c, a.file, a.dryRun, *before, *bank);
}

void addSet(CLI::App& app, Context& c) {
    auto a = std::make_shared<SetArgs>();
    CLI::App* s = addSubcommand(
        app, "set", "set values and texts in a patch text file, one slot of a bank, or all");
    addSlot(s, c, a->slot, "this slot of a bank");
    s->add_flag("--all", a->all, "every slot of a bank");
    s->add_flag("--raw", a->raw, "VALUE is a stored number, not the panel's text");
    addType(s, c, a->type);
    addDryRun(s, a->dryRun);
    positional(s, c, "FILE", a->file, "a patch text file or a bank", "file");
    positionals(s, c, "FIELD=VALUE", a->assignments,
                "VALUE as the panel shows it (On, -oo, 1.50, CHO, 350), or a text (with "
                "\\\\, \\t, \\x1b for a backslash and control characters, as get prints "
                "them)",
                "assignment");
    setRun(s, c, a, runSet);
}

namespace {
const bool registered = registerCommand(50, addSet);
} // namespace

} // namespace tonevault::cli
