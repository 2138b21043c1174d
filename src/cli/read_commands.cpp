// The commands that only read: show, check, list, get, find, diff.
#include "commands.h"
#include "conditions.h"
#include "fields.h"
#include "files/file_error.h"
#include "model/windows1252.h"
#include "record_view.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace tonevault::cli {

using Json = nlohmann::ordered_json;

void Command::fileMessage(const std::string& file, const std::string& reason) {
    err_ << "tonevault-cli: " << file << ": " << reason << '\n';
}

FileKind Command::kindArg(const std::string& arg) const {
    if (arg != "-")
        if (const FileKind kind = fileKindOf(pathOf(arg)); kind != FileKind::Unknown)
            return kind;
    if (o.type)
        return *o.type == "ktb" ? FileKind::Bank : FileKind::PatchText;
    if (arg == "-")
        throw UsageError("give --type kt9 or --type ktb to read standard input");
    throw UsageError("'" + arg +
                     "' is neither a patch text file (.kt9, .kt8) nor a bank file (.ktb); "
                     "name its kind with --type");
}

void Command::expectKind(const std::string& arg, FileKind wanted) const {
    if (arg == "-")
        return;
    const FileKind kind = fileKindOf(pathOf(arg));
    if (kind == wanted || (kind == FileKind::Unknown && o.type && kindArg(arg) == wanted))
        return;
    throw UsageError(
        "'" + arg + "' is not a " +
        (wanted == FileKind::Bank ? "bank file (.ktb)" : "patch text file (.kt9, .kt8)"));
}

int slotArg(const std::string& arg) {
    if (auto slot = parseSlot(arg))
        return *slot;
    throw UsageError("bad slot '" + arg + "': give 1..40 or a patch number U01..U94");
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

namespace {

// One file read by a command that goes on over many: a file that cannot be
// read is reported, the command carries on with the next one and ends with
// exit status 2.
template <typename Step> bool eachFile(Command& c, Step step) {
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

// One patch, or one bank, as the command reads it.
struct Loaded {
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

std::optional<int> slotOption(const Command& c) {
    return c.o.slot ? std::optional<int>(slotArg(*c.o.slot)) : std::nullopt;
}

// A header over each file's part when a command was given several, as
// head and tail do; a blank line between the parts.
class FileHeaders {
  public:
    explicit FileHeaders(std::size_t count) : count_(count) {}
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

int worst(int a, int b) {
    return std::max(a, b);
}

} // namespace

int show(Command& c) {
    const std::optional<int> slot = slotOption(c);
    std::vector<FileKind> kinds;
    for (const std::string& file : c.o.files) {
        kinds.push_back(c.kindArg(file));
        if (kinds.back() == FileKind::PatchText && slot)
            throw UsageError("--slot needs a bank file, '" + file + "' is a patch text file");
    }
    int status = ExitOk;
    Json all = Json::array();
    FileHeaders headers(c.o.files.size());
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
            if (c.o.json) {
                if (c.o.files.size() == 1)
                    c.out() << json.dump(4) << '\n';
                else
                    all.push_back(Json{{"file", displayName(file)},
                                       {l.bank && !slot ? "bank" : "patch", std::move(json)}});
                return;
            }
            headers.print(c.out(), displayName(file));
            if (!l.bank) {
                c.out() << recordText(l.single);
                return;
            }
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
    if (c.o.json && c.o.files.size() > 1)
        c.out() << all.dump(4) << '\n';
    return status;
}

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
                results.push_back({{"file", name},
                                   {"failures", report.failures},
                                   {"repairs", report.repairs},
                                   {"cut", report.cut},
                                   {"failed", std::move(failed)}});
                return;
            }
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
            c.io.loadScratchBank(file, *bank);
            // Each byte of the code page is one character on the screen.
            std::size_t nameWidth = 0;
            for (const PatchRecord& rec : bank->records())
                nameWidth = std::max(nameWidth, rec.Name.text().size());
            if (!c.o.json)
                headers.print(c.out(), displayName(file));
            std::string line;
            for (int s = 1; s <= SlotCount; ++s) {
                const std::string_view shownName = (*bank)[s].Name.text();
                const std::string name = utf8FromCp1252(shownName);
                const std::string author = utf8FromCp1252((*bank)[s].Author.text());
                if (c.o.json) {
                    rows.push_back({{"file", displayName(file)},
                                    {"slot", s},
                                    {"patch", slotName(s)},
                                    {"name", name},
                                    {"author", author}});
                    continue;
                }
                line.assign(s < 10 ? 1 : 0, ' ');
                line += std::to_string(s);
                line += "  ";
                line += slotName(s);
                if (!name.empty() || !author.empty()) {
                    line += "  ";
                    line += name;
                }
                if (!author.empty()) {
                    line.append(nameWidth - shownName.size() + 2, ' ');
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

int get(Command& c) {
    const FileKind kind = c.kindArg(c.o.file);
    const std::optional<int> slot = slotOption(c);
    if (kind == FileKind::PatchText && slot)
        throw UsageError("--slot needs a bank file, '" + c.o.file + "' is a patch text file");
    std::vector<FieldRef> fields;
    for (const std::string& word : c.o.words)
        fields.push_back(fieldArg(word));
    const bool rows = kind == FileKind::Bank && !slot;
    if (rows)
        for (const FieldRef& f : fields)
            if (f.kind == FieldRef::Kind::Notes)
                throw UsageError("Notes has several lines: name one (Notes[0]..Notes[19]) or "
                                 "give --slot");

    const Loaded l = load(c, c.o.file, kind);
    if (!rows) {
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
        failed = !eachFile(c, [&] {
            PatchRecord single{};
            const Bank* loaded = nullptr;
            if (kinds[i] == FileKind::Bank) {
                c.io.loadScratchBank(file, *bank);
                loaded = bank.get();
            } else {
                c.io.readPatch(file, single);
            }
            auto hit = [&](const PatchRecord& rec, std::optional<int> s) {
                found = true;
                if (!c.o.json) {
                    c.out() << name;
                    if (s)
                        c.out() << ' ' << slotName(*s);
                    c.out() << '\n';
                    return;
                }
                Json h = {{"file", name}};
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
        for (int s = first; s <= last; ++s)
            different =
                printRecordDifferences(c.out(), left.at(s), right.at(s), slotName(s) + ' ') ||
                different;
    }
    return different ? ExitProblems : ExitOk;
}

} // namespace tonevault::cli
