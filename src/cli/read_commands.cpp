// The commands that only read: show, check, list, get, find, diff.
#include "commands.h"
#include "conditions.h"
#include "fields.h"
#include "files/file_error.h"
#include "model/windows1252.h"
#include "record_view.h"
#include "text_escapes.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace tonevault::cli {

using Json = nlohmann::ordered_json;

// Each message is one line on the error stream: "tonevault-cli: file: reason".
void Command::fileMessage(const std::string& file, const std::string& reason) {
    err_ << "tonevault-cli: " << file << ": " << reason << '\n';
}

// The kind the file's name gives wins over --type; --type decides only for "-" or a name that
// tells nothing, and "ktb" means a bank while any other value means patch text. For example,
// "a.kt9" with --type ktb is still read as patch text.
FileKind Command::kindArg(const std::string& arg) const {
    if (arg != "-")
        if (const FileKind kind = fileKindOf(pathOf(arg)); kind != FileKind::Unknown)
            return kind;
    if (o.type)
        return *o.type == "ktb" ? FileKind::Bank : FileKind::PatchText;
    if (arg == "-")
        throw FileUsageError(arg, "give --type kt9 or --type ktb to name its kind");
    throw FileUsageError(arg, "neither a patch text file (.kt9, .kt8) nor a bank file (.ktb) by "
                              "its name; name its kind with --type");
}

// Checks that an argument is of the kind the command needs. "-" without --type counts as that
// kind, so piping into check or list needs no --type.
void Command::expectKind(const std::string& arg, FileKind wanted) const {
    const FileKind named = arg == "-" ? FileKind::Unknown : fileKindOf(pathOf(arg));
    const std::optional<FileKind> typed =
        o.type ? std::optional<FileKind>(*o.type == "ktb" ? FileKind::Bank : FileKind::PatchText)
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
    // The hint about --type is added only when the name told nothing; a name that plainly has the
    // other kind gets the bare reason.
    if (named == FileKind::Unknown)
        reason += typed ? "; --type says " + *o.type : "; name its kind with --type";
    throw FileUsageError(arg, reason);
}

namespace {

// "U01-U04, U11-U14, ...": the patch numbers run in groups, one for each
// first digit.
std::string patchNumberGroups() {
    // Runs one step past the last slot so that the final group is closed. A group ends where the
    // second character of the slot name, the first digit, changes. Following the header's example,
    // U11 after U04 closes "U01-U04".
    std::string groups;
    int first = 1;
    for (int s = 2; s <= SlotCount + 1; ++s) {
        if (s <= SlotCount && slotName(s)[1] == slotName(first)[1])
            continue;
        groups += (groups.empty() ? "" : ", ") + slotName(first) + "-" + slotName(s - 1);
        first = s;
    }
    return groups;
}

} // namespace

// Accepts whatever parseSlot accepts. The error builds its list of patch numbers from slotName, so
// the message follows the slot table.
int slotArg(const std::string& arg) {
    if (auto slot = parseSlot(arg))
        return *slot;
    throw UsageError("bad slot '" + arg + "': give a slot 1..40 or a patch number " +
                     patchNumberGroups());
}

// Returns whether any line was printed, so callers can turn a difference into an exit status; each
// line starts with the prefix, such as a slot name and a space.
bool printRecordDifferences(std::ostream& out, const PatchRecord& a, const PatchRecord& b,
                            const std::string& prefix) {
    bool any = false;
    for (const std::string& line : recordDifferences(a, b)) {
        out << prefix << line << '\n';
        any = true;
    }
    return any;
}

// `|| any` comes after the call so that every slot from first to last is printed, also after the
// first difference is found.
bool printBankDifferences(std::ostream& out, const Bank& a, const Bank& b, int first, int last) {
    bool any = false;
    for (int s = first; s <= last; ++s)
        any = printRecordDifferences(out, a[s], b[s], slotName(s) + ' ') || any;
    return any;
}

