// The commands that write: export, import, repair, unpack, pack, set, copy,
// swap, move, clear. Each saves through the safe save (a temporary file,
// then a rename), or with --dry-run prints what would change and writes
// nothing.
#include "commands.h"
#include "fields.h"
#include "files/file_error.h"
#include "files/file_lock.h"
#include "files/line_end_repair.h"
#include "files/patch_text_writer.h"
#include "files/safe_file.h"
#include "files/text_ops.h"
#include "model/bank_operations.h"
#include "model/windows1252.h"
#include "record_view.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <system_error>

namespace tonevault::cli {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<Bank> copyOf(const Bank& bank) {
    return std::make_unique<Bank>(bank);
}

// Saves the changed bank, or prints how it would change.
int commitBank(Command& c, const Bank& before, const Bank& after) {
    if (c.o.dryRun)
        printBankDifferences(c.out(), before, after);
    else
        c.io.saveBank(c.o.bank, after);
    return ExitOk;
}

// Reports go where the data does not: standard error when the bank itself
// goes to standard output.
std::ostream& notes(Command& c, const std::string& output) {
    return output == "-" && !c.o.dryRun ? c.err() : c.out();
}

fs::path slotFile(const fs::path& dir, int slot) {
    return dir / (std::string(patchNumberName(slot)) + ".kt9");
}

// What a patch text file that is about to be written holds now, for
// --dry-run; nothing when there is no such file yet.
std::optional<PatchRecord> currentPatch(const fs::path& path) {
    if (!lookUp(path))
        return std::nullopt;
    PatchRecord rec{};
    readPatchTextFile(path, rec, RepairMode::InMemory);
    return rec;
}

void printPatchChange(Command& c, const fs::path& path, const PatchRecord& rec,
                      const std::string& prefix) {
    if (const auto old = currentPatch(path))
        printRecordDifferences(c.out(), *old, rec, prefix);
    else
        c.out() << prefix << "new file: " << shownPath(path) << '\n';
}

std::unique_ptr<Bank> loadBankArg(Command& c) {
    c.expectKind(c.o.bank, FileKind::Bank);
    return c.io.loadBank(c.o.bank);
}

} // namespace

int exportSlot(Command& c) {
    c.expectKind(c.o.bank, FileKind::Bank);
    const int slot = slotArg(c.o.slotA);
    const auto bank = c.io.loadBank(c.o.bank);
    const PatchRecord& rec = (*bank)[slot];
    if (!c.o.dryRun)
        c.io.savePatch(c.o.out, rec);
    else if (c.o.out != "-")
        printPatchChange(c, pathOf(c.o.out), rec, {});
    return ExitOk;
}

int importSlot(Command& c) {
    c.expectKind(c.o.bank, FileKind::Bank);
    const int slot = slotArg(c.o.slotA);
    c.expectKind(c.o.file, FileKind::PatchText);

    std::unique_ptr<Bank> bank;
    // Only a bank that is not there starts anew; one that cannot be looked
    // at is an error, never a reason to write over it.
    if (c.o.bank == "-" || lookUp(pathOf(c.o.bank))) {
        bank = c.io.loadBank(c.o.bank);
    } else {
        bank = std::make_unique<Bank>();
        bank->clearAll(); // a new bank starts as the editor does
    }
    const auto before = copyOf(*bank);
    // Read into the slot's own record: its fill bytes stay. The file is only
    // read; its line ends are repaired in memory.
    PatchRecord rec = (*bank)[slot];
    const LoadReport report = c.io.readPatch(c.o.file, rec);
    std::ostream& out = notes(c, c.o.bank);
    if (!report.empty())
        out << report.text() << '\n';
    printReport(out, report);
    putRecord(*bank, slot, rec);
    commitBank(c, *before, *bank);
    return report.failures > 0 ? ExitProblems : ExitOk;
}

