// tonevault-cli show: patch text files and banks as text or JSON.
#include "show.h"

#include "cli/commands.h"
#include "cli/record_view.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

// The kind of every file is settled before anything is printed, so a patch text file given
// together with --slot stops the whole command with no output at all.
int runShow(const ShowArgs& a, Context& c) {
    const std::optional<int> slot = slotOption(a.slot);
    std::vector<FileKind> kinds;
    for (const std::string& file : a.files) {
        kinds.push_back(kindArg(file, a.type));
        if (kinds.back() == FileKind::PatchText && slot)
            throw FileUsageError(file, "a patch text file; --slot needs a bank file");
    }
    // A file whose eachFile call returns false turns the exit status into ExitError, but the
    // remaining files are still shown.
    int status = ExitOk;
    Json all = Json::array();
    FileHeaders headers(a.files.size());
    // The loop also stops once c.out() reports a failed stream, so nothing more is attempted after
    // output breaks.
    for (std::size_t i = 0; i < a.files.size() && c.out(); ++i) {
        const std::string& file = a.files[i];
        const bool ok = eachFile(c, [&] {
            const Loaded l = load(c, file, kinds[i]);
            Json json;
            if (!l.bank)
                json = recordJson(l.single);
            else if (slot)
                json = recordJson((*l.bank)[*slot]);
            else {
                json = Json::array();
                for (const PatchRecord& rec : l.bank->records())
                    json.push_back(recordJson(rec));
            }
            // With one file the JSON is printed at once. With several, each file's entry is
            // gathered into `all` and printed as one array after the loop, so a file that fails
            // adds no entry.
            if (a.json) {
                if (a.files.size() == 1)
                    c.out() << json.dump(4) << '\n';
                else {
                    Json entry = fileJson(displayName(file));
                    // A whole bank goes under "bank", while a single patch, or one chosen slot of
                    // a bank, goes under "patch".
                    entry[l.bank && !slot ? "bank" : "patch"] = std::move(json);
                    all.push_back(std::move(entry));
                }
                return;
            }
            headers.print(c.out(), displayName(file));
            if (!l.bank) {
                c.out() << recordText(l.single);
                return;
            }
            // Slots are numbered 1..SlotCount. With --slot only that slot is printed; otherwise
            // every slot is printed, with a blank line between consecutive patches.
            const int first = slot ? *slot : 1;
            const int last = slot ? *slot : SlotCount;
            for (int s = first; s <= last; ++s) {
                if (s > first)
                    c.out() << '\n';
                // A heading at the left margin over an indented block: git's
                // hunk headers then name the patch a change belongs to.
                c.out() << "Patch " << slotName(s) << '\n' << recordText((*l.bank)[s], 2);
            }
        });
        if (!ok)
            status = ExitError;
    }
    if (a.json && a.files.size() > 1)
        c.out() << all.dump(4) << '\n';
    return status;
}

void addShow(CLI::App& app, Context& c) {
    auto a = std::make_shared<ShowArgs>();
    CLI::App* s = addSubcommand(app, "show",
                                "show patch text files and banks as text (all 40 slots, or one)");
    addJson(s, a->json);
    addSlot(s, c, a->slot, "only this slot of a bank");
    addType(s, c, a->type);
    positionals(s, c, "FILE", a->files, "patch text files or banks", "file");
    setRun(s, c, a, runShow);
}

namespace {
// The flag exists only so that registerCommand runs during static initialisation, handing it
// addShow together with the number 10.
const bool registered = registerCommand(10, addShow);
} // namespace

} // namespace tonevault::cli
