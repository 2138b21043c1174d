/*
 * Holds the pieces every subcommand is built from. Each command file registers an add function
 * with a place number during static initialization, and registeredCommands hands them back sorted
 * by place, whatever order the files were initialized in. The add helpers declare options on a
 * CLI11 subcommand and record each option's kind in the context. At run time kindArg and
 * expectKind settle a file argument's kind from its name, then --type, then its position, while
 * load, commitBank, eachFile and the difference printers carry the read, change and write or
 * dry-run path the commands share.
 */
#include "commands.h"

#include "files/file_error.h"
#include "files/patch_text_reader.h"
#include "model/display_tables.h"
#include "record_view.h"
#include "text_escapes.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>

namespace tonevault::cli {

namespace {

// Shown under the help of every subcommand made by addSubcommand.
constexpr char SubcommandFooter[] =
    R"(SLOT is a slot 1..40 or a patch number U01..U94. "-" reads standard input or
writes standard output; --type names the kind where the name cannot.)";

struct Registered {
    int place;
    AddCommand add;
};

std::vector<Registered>& registry() {
    // A function-local static, so it is built on the first registerCommand call from another
    // file's static initializer, whichever file runs first.
    static std::vector<Registered> commands;
    return commands;
}

// "U01-U04, U11-U14, ...": the patch numbers run in groups, one for each
// first digit.
std::string patchNumberGroups() {
    std::string groups;
    int first = 1;
    // Walks the slots and closes a group whenever the first digit of the patch number changes; the
    // extra step s = SlotCount + 1 closes the last group. Example: slot 5 is U11, whose '1'
    // differs from slot 1's '0', so the first group is U01-U04.
    for (int s = 2; s <= SlotCount + 1; ++s) {
        if (s <= SlotCount && slotName(s)[1] == slotName(first)[1])
            continue;
        groups += (groups.empty() ? "" : ", ") + slotName(first) + "-" + slotName(s - 1);
        first = s;
    }
    return groups;
}

} // namespace

void Context::fileMessage(const std::string& file, const std::string& reason) {
    err_ << "tonevault-cli: " << file << ": " << reason << '\n';
}

std::string Context::kindOf(const CLI::Option* option) const {
    const auto it = kinds_.find(option);
    // An empty string for an option that was given no kind.
    return it == kinds_.end() ? std::string() : it->second;
}

const Context::TakeRest* Context::takeRest(const CLI::App* command) const {
    const auto it = takeRest_.find(command);
    return it == takeRest_.end() ? nullptr : &it->second;
}

// Returns true only so that a command file can call it in a namespace-scope bool initializer.
bool registerCommand(int place, AddCommand add) {
    registry().push_back({place, add});
    return true;
}

std::vector<AddCommand> registeredCommands() {
    std::vector<Registered> sorted = registry();
    // stable_sort keeps commands with the same place in the order they registered.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Registered& a, const Registered& b) { return a.place < b.place; });
    std::vector<AddCommand> adds;
    adds.reserve(sorted.size());
    for (const Registered& r : sorted)
        adds.push_back(r.add);
    return adds;
}

CLI::App* addSubcommand(CLI::App& app, const char* name, const char* help) {
    CLI::App* command = app.add_subcommand(name, help);
    command->footer(SubcommandFooter);
    return command;
}

void setCallback(CLI::App* command, std::function<void()> callback) {
    command->callback(std::move(callback));
}

CLI::Option* positional(CLI::App* command, Context& c, const char* name, std::string& into,
                        const char* help, const char* kind) {
    // type_name("") drops CLI11's type text from help; the kind is kept in the context instead,
    // where kindOf finds it.
    CLI::Option* option = command->add_option(name, into, help)->required()->type_name("");
    c.setKind(option, kind);
    return option;
}