namespace {

// One file read by a command that goes on over many: a file that cannot be
// read is reported, the command carries on with the next one and ends with
// exit status 2.
template <typename Step> bool eachFile(Command& c, Step step) {
    // Only FileError is caught, so a usage error or any other exception still ends the whole
    // command.
    try {
        step();
        return true;
    } catch (const FileError& e) {
        c.fileMessage(shownPath(e.path()), e.reason());
        return false;
    }
}

std::string displayName(const std::string& arg) {
    return shownPath(pathOf(arg));
}

// A JSON object that starts with a file's name: in UTF-8, and where the
// name's bytes are not well-formed UTF-8 (each such byte is U+FFFD there),
// also as "file_bytes", the name's exact bytes as numbers.
Json fileJson(const std::string& name) {
    // wellFormedUtf8 changes only bytes that are not well-formed, so an unchanged result means
    // file_bytes is not needed.
    Json object = Json::object();
    object["file"] = wellFormedUtf8(name);
    if (object["file"].get_ref<const std::string&>() != name) {
        Json bytes = Json::array();
        for (const char ch : name)
            bytes.push_back(static_cast<unsigned char>(ch));
        object["file_bytes"] = std::move(bytes);
    }
    return object;
}

// One patch, or one bank, as the command reads it.
struct Loaded {
    // A bank file fills bank; a patch text fills single and report. at() returns single for any
    // slot when there is no bank, which lets diff compare a bank slot with a patch text.
    std::unique_ptr<Bank> bank;
    PatchRecord single{};
    LoadReport report;
    const PatchRecord& at(int s) const { return bank ? (*bank)[s] : single; }
};

Loaded load(Command& c, const std::string& arg, FileKind kind) {
    Loaded l;
    if (kind == FileKind::Bank)
        l.bank = c.io.loadBank(arg);
    else
        l.report = c.io.readPatch(arg, l.single);
    return l;
}

// Reads --slot through slotArg, so a bad slot is a usage error before any file is read.
std::optional<int> slotOption(const Command& c) {
    return c.o.slot ? std::optional<int>(slotArg(*c.o.slot)) : std::nullopt;
}

// A header over each file's part when a command was given several, as
// head and tail do; a blank line between the parts.
class FileHeaders {
  public:
    explicit FileHeaders(std::size_t count) : count_(count) {}
    // Prints nothing for a single file; from the second header on, a blank line goes first.
    void print(std::ostream& out, const std::string& name) {
        if (count_ < 2)
            return;
        out << (printed_ ? "\n" : "") << "==> " << name << " <==\n";
        printed_ = true;
    }

  private:
    std::size_t count_;
    bool printed_ = false;
};

// The larger of the two exit statuses wins.
int worst(int a, int b) {
    return std::max(a, b);
}

} // namespace

