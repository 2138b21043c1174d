// tonevault-cli find: the slots and files whose values meet conditions.
#include "cli/commands.h"
#include "cli/conditions.h"
#include "model/windows1252.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace tonevault::cli {

namespace {

// Appended to the command's help before CLI11's own footer, by addFind.
constexpr char FindFooter[] =
    R"(CONDITION is FIELD=TEXT or FIELD!=TEXT (a value as the panel shows it: On,
-oo, 1.50, HAL, 350), FIELD<N or FIELD>N (stored numbers), or Name~TEXT,
Author~TEXT, Email~TEXT, Notes~TEXT (a part of the text, letter case
ignored). A patch must meet every condition. Quote < and > for the shell.)";

} // namespace

// The conditions are filled by the take-rest hook in addFind, not by CLI11; conditionsShown only
// gives the help a CONDITION entry and is never read.
struct FindArgs {
    std::vector<std::string> files;
    std::vector<std::string> conditions;
    std::vector<std::string> conditionsShown; // only for the help
    std::optional<std::string> type;
    bool json = false;
};

// Every condition and every file's kind is checked before any file is loaded, so a bad condition
// or --type ends the command before anything is printed.
int runFind(const FindArgs& a, Context& c) {
    std::vector<Condition> conditions;
    for (const std::string& text : a.conditions)
        conditions.push_back(parseCondition(text));
    std::vector<FileKind> kinds;
    for (const std::string& file : a.files)
        kinds.push_back(kindArg(file, a.type));

    // std::all_of is true on an empty list, but the take-rest hook refuses an empty condition
    // list, so at least one condition is always tested.
    auto meetsAll = [&](const PatchRecord& rec) {
        return std::all_of(conditions.begin(), conditions.end(),
                           [&](const Condition& cond) { return matches(cond, rec); });
    };
    bool found = false;
    bool failed = false;
    Json hits = Json::array();
    // One bank for every bank file: a fresh 74 KB for each (zero-filled, and
    // given back to the system after each file) would cost more than reading it.
    const auto bank = std::make_unique<Bank>();
    // The loop also stops once the output stream has failed, so no more files are read when
    // nothing can be printed.
    for (std::size_t i = 0; i < a.files.size() && c.out(); ++i) {
        const std::string& file = a.files[i];
        const std::string name = displayName(file);
        // A file that fails is reported by eachFile and the loop goes on; the call comes before
        // `|| failed` so a later file that loads cannot clear an earlier failure.
        failed = !eachFile(c, [&] {
            // Zeroed for each file, so a patch text file never sees values left from the one
            // before.
            PatchRecord single{};
            const Bank* loaded = nullptr;
            if (kinds[i] == FileKind::Bank) {
                c.io.loadScratchBank(file, *bank);
                loaded = bank.get();
            } else {
                c.io.readPatch(file, single);
            }
            // In text mode each hit is printed at once, as "name" or "name slot"; in JSON mode
            // hits are gathered and the array is printed after the last file.
            auto hit = [&](const PatchRecord& rec, std::optional<int> s) {
                found = true;
                if (!a.json) {
                    c.out() << name;
                    if (s)
                        c.out() << ' ' << slotName(*s);
                    c.out() << '\n';
                    return;
                }
                Json h = fileJson(name);
                if (s) {
                    h["slot"] = *s;
                    h["patch"] = slotName(*s);
                }
                h["name"] = utf8FromCp1252(rec.Name.text());
                hits.push_back(std::move(h));
            };
            // No bank was loaded: this is a patch text file, checked as one record with no slot.
            if (!loaded) {
                if (meetsAll(single))
                    hit(single, std::nullopt);
                return;
            }
            for (int s = 1; s <= SlotCount; ++s)
                if (meetsAll((*loaded)[s]))
                    hit((*loaded)[s], s);
        }) || failed;
    }
    // The JSON array is printed even when nothing matched, as an empty array.
    if (a.json)
        c.out() << hits.dump(4) << '\n';
    // A failed file outweighs any hits: ExitError; otherwise ExitOk when something matched and
    // ExitProblems when nothing did.
    if (failed)
        return ExitError;
    return found ? ExitOk : ExitProblems;
}

void addFind(CLI::App& app, Context& c) {
    auto a = std::make_shared<FindArgs>();
    CLI::App* s =
        addSubcommand(app, "find", "list the slots and files whose values meet every condition");
    s->footer(std::string(FindFooter) + "\n\n" + s->get_footer());
    addJson(s, a->json);
    addType(s, c, a->type);
    positionals(s, c, "FILE", a->files, "banks or patch text files", "file");
    // Only for the help: the conditions are taken off the line before
    // parsing, from "--" on, as CLI11 would take them for more files.
    c.setKind(s->add_option("CONDITION", a->conditionsShown, "after \"--\": what a patch must meet")
                  ->type_name(""),
              "condition");
    // Before CLI11 parses, everything after the first "--" becomes the conditions and is cut from
    // the line, "--" included; for "find a.bank b.kt9 -- Name~pad Author~kim" the files are a.bank
    // and b.kt9 and the two conditions are Name~pad and Author~kim.
    c.setTakeRest(s, [a](std::vector<std::string>& args) {
        const auto dashes = std::find(args.begin(), args.end(), "--");
        if (dashes == args.end())
            throw UsageError("give the conditions after '--'");
        a->conditions.assign(dashes + 1, args.end());
        args.erase(dashes, args.end());
        if (a->conditions.empty())
            throw UsageError("no condition given after '--'");
    });
    setRun(s, c, a, runFind);
}

namespace {
const bool registered = registerCommand(60, addFind);
} // namespace

} // namespace tonevault::cli
