// history, history show, history restore: the banks the editor kept when it
// threw them away, listed, shown and written back to a file.
#include "commands.h"
#include "files/bank_file.h"
#include "files/file_error.h"
#include "files/history_store.h"
#include "files/safe_file.h"
#include "settings/state_folder.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <iomanip>
#include <ostream>

namespace tonevault::cli {

using Json = nlohmann::ordered_json;

namespace {

// Each history command opens its own store on the state folder, so it sees the folder as it is
// when that command runs.
HistoryStore openHistory() {
    return HistoryStore(stateFolder());
}

// The entry's time as the user's clock shows it.
std::string localTime(std::chrono::sys_seconds time) {
    // localtime_s and localtime_r are the reentrant forms on each platform and take their two
    // arguments in opposite order; utcTime does the same with gmtime_s and gmtime_r.
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &t);
#else
    localtime_r(&t, &parts);
#endif
    // With a four-digit year the format gives 19 characters plus the terminator, well inside the
    // 32 bytes.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// UTC with a trailing Z, used for the JSON output so the time there does not depend on the
// machine's zone; the table for people uses localTime instead.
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

// The store's find takes the id as the user gave it, either the listed number or the entry's file
// name; an id it does not know becomes a usage error that names the folder it searched.
HistoryEntry entryArg(const HistoryStore& history, const std::string& id) {
    if (auto entry = history.find(id))
        return *entry;
    throw UsageError("no entry '" + id + "' in " + pathText(history.folder()) +
                     ": give a number or a file name as 'tonevault-cli history' lists them");
}

} // namespace

// Numbers the entries from 1 in the order the store returns them; that number is the id the error
// in entryArg tells the user to give.
int history(Command& c) {
    const HistoryStore store = openHistory();
    const std::vector<HistoryEntry> entries = store.entries();
    Json rows = Json::array();
    std::size_t number = 0;
    for (const HistoryEntry& e : entries) {
        ++number;
        // changedSlots is empty when the entry has no source or its source cannot be read, and
        // problem then holds the reason.
        const SourceComparison compared = compareWithSource(e);
        const std::string source = e.source.empty() ? std::string() : pathText(e.source);
        if (c.o.json) {
            // JSON gives null for a missing source or slot count where the table prints "-" or
            // "?", and adds sourceProblem only when there is one.
            Json row{
                {"id", number},
                {"entry", pathText(e.path.filename())},
                {"path", pathText(e.path)},
                {"time", utcTime(e.name.time)},
                {"reason", reasonName(e.name.reason)},
                {"source", e.source.empty() ? Json() : Json(source)},
                {"changedSlots", compared.changedSlots ? Json(*compared.changedSlots) : Json()}};
            if (!compared.problem.empty())
                row["sourceProblem"] = compared.problem;
            rows.push_back(std::move(row));
            continue;
        }
        // The header goes out before the first row, so an empty history prints nothing in text
        // mode.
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
        // Widths match the header: ID left-aligned in 2 columns, REASON left-aligned in 8, SLOTS
        // right-aligned in 5. std::left and std::right stay in effect on the stream, so each row
        // sets both again.
        c.out() << std::left << std::setw(2) << number << "  " << localTime(e.name.time) << "  "
                << std::setw(8) << reasonName(e.name.reason) << "  " << std::right << std::setw(5)
                << slots << "  " << from << '\n';
    }
    if (c.o.json)
        c.out() << rows.dump(4) << '\n';
    return ExitOk;
}

// Runs show on a copy of the options whose only file is the entry's path, so show's own options
// such as --json and --slot apply unchanged.
int historyShow(Command& c) {
    const HistoryEntry entry = entryArg(openHistory(), c.o.historyId);
    Options shown = c.o;
    shown.files = {pathText(entry.path)};
    Command showing(shown, c.io, c.err());
    return show(showing);
}

// The target's kind is checked before the history is opened, so a wrong kind fails before the
// entry is read.
int historyRestore(Command& c) {
    c.expectKind(c.o.file, FileKind::Bank);
    const HistoryEntry entry = entryArg(openHistory(), c.o.historyId);
    Bank bank;
    LoadBankFile(entry.path, bank);
    // Standard output, or --force, goes through the normal bank save, which may replace the file;
    // every other case takes the create-only write below.
    if (c.o.file == "-" || c.o.force) {
        c.io.saveBank(c.o.file, bank);
        return ExitOk;
    }
    // Never replaces, also when the file appears between a look and the
    // write.
    AtomicWrite create;
    create.replace = false;
    // Writes BankFileSize bytes starting at the storage of the first record.
    const std::string_view bytes(reinterpret_cast<const char*>(bank.records().data()),
                                 BankFileSize);
    // A false return is reported as an existing file, and the command ends with ExitError.
    if (!writeFileAtomically(pathOf(c.o.file), bytes, create)) {
        c.fileMessage(shownPath(pathOf(c.o.file)), "File exists (give --force to replace it)");
        return ExitError;
    }
    return ExitOk;
}

} // namespace tonevault::cli