// The kinds of all files are checked first, so a usage error such as --slot on a patch text stops
// the command before anything is printed.
int show(Command& c) {
    const std::optional<int> slot = slotOption(c);
    std::vector<FileKind> kinds;
    for (const std::string& file : c.o.files) {
        kinds.push_back(c.kindArg(file));
        if (kinds.back() == FileKind::PatchText && slot)
            throw FileUsageError(file, "a patch text file; --slot needs a bank file");
    }
    int status = ExitOk;
    Json all = Json::array();
    FileHeaders headers(c.o.files.size());
    // The loop also stops once a write to standard output has failed, for example when the reader
    // has closed a pipe.
    for (std::size_t i = 0; i < c.o.files.size() && c.out(); ++i) {
        const std::string& file = c.o.files[i];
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
            // With one file the JSON is printed at once. With several, the JSON goes into one
            // array printed at the end, each entry carrying its file name and keyed "bank" only
            // when a whole bank was shown.
            if (c.o.json) {
                if (c.o.files.size() == 1)
                    c.out() << json.dump(4) << '\n';
                else {
                    Json entry = fileJson(displayName(file));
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
            // Without --slot the command prints every slot from 1 to SlotCount, with blank lines
            // between them and each block indented by 2.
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
        // A file that cannot be read sets the status to ExitError, but the remaining files are
        // still shown.
        if (!ok)
            status = ExitError;
    }
    if (c.o.json && c.o.files.size() > 1)
        c.out() << all.dump(4) << '\n';
    return status;
}

// Every argument must be a patch text, and all are checked before the first one is read.
int check(Command& c) {
    for (const std::string& file : c.o.files)
        c.expectKind(file, FileKind::PatchText);
    int status = ExitOk;
    Json results = Json::array();
    for (const std::string& file : c.o.files) {
        if (!c.out())
            break;
        const bool ok = eachFile(c, [&] {
            PatchRecord rec{};
            // The record itself is not used afterwards; only the report counts. Only failures
            // raise the status; repairs and a cut are reported but leave it unchanged.
            const LoadReport report = c.io.readPatch(file, rec);
            // Repaired line ends are not a problem: every reader fixes them,
            // and a checkout with LF line ends must not fail the check.
            if (report.failures > 0)
                status = worst(status, ExitProblems);
            const std::string name = displayName(file);
            if (c.o.json) {
                Json failed = Json::array();
                for (const ReadFailure& f : report.failed)
                    failed.push_back(
                        {{"field", fieldInfo(f.field).name}, {"cell", utf8FromCp1252(f.cell)}});
                Json result = fileJson(name);
                result["failures"] = report.failures;
                result["repairs"] = report.repairs;
                result["cut"] = report.cut;
                result["failed"] = std::move(failed);
                results.push_back(std::move(result));
                return;
            }
            // A file with an empty report prints just "OK". Any other file gets the summary line
            // with counts, then one line for each failed cell.
            if (report.empty()) {
                c.out() << name << ": OK\n";
                return;
            }
            printReport(c.out(), name, report);
        });
        if (!ok)
            status = ExitError;
    }
    if (c.o.json)
        c.out() << results.dump(4) << '\n';
    return status;
}

int list(Command& c) {
    for (const std::string& file : c.o.files)
        c.expectKind(file, FileKind::Bank);
    int status = ExitOk;
    Json rows = Json::array();
    FileHeaders headers(c.o.files.size());
    // One bank for every file: a fresh 74 KB for each (zero-filled, and given
    // back to the system after each file) would cost more than reading it.
    const auto bank = std::make_unique<Bank>();
    for (std::size_t i = 0; i < c.o.files.size() && c.out(); ++i) {
        const std::string& file = c.o.files[i];
        const bool ok = eachFile(c, [&] {
            // loadScratchBank fills the shared bank again for each file.
            c.io.loadScratchBank(file, *bank);
            // Each byte of the code page is one character on the screen.
            std::size_t nameWidth = 0;
            for (const PatchRecord& rec : bank->records())
                nameWidth = std::max(nameWidth, shownWidth(escapedText(rec.Name.text())));
            if (!c.o.json)
                headers.print(c.out(), displayName(file));
            std::string line;
            for (int s = 1; s <= SlotCount; ++s) {
                const PatchRecord& rec = (*bank)[s];
                if (c.o.json) {
                    Json row = fileJson(displayName(file));
                    row["slot"] = s;
                    row["patch"] = slotName(s);
                    row["name"] = utf8FromCp1252(rec.Name.text());
                    row["author"] = utf8FromCp1252(rec.Author.text());
                    rows.push_back(std::move(row));
                    continue;
                }
                // For people: control characters as escapes.
                const std::string name = escapedText(rec.Name.text());
                const std::string author = escapedText(rec.Author.text());
                // The slot number is right-aligned in 2 columns: 7 becomes " 7", 12 stays "12".
                line.assign(s < 10 ? 1 : 0, ' ');
                line += std::to_string(s);
                line += "  ";
                line += slotName(s);
                // A slot with neither name nor author ends after its patch number, and a slot with
                // no author ends after its name, so no line carries trailing blanks.
                if (!name.empty() || !author.empty()) {
                    line += "  ";
                    line += name;
                }
                if (!author.empty()) {
                    // nameWidth is at least this name's width, so the count never underflows. For
                    // example, nameWidth 10 and a name of width 4 give 8 spaces.
                    line.append(nameWidth - shownWidth(name) + 2, ' ');
                    line += author;
                }
                line += '\n';
                c.out() << line;
            }
        });
        if (!ok)
            status = ExitError;
    }
    if (c.o.json)
        c.out() << rows.dump(4) << '\n';
    return status;
}

// The file's kind, the slot and all field names are checked before the file is loaded, so a bad
// argument fails without reading anything.
int get(Command& c) {
    const FileKind kind = c.kindArg(c.o.file);
    const std::optional<int> slot = slotOption(c);
    if (kind == FileKind::PatchText && slot)
        throw FileUsageError(c.o.file, "a patch text file; --slot needs a bank file");
    std::vector<FieldRef> fields;
    for (const std::string& word : c.o.words)
        fields.push_back(fieldArg(word));
    // A bank without --slot prints one line per slot with the texts separated by tabs. The whole
    // of Notes would break that layout with its line feeds, so it is refused there.
    const bool rows = kind == FileKind::Bank && !slot;
    if (rows)
        for (const FieldRef& f : fields)
            if (f.kind == FieldRef::Kind::Notes)
                throw UsageError("Notes has several lines: name one (Notes[0]..Notes[19]) or "
                                 "give --slot");

    const Loaded l = load(c, c.o.file, kind);
    if (!rows) {
        // For a patch text the slot is absent and at() returns the single record whatever number
        // it is given; for a bank in this branch the slot is always set.
        const PatchRecord& rec = l.at(slot.value_or(1));
        for (const FieldRef& f : fields)
            c.out() << displayText(f, rec) << '\n';
        return ExitOk;
    }
    // A bank without --slot: one line per slot, the texts separated by tabs.
    for (int s = 1; s <= SlotCount; ++s) {
        c.out() << slotName(s);
        for (const FieldRef& f : fields)
            c.out() << '\t' << displayText(f, (*l.bank)[s]);
        c.out() << '\n';
    }
    return ExitOk;
}

// Conditions and kinds are all checked before any file is read. Like grep, the command ends with
// ExitError if any file failed, otherwise ExitOk when anything matched and ExitProblems when
// nothing did.
int find(Command& c) {
    std::vector<Condition> conditions;
    for (const std::string& text : c.o.conditions)
        conditions.push_back(parseCondition(text));
    std::vector<FileKind> kinds;
    for (const std::string& file : c.o.files)
        kinds.push_back(c.kindArg(file));

    auto meetsAll = [&](const PatchRecord& rec) {
        return std::all_of(conditions.begin(), conditions.end(),
                           [&](const Condition& cond) { return matches(cond, rec); });
    };
    bool found = false;
    bool failed = false;
    Json hits = Json::array();
    // One bank for every bank file, as list does.
    const auto bank = std::make_unique<Bank>();
    for (std::size_t i = 0; i < c.o.files.size() && c.out(); ++i) {
        const std::string& file = c.o.files[i];
        const std::string name = displayName(file);
        // `|| failed` comes after the call so that an earlier failure is kept while every file is
        // still searched.
        failed = !eachFile(c, [&] {
            PatchRecord single{};
            const Bank* loaded = nullptr;
            if (kinds[i] == FileKind::Bank) {
                c.io.loadScratchBank(file, *bank);
                loaded = bank.get();
            } else {
                // The load report is ignored here, so a patch with failed cells is still searched.
                c.io.readPatch(file, single);
            }
            // Prints the file name, followed by the patch number for a bank slot; the JSON form
            // adds the slot, the patch number and the patch name.
            auto hit = [&](const PatchRecord& rec, std::optional<int> s) {
                found = true;
                if (!c.o.json) {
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
    if (c.o.json)
        c.out() << hits.dump(4) << '\n';
    if (failed)
        return ExitError;
    return found ? ExitOk : ExitProblems;
}

// Two patch texts are compared directly, and --slot with them is refused. A bank against a patch
// text needs --slot, and at() then supplies the patch text's record for that slot. Like diff, the
// command ends with ExitProblems when anything differs.
int diff(Command& c) {
    const FileKind kindA = c.kindArg(c.o.left);
    const FileKind kindB = c.kindArg(c.o.right);
    const std::optional<int> slot = slotOption(c);
    if (kindA == FileKind::PatchText && kindB == FileKind::PatchText && slot)
        throw UsageError("--slot needs a bank file");
    if (kindA != kindB && !slot)
        throw UsageError("comparing a bank with a patch text file needs --slot");

    const Loaded left = load(c, c.o.left, kindA);
    const Loaded right = load(c, c.o.right, kindB);
    bool different = false;
    if (kindA == FileKind::PatchText && kindB == FileKind::PatchText) {
        different = printRecordDifferences(c.out(), left.single, right.single);
    } else {
        const int first = slot ? *slot : 1;
        const int last = slot ? *slot : SlotCount;
        // `|| different` comes after the call so that every slot in the range is printed.
        for (int s = first; s <= last; ++s)
            different =
                printRecordDifferences(c.out(), left.at(s), right.at(s), slotName(s) + ' ') ||
                different;
    }
    return different ? ExitProblems : ExitOk;
}

} // namespace tonevault::cli
