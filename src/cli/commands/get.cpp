// tonevault-cli get: the panel's text of named fields.
#include "cli/commands.h"
#include "cli/fields.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

struct GetArgs {
    std::string file;
    std::vector<std::string> fields;
    std::optional<std::string> slot;
    std::optional<std::string> type;
};

int runGet(const GetArgs& a, Context& c) {
    const FileKind kind = kindArg(a.file, a.type);
    const std::optional<int> slot = slotOption(a.slot);
    // A patch text file has no slots, so --slot is refused for it before any field is parsed.
    if (kind == FileKind::PatchText && slot)
        throw FileUsageError(a.file, "a patch text file; --slot needs a bank file");
    std::vector<FieldRef> fields;
    for (const std::string& word : a.fields)
        fields.push_back(fieldArg(word));
    // Table mode: a bank with no slot named, one row per slot.
    const bool rows = kind == FileKind::Bank && !slot;
    // Whole Notes spans several lines and would break the one-row-per-slot table, so only a single
    // Notes[n] line is allowed there; with --slot it is printed whole.
    if (rows)
        for (const FieldRef& f : fields)
            if (f.kind == FieldRef::Kind::Notes)
                throw UsageError("Notes has several lines: name one (Notes[0]..Notes[19]) or "
                                 "give --slot");

    const Loaded l = load(c, a.file, kind);
    if (!rows) {
        // The fallback of 1 only applies when no slot was given, that is, for a patch text file.
        const PatchRecord& rec = l.at(slot.value_or(1));
        // One line per field, in the order the fields were named.
        for (const FieldRef& f : fields)
            c.out() << displayText(f, rec) << '\n';
        return ExitOk;
    }
    // A bank without --slot: one line per slot, the texts separated by tabs.
    for (int s = 1; s <= SlotCount; ++s) {
        // Each row is the slot's name followed by one tab-separated text per field, for example
        // "slot\ttext1\ttext2".
        c.out() << slotName(s);
        for (const FieldRef& f : fields)
            c.out() << '\t' << displayText(f, (*l.bank)[s]);
        c.out() << '\n';
    }
    return ExitOk;
}

void addGet(CLI::App& app, Context& c) {
    auto a = std::make_shared<GetArgs>();
    CLI::App* s = addSubcommand(app, "get", "print the panel's text of each named field");
    addSlot(s, c, a->slot, "only this slot of a bank (else one line per slot)");
    addType(s, c, a->type);
    positional(s, c, "FILE", a->file, "a patch text file or a bank", "file");
    positionals(s, c, "FIELD", a->fields,
                "a value's name as show --json spells it, or Name, Author, Email, Notes, "
                "Notes[0]..Notes[19]; letter case ignored",
                "field");
    setRun(s, c, a, runGet);
}

namespace {
const bool registered = registerCommand(40, addGet);
} // namespace

} // namespace tonevault::cli