CLI::Option* positionals(CLI::App* command, Context& c, const char* name,
                         std::vector<std::string>& into, const char* help, const char* kind) {
    CLI::Option* option = command->add_option(name, into, help)->required()->type_name("");
    c.setKind(option, std::string(kind) + "...");
    return option;
}

void addSlot(CLI::App* command, Context& c, std::optional<std::string>& into, const char* help) {
    c.setKind(command->add_option("--slot", into, help)->type_name("SLOT"), "slot");
}

void addType(CLI::App* command, Context& c, std::optional<std::string>& into) {
    CLI::Option* option =
        command
            ->add_option("--type", into,
                         "the kind of \"-\" and of files whose name does not tell it")
            ->type_name("kt9|ktb")
            ->check(CLI::IsMember({"kt9", "kt8", "ktb"}).description(""));
    c.setKind(option, "type");
}

void addJson(CLI::App* command, bool& into) {
    command->add_flag("--json", into, "write JSON");
}

void addDryRun(CLI::App* command, bool& into) {
    command->add_flag("--dry-run", into, "print what would change, as diff does; write nothing");
}

FileKind kindArg(const std::string& arg, const std::optional<std::string>& type) {
    // A name that tells its kind wins even over --type: "a.ktb" with --type kt9 is a bank.
    if (arg != "-")
        if (const FileKind kind = fileKindOf(arg); kind != FileKind::Unknown)
            return kind;
    if (type)
        return *type == "ktb" ? FileKind::Bank : FileKind::PatchText;
    if (arg == "-")
        throw FileUsageError(arg, "give --type kt9 or --type ktb to name its kind");
    throw FileUsageError(arg, "neither a patch text file (.kt9, .kt8) nor a bank file (.ktb) by "
                              "its name; name its kind with --type");
}

void expectKind(const std::string& arg, FileKind wanted, const std::optional<std::string>& type) {
    // Unlike kindArg, a "-" without --type is taken as the wanted kind, not refused. Example:
    // "x.kt9" where a bank is wanted is named PatchText, so it fails with "not a bank file (.ktb)"
    // and no --type hint.
    const FileKind named = arg == "-" ? FileKind::Unknown : fileKindOf(arg);
    const std::optional<FileKind> typed =
        type ? std::optional<FileKind>(*type == "ktb" ? FileKind::Bank : FileKind::PatchText)
             : std::nullopt;
    // "-" is what its place says unless --type says otherwise; a name that
    // tells nothing is what --type says.
    const FileKind kind = named != FileKind::Unknown ? named
                          : typed                    ? *typed
                          : arg == "-"               ? wanted
                                                     : FileKind::Unknown;
    if (kind == wanted)
        return;
    std::string reason =
        wanted == FileKind::Bank ? "not a bank file (.ktb)" : "not a patch text file (.kt9, .kt8)";
    // The --type hint is added only when the name told nothing.
    if (named == FileKind::Unknown)
        reason += typed ? "; --type says " + *type : "; name its kind with --type";
    throw FileUsageError(arg, reason);
}

int slotArg(const std::string& arg) {
    if (auto slot = parseSlot(arg))
        return *slot;
    throw UsageError("bad slot '" + arg + "': give a slot 1..40 or a patch number " +
                     patchNumberGroups());
}

std::optional<int> slotOption(const std::optional<std::string>& slot) {
    return slot ? std::optional<int>(slotArg(*slot)) : std::nullopt;
}

std::string displayName(const std::string& arg) {
#ifndef _WIN32
    // A path's text is the argument's bytes as given: no path to build.
    if (arg != "-")
        return arg;
#endif
    // On Windows the argument goes through a path to be shown as the file system spells it; "-"
    // becomes "standard input".
    return shownPath(pathOf(arg));
}

bool printRecordDifferences(std::ostream& out, const PatchRecord& a, const PatchRecord& b,
                            const std::string& prefix) {
    bool any = false;
    for (const std::string& line : recordDifferences(a, b)) {
        out << prefix << line << '\n';
        any = true;
    }
    return any;
}

