// tonevault-cli history, history show, history restore: the banks the
// editor kept when it threw them away, listed, shown and written back to a
// file.
#include "cli/commands.h"
#include "files/bank_file.h"
#include "files/file_error.h"
#include "files/history_store.h"
#include "files/safe_file.h"
#include "settings/state_folder.h"
#include "show.h"

#include <CLI/CLI.hpp>

#include <ctime>
#include <iomanip>
#include <ostream>

namespace tonevault::cli {

namespace {

// The store is rooted at the state folder, where the editor keeps its discarded banks.
HistoryStore openHistory() {
    return HistoryStore(stateFolder());
}

// The entry's time as the user's clock shows it.
std::string localTime(std::chrono::sys_seconds time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    // Zeroed so that the struct holds defined values before the conversion fills it.
    std::tm parts{};
#ifdef _WIN32
    // The reentrant forms are used because std::localtime shares one static buffer; Windows'
    // localtime_s takes its arguments in the reverse order of POSIX localtime_r.
    localtime_s(&parts, &t);
#else
    localtime_r(&t, &parts);
#endif
    // "YYYY-MM-DD HH:MM:SS" is 19 characters plus the terminator, well inside 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// The UTC form with a trailing Z is what the JSON listing uses; the text table shows local time
// instead.
std::string utcTime(std::chrono::sys_seconds time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &t);
#else
    gmtime_r(&t, &parts);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// The id may be the listing's number or the entry's file name; anything the store cannot find
// becomes a usage error that names the folder searched.
HistoryEntry entryArg(const HistoryStore& history, const std::string& id) {
    if (auto entry = history.find(id))
        return *entry;
    throw UsageError("no entry '" + id + "' in " + pathText(history.folder()) +
                     ": give a number or a file name as 'tonevault-cli history' lists them");
}

} // namespace

struct HistoryArgs {
    bool json = false;
};

struct HistoryShowArgs {
    std::string id;
    std::optional<std::string> slot;
    bool json = false;
};

struct HistoryRestoreArgs {
    std::string id;
    std::string file;
    bool force = false;
};

int runHistory(const HistoryArgs& a, Context& c) {
    const HistoryStore store = openHistory();
    const std::vector<HistoryEntry> entries = store.entries();
    Json rows = Json::array();
    // Ids count from 1 in the order entries() returns them, the same numbers the text table
    // prints.
    std::size_t number = 0;
    for (const HistoryEntry& e : entries) {
        ++number;
        // The source file is read for every entry to count the changed slots, so the count
        // reflects that file as it is now.
        const SourceComparison compared = compareWithSource(e);
        const std::string source = e.source.empty() ? std::string() : pathText(e.source);
        if (a.json) {
            Json row{
                {"id", number},
                {"entry", pathText(e.path.filename())},
                {"path", pathText(e.path)},
                {"time", utcTime(e.name.time)},
                {"reason", reasonName(e.name.reason)},
                {"source", e.source.empty() ? Json() : Json(source)},
                {"changedSlots", compared.changedSlots ? Json(*compared.changedSlots) : Json()}};
            // sourceProblem appears only when the source could not be compared; otherwise the key
            // is absent.
            if (!compared.problem.empty())
                row["sourceProblem"] = compared.problem;
            rows.push_back(std::move(row));
            continue;
        }
        // The header is written before the first row only, so an empty history prints nothing in
        // text mode.
        if (number == 1)
            c.out() << "ID  TIME                 REASON    SLOTS  FROM\n";
        // SLOTS: how many differ from the file it came from as that file is
        // now; "-" without a file, "?" when the file cannot be read.
        const std::string slots = compared.changedSlots ? std::to_string(*compared.changedSlots)
                                  : e.source.empty()    ? "-"
                                                        : "?";
        std::string from = e.source.empty() ? "(no file)" : source;
        if (!compared.problem.empty())
            from += " (" + compared.problem + ")";
        // The widths match the header: ID left in 2, the 19-character time, REASON left in 8 and
        // SLOTS right in 5, each column followed by two spaces.
        c.out() << std::left << std::setw(2) << number << "  " << localTime(e.name.time) << "  "
                << std::setw(8) << reasonName(e.name.reason) << "  " << std::right << std::setw(5)
                << slots << "  " << from << '\n';
    }
    if (a.json)
        c.out() << rows.dump(4) << '\n';
    return ExitOk;
}

// Reuses show on the entry's file path; only files, slot and json are set, so the remaining
// options keep ShowArgs' defaults.
int runHistoryShow(const HistoryShowArgs& a, Context& c) {
    const HistoryEntry entry = entryArg(openHistory(), a.id);
    ShowArgs shown;
    shown.files = {pathText(entry.path)};
    shown.slot = a.slot;
    shown.json = a.json;
    return runShow(shown, c);
}

int runHistoryRestore(const HistoryRestoreArgs& a, Context& c) {
    // FILE is checked to be a bank before the history is opened, so a wrong target fails without
    // touching the store.
    expectKind(a.file, FileKind::Bank);
    const HistoryEntry entry = entryArg(openHistory(), a.id);
    Bank bank;
    ReadBankFileInPlace(entry.path, bank);
    // Standard output, or --force, goes through the normal bank save, which may replace an
    // existing file.
    if (a.file == "-" || a.force) {
        c.io.saveBank(a.file, bank);
        return ExitOk;
    }
    // Never replaces, also when the file appears between a look and the
    // write.
    AtomicWrite create;
    // With replace off, the atomic write does not overwrite an existing target; a false return is
    // reported as an existing file.
    create.replace = false;
    // The records array is written as is: BankFileSize bytes taken straight from the bank's memory
    // form.
    const std::string_view bytes(reinterpret_cast<const char*>(bank.records().data()),
                                 BankFileSize);
    if (!writeFileAtomically(pathOf(a.file), bytes, create)) {
        c.fileMessage(shownPath(pathOf(a.file)), "File exists (give --force to replace it)");
        return ExitError;
    }
    return ExitOk;
}

namespace {

constexpr char HistoryFooter[] =
    R"(The editor keeps a bank it throws away with changes that are in no file (at
close, Open or Clear Bank, after a crash, before a restore) in
$XDG_STATE_HOME/tonevault/history (~/.local/state/tonevault/history). ID is
the number 'tonevault-cli history' prints (1 is the newest) or the entry's
file name. SLOTS counts the slots that differ from the file the bank came
from, as that file is now.)";

} // namespace