int repair(Command& c) {
    c.expectKind(c.o.file, FileKind::PatchText);
    if (c.o.file == "-") {
        // A filter: the repaired bytes are the output, so no count. What does
        // not fit the repair's work area passes through as it came, whole.
        std::string bytes = c.io.readInput(RepairWorkArea + 1);
        repairLineEnds(bytes);
        c.out() << bytes;
        c.io.passRestOfInput();
        return ExitOk;
    }
    const fs::path path = pathOf(c.o.file);
    // Repaired in memory and written here rather than in place, so that a
    // file that cannot be written is reported with the system's reason
    // instead of being passed over as the editor's open does.
    const RepairOutcome outcome = RepairLineEnds(path, RepairMode::InMemory);
    if (outcome.count > 0 && !c.o.dryRun)
        writeFileAtomically(path, outcome.content);
    c.out() << outcome.count << '\n';
    return ExitOk;
}

int unpack(Command& c) {
    const auto bank = loadBankArg(c);
    const fs::path dir = pathOf(c.o.dir);
    if (c.o.dryRun) {
        for (int slot = 1; slot <= SlotCount; ++slot)
            printPatchChange(c, slotFile(dir, slot), (*bank)[slot], slotName(slot) + ' ');
        return ExitOk;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        throw FileError(dir, ec.message());
    std::vector<FileContent> files;
    std::vector<WriteLock> locks;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        files.push_back({slotFile(dir, slot), patchText((*bank)[slot])});
        locks.push_back(lockForWriting(files.back().path));
    }
    writeFilesAtomically(files);
    return ExitOk;
}

int pack(Command& c) {
    c.expectKind(c.o.bank, FileKind::Bank);
    const fs::path dir = pathOf(c.o.dir);
    if (!lookUp(dir))
        throw FileError(dir, std::make_error_code(std::errc::no_such_file_or_directory).message());
    std::error_code ec;
    if (!fs::is_directory(fs::status(dir, ec)))
        throw FileError(dir, ec ? ec.message()
                                : std::make_error_code(std::errc::not_a_directory).message());

    auto bank = std::make_unique<Bank>();
    std::ostream& out = notes(c, c.o.bank);
    bool failures = false;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const fs::path file = slotFile(dir, slot);
        PatchRecord& rec = (*bank)[slot];
        // Only a file that is not there gives a cleared patch; any other
        // failure to look ends the command before the bank is written.
        if (!lookUp(file)) {
            ClearPatch(rec);
            continue;
        }
        // The files are only read: their line ends are repaired in memory.
        const LoadReport report = readPatchTextFile(file, rec, RepairMode::InMemory);
        failures = failures || report.failures > 0;
        if (report.empty())
            continue;
        printReport(out, shownPath(file), report);
    }
    if (c.o.dryRun) {
        std::unique_ptr<Bank> before;
        if (c.o.bank != "-" && lookUp(pathOf(c.o.bank))) {
            before = c.io.loadBank(c.o.bank);
        } else {
            before = std::make_unique<Bank>();
            before->clearAll();
        }
        printBankDifferences(c.out(), *before, *bank);
    } else {
        c.io.saveBank(c.o.bank, *bank);
    }
    return failures ? ExitProblems : ExitOk;
}