bool printBankDifferences(std::ostream& out, const Bank& a, const Bank& b, int first, int last) {
    bool any = false;
    for (int s = first; s <= last; ++s)
        any = printRecordDifferences(out, a[s], b[s], slotName(s) + ' ') || any;
    return any;
}

Loaded load(Context& c, const std::string& arg, FileKind kind) {
    // Only the part for the kind is filled: bank for a bank, single and report for patch text.
    Loaded l;
    if (kind == FileKind::Bank)
        l.bank = c.io.loadBank(arg);
    else
        l.report = c.io.readPatch(arg, l.single);
    return l;
}

std::unique_ptr<Bank> loadBankArg(Context& c, const std::string& arg) {
    expectKind(arg, FileKind::Bank);
    return c.io.loadBank(arg);
}

int commitBank(Context& c, const std::string& bank, bool dryRun, const Bank& before,
               const Bank& after) {
    // Returns ExitOk whether or not a dry run found differences.
    if (dryRun)
        printBankDifferences(c.out(), before, after);
    else
        c.io.saveBank(bank, after);
    return ExitOk;
}

WriteLock lockRewritten(const std::string& file, bool dryRun) {
    // An empty lock when nothing will be written to a file.
    if (dryRun || file == "-")
        return {};
    return lockForWriting(pathOf(file));
}

std::ostream& notes(Context& c, const std::string& output, bool dryRun) {
    // When the result itself goes to standard output, notes go to standard error so they do not
    // mix into its bytes; a dry run writes no result, so they stay on standard output.
    return output == "-" && !dryRun ? c.err() : c.out();
}

bool eachFile(Context& c, const std::function<void()>& step) {
    // Only FileError is caught, so the loop moves on to the next file; usage errors and anything
    // else still end the command.
    try {
        step();
        return true;
    } catch (const FileError& e) {
        c.fileMessage(shownPath(e.path()), e.reason());
        return false;
    }
}

Json fileJson(const std::string& name) {
    Json object = Json::object();
    object["file"] = wellFormedUtf8(name);
    // When wellFormedUtf8 changed the name, the exact bytes are kept as numbers in file_bytes.
    if (object["file"].get_ref<const std::string&>() != name) {
        Json bytes = Json::array();
        for (const char ch : name)
            bytes.push_back(static_cast<unsigned char>(ch));
        object["file_bytes"] = std::move(bytes);
    }
    return object;
}

void FileHeaders::print(std::ostream& out, const std::string& name) {
    // Headers only when more than one file is shown; a blank line comes before every header after
    // the first.
    if (count_ < 2)
        return;
    out << (printed_ ? "\n" : "") << "==> " << name << " <==\n";
    printed_ = true;
}

std::filesystem::path slotFile(const std::filesystem::path& dir, int slot) {
    // Named after the patch number: slot 5 becomes "11.kt9" in dir.
    return dir / (std::string(patchNumberName(slot)) + ".kt9");
}

namespace {

// What a patch text file that is about to be written holds now, for
// --dry-run; nothing when there is no such file yet.
std::optional<PatchRecord> currentPatch(const std::filesystem::path& path) {
    // lookUp answers false only for a missing file; one that cannot be looked at throws instead of
    // passing for new.
    if (!lookUp(path))
        return std::nullopt;
    PatchRecord rec{};
    // Repaired in memory only, so a dry run leaves the existing file as it is.
    readPatchTextFile(path, rec, RepairMode::InMemory);
    return rec;
}

} // namespace

void printPatchChange(Context& c, const std::filesystem::path& path, const PatchRecord& rec,
                      const std::string& prefix) {
    if (const auto old = currentPatch(path))
        printRecordDifferences(c.out(), *old, rec, prefix);
    else
        c.out() << prefix << "new file: " << shownPath(path) << '\n';
}

} // namespace tonevault::cli