void addHistory(CLI::App& app, Context& c) {
    auto a = std::make_shared<HistoryArgs>();
    CLI::App* s = addSubcommand(
        app, "history", "list the banks the editor kept when it threw them away, newest first");
    s->footer(HistoryFooter);
    // At most one of show and restore may follow; with none, the list itself runs.
    s->require_subcommand(0, 1);
    addJson(s, a->json);
    // Only when neither of its own commands ran.
    setRun(s, c, a, [s](const HistoryArgs& args, Context& context) {
        return s->get_subcommands().empty() ? runHistory(args, context) : context.status;
    });

    auto show = std::make_shared<HistoryShowArgs>();
    CLI::App* h = s->add_subcommand("show", "print an entry as show does");
    h->footer(HistoryFooter);
    addJson(h, show->json);
    addSlot(h, c, show->slot, "only this slot");
    positional(h, c, "ID", show->id, "the entry's number or file name", "entry");
    setRun(h, c, show, runHistoryShow);

    auto restore = std::make_shared<HistoryRestoreArgs>();
    h = s->add_subcommand("restore", "write an entry to a bank file");
    h->footer(HistoryFooter);
    // Without --force an existing FILE is left as it is and the command fails.
    h->add_flag("--force", restore->force, "replace FILE when it exists");
    positional(h, c, "ID", restore->id, "the entry's number or file name", "entry");
    positional(h, c, "FILE", restore->file, "the bank file to write (\"-\": standard output)",
               "bank");
    setRun(h, c, restore, runHistoryRestore);
}

namespace {
const bool registered = registerCommand(170, addHistory);
} // namespace

} // namespace tonevault::cli