namespace {

struct Assignment {
    FieldRef field;
    std::string value;
};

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

int set(Command& c) {
    const FileKind kind = c.kindArg(c.o.file);
    const std::string name = shownPath(pathOf(c.o.file));
    const std::optional<int> slot =
        c.o.slot ? std::optional<int>(slotArg(*c.o.slot)) : std::nullopt;
    if (slot && c.o.all)
        throw UsageError("give --slot or --all, not both");
    if (kind == FileKind::PatchText && (slot || c.o.all))
        throw FileUsageError(c.o.file, "a patch text file; --slot and --all need a bank file");
    if (kind == FileKind::Bank && !slot && !c.o.all)
        throw UsageError("give --slot SLOT or --all to set values in a bank");
    const std::vector<Assignment> list = assignments(c.o.words);

    // Every refusal is told, each once, and nothing is written.
    std::vector<std::string> refusals;
    auto refuse = [&](const std::string& message) {
        if (std::find(refusals.begin(), refusals.end(), message) == refusals.end())
            refusals.push_back(message);
    };
    auto refused = [&] {
        if (refusals.empty())
            return false;
        for (const std::string& message : refusals)
            c.fileMessage(name, message);
        c.fileMessage(name, "nothing written");
        return true;
    };

    if (kind == FileKind::PatchText) {
        PatchRecord rec{};
        const LoadReport report = c.io.readPatch(c.o.file, rec);
        // Writing the file back would turn a value the reader rejected into
        // its fallback for good, unless the command sets that value itself.
        for (const ReadFailure& f : report.failed) {
            const bool setHere = std::any_of(list.begin(), list.end(), [&](const Assignment& a) {
                return !a.field.isText() && a.field.param->field == f.field;
            });
            if (!setHere)
                refuse(std::string(fieldInfo(f.field).name) + ": \"" + utf8FromCp1252(f.cell) +
                       "\" cannot be read; set it too, or mend the file");
        }
        const PatchRecord before = rec;
        for (const std::string& why : apply(list, c.o.raw, rec))
            refuse(why);
        if (refused())
            return ExitProblems;
        if (c.o.dryRun)
            printRecordDifferences(c.out(), before, rec);
        else
            c.io.savePatch(c.o.file, rec);
        return ExitOk;
    }

    const auto bank = c.io.loadBank(c.o.file);
    const auto before = copyOf(*bank);
    const int first = slot ? *slot : 1;
    const int last = slot ? *slot : SlotCount;
    for (int s = first; s <= last; ++s)
        for (const std::string& why : apply(list, c.o.raw, (*bank)[s]))
            refuse(slotName(s) + ' ' + why);
    if (refused())
        return ExitProblems;
    if (c.o.dryRun)
        printBankDifferences(c.out(), *before, *bank);
    else
        c.io.saveBank(c.o.file, *bank);
    return ExitOk;
}

int copy(Command& c) {
    c.expectKind(c.o.bank, FileKind::Bank);
    const int from = slotArg(c.o.slotA);
    const int to = slotArg(c.o.slotB);
    std::unique_ptr<Bank> other;
    if (c.o.from) {
        c.expectKind(*c.o.from, FileKind::Bank);
        other = c.io.loadBank(*c.o.from);
    }
    auto bank = c.io.loadBank(c.o.bank);
    const auto before = copyOf(*bank);
    if (other)
        putRecord(*bank, to, (*other)[from]);
    else
        copyPatch(*bank, from, to);
    return commitBank(c, *before, *bank);
}

int swap(Command& c) {
    auto bank = loadBankArg(c);
    const int a = slotArg(c.o.slotA);
    const int b = slotArg(c.o.slotB);
    const auto before = copyOf(*bank);
    swapPatches(*bank, a, b);
    return commitBank(c, *before, *bank);
}

int move(Command& c) {
    c.expectKind(c.o.bank, FileKind::Bank);
    const int from = slotArg(c.o.slotA);
    const int to = slotArg(c.o.slotB);
    auto bank = c.io.loadBank(c.o.bank);
    const auto before = copyOf(*bank);
    movePatch(*bank, from, to); // the patches between shift by one
    return commitBank(c, *before, *bank);
}

int clear(Command& c) {
    c.expectKind(c.o.bank, FileKind::Bank);
    const bool all = asciiUpper(c.o.slotA) == "ALL";
    const int slot = all ? 0 : slotArg(c.o.slotA);
    auto bank = c.io.loadBank(c.o.bank);
    const auto before = copyOf(*bank);
    if (all)
        clearBank(*bank);
    else
        clearPatch(*bank, slot);
    return commitBank(c, *before, *bank);
}

} // namespace tonevault::cli
