#include "cli.h"

#include "cli_args.h"
#include "files/bank_file.h"
#include "files/file_error.h"
#include "files/line_end_repair.h"
#include "files/patch_text_reader.h"
#include "files/patch_text_writer.h"
#include "files/safe_file.h"
#include "model/windows1252.h"
#include "record_view.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

namespace tonevault::cli {

namespace fs = std::filesystem;

namespace {

constexpr char Program[] = "tonevault-cli";

constexpr char Usage[] = R"(Usage: tonevault-cli COMMAND ...

  show [--json] [--slot SLOT] FILE   show a patch text file, or a bank (one slot or all 40)
  check [--json] FILE...             list the values each patch text file fails on
  export BANK SLOT OUT               write one slot as a patch text file ("-": standard output)
  import BANK SLOT FILE              read a patch text file into one slot (a new bank if missing)
  repair FILE                        repair the line ends of a patch text file in place
  unpack BANK DIR                    write the 40 slots as DIR/01.kt9 ... DIR/94.kt9
  pack DIR BANK                      read DIR/01.kt9 ... DIR/94.kt9 into a bank (missing: cleared)
  diff [--slot SLOT] A B             compare two patches or two banks, value by value

SLOT is 1..40 or a patch number U01..U94. Patch text files are named *.kt9 or
*.kt8, bank files *.ktb.
Exit status: 0 success, 1 bad values found or files differ, 2 usage or I/O error.
)";

struct Invocation {
    QString command;
    QStringList args;
    bool json = false;
    std::optional<QString> slot;
};

fs::path toPath(const QString& arg) {
    return fs::path(QFile::encodeName(arg).toStdString());
}

std::string shown(const QString& arg) {
    return arg.toStdString();
}

void expectArgs(const Invocation& inv, qsizetype min, qsizetype max) {
    if (inv.args.size() < min)
        throw UsageError(shown(inv.command) + ": missing argument");
    if (inv.args.size() > max)
        throw UsageError(shown(inv.command) + ": unexpected argument '" + shown(inv.args[max]) +
                         "'");
}

void allowOptions(const Invocation& inv, bool json, bool slot) {
    if (inv.json && !json)
        throw UsageError(shown(inv.command) + ": no --json option");
    if (inv.slot && !slot)
        throw UsageError(shown(inv.command) + ": no --slot option");
}

int slotArg(const QString& arg) {
    if (auto slot = parseSlot(arg.toStdString()))
        return *slot;
    throw UsageError("bad slot '" + shown(arg) + "': give 1..40 or a patch number U01..U94");
}

FileKind kindArg(const QString& arg) {
    const FileKind kind = fileKindOf(toPath(arg));
    if (kind == FileKind::Unknown)
        throw UsageError("'" + shown(arg) +
                         "' is neither a patch text file (.kt9, .kt8) nor a bank file (.ktb)");
    return kind;
}

void expectKind(const QString& arg, FileKind wanted) {
    if (kindArg(arg) != wanted)
        throw UsageError(
            "'" + shown(arg) + "' is not a " +
            (wanted == FileKind::Bank ? "bank file (.ktb)" : "patch text file (.kt9, .kt8)"));
}

std::string errorText(std::errc code) {
    return std::make_error_code(code).message();
}

// show and check read a patch text file as the editor does, but repair its
// line ends in memory only: looking must not change the file.
LoadReport readForLooking(const QString& arg, PatchRecord& rec) {
    return readPatchTextFile(toPath(arg), rec, RepairMode::InMemory);
}

std::unique_ptr<Bank> loadBank(const QString& arg) {
    auto bank = std::make_unique<Bank>();
    LoadBankFile(toPath(arg), *bank);
    return bank;
}

void writeJson(std::ostream& out, const QJsonDocument& doc) {
    const QByteArray bytes = doc.toJson(QJsonDocument::Indented);
    out.write(bytes.constData(), bytes.size());
}

std::string plural(unsigned n, const char* word) {
    return std::to_string(n) + ' ' + word + (n == 1 ? "" : "s");
}

// One line per rejected cell, in reading order.
void printFailedCells(std::ostream& out, const LoadReport& report) {
    for (const ReadFailure& f : report.failed)
        out << "  " << fieldInfo(f.field).name << ": \"" << utf8FromCp1252(f.cell) << "\"\n";
}

// The lines check prints for one file; pack prints the same.
void printProblems(std::ostream& out, const std::string& file, const LoadReport& report) {
    if (report.empty()) {
        out << file << ": OK\n";
        return;
    }
    out << file << ": " << plural(report.failures, "failure") << ", "
        << plural(report.repairs, "repair") << '\n';
    printFailedCells(out, report);
}

QJsonObject problemsJson(const QString& file, const LoadReport& report) {
    QJsonArray failed;
    for (const ReadFailure& f : report.failed)
        failed.append(QJsonObject{
            {"field", QString::fromLatin1(fieldInfo(f.field).name)},
            {"cell", QString::fromStdString(utf8FromCp1252(f.cell))},
        });
    return QJsonObject{
        {"file", file},
        {"failures", static_cast<int>(report.failures)},
        {"repairs", static_cast<int>(report.repairs)},
        {"failed", failed},
    };
}

int show(const Invocation& inv, std::ostream& out) {
    allowOptions(inv, true, true);
    expectArgs(inv, 1, 1);
    const QString& file = inv.args[0];
    if (kindArg(file) == FileKind::PatchText) {
        if (inv.slot)
            throw UsageError("show: --slot needs a bank file, '" + shown(file) +
                             "' is a patch text file");
        PatchRecord rec{};
        readForLooking(file, rec);
        if (inv.json)
            writeJson(out, QJsonDocument(recordJson(rec)));
        else
            out << recordText(rec);
        return ExitOk;
    }
    const std::optional<int> slot =
        inv.slot ? std::optional<int>(slotArg(*inv.slot)) : std::nullopt;
    const auto bank = loadBank(file);
    if (inv.json) {
        if (slot) {
            writeJson(out, QJsonDocument(recordJson((*bank)[*slot])));
        } else {
            QJsonArray all;
            for (const PatchRecord& rec : bank->records())
                all.append(recordJson(rec));
            writeJson(out, QJsonDocument(all));
        }
        return ExitOk;
    }
    const int first = slot ? *slot : 1;
    const int last = slot ? *slot : SlotCount;
    for (int s = first; s <= last; ++s) {
        if (s > first)
            out << '\n';
        // A heading at the left margin over an indented block: git's hunk
        // headers then name the patch a change belongs to.
        out << "Patch " << patchNumberName(s) << '\n' << recordText((*bank)[s], 2);
    }
    return ExitOk;
}

int check(const Invocation& inv, std::ostream& out) {
    allowOptions(inv, true, false);
    expectArgs(inv, 1, std::numeric_limits<qsizetype>::max());
    for (const QString& file : inv.args)
        expectKind(file, FileKind::PatchText);
    bool failures = false;
    QJsonArray results;
    for (const QString& file : inv.args) {
        PatchRecord rec{};
        const LoadReport report = readForLooking(file, rec);
        failures = failures || report.failures > 0;
        if (inv.json)
            results.append(problemsJson(file, report));
        else
            printProblems(out, shown(file), report);
    }
    if (inv.json)
        writeJson(out, QJsonDocument(results));
    // Repaired line ends are not a problem: every reader fixes them, and a
    // checkout with LF line ends must not fail the check.
    return failures ? ExitProblems : ExitOk;
}

int exportSlot(const Invocation& inv, std::ostream& out) {
    allowOptions(inv, false, false);
    expectArgs(inv, 3, 3);
    expectKind(inv.args[0], FileKind::Bank);
    const int slot = slotArg(inv.args[1]);
    const auto bank = loadBank(inv.args[0]);
    if (inv.args[2] == "-")
        out << patchText((*bank)[slot]);
    else
        WritePatchText(toPath(inv.args[2]), (*bank)[slot]);
    return ExitOk;
}

int importSlot(const Invocation& inv, std::ostream& out) {
    allowOptions(inv, false, false);
    expectArgs(inv, 3, 3);
    expectKind(inv.args[0], FileKind::Bank);
    const int slot = slotArg(inv.args[1]);
    expectKind(inv.args[2], FileKind::PatchText);

    const fs::path bankPath = toPath(inv.args[0]);
    auto session = std::make_unique<Session>();
    std::error_code ec;
    if (fs::exists(fs::symlink_status(bankPath, ec)))
        LoadBankFile(bankPath, session->bank);
    else
        session->bank.clearAll(); // a new bank starts as the editor does
    session->CurrentPatch = static_cast<std::uint8_t>(slot);
    session->ShowLoadInfo = true;
    const LoadReport report = ReadPatchText(toPath(inv.args[2]), *session,
                                            [&](const LoadReport& r) { out << r.text() << '\n'; });
    printFailedCells(out, report);
    SaveBankFile(bankPath, session->bank);
    return report.failures > 0 ? ExitProblems : ExitOk;
}

int repair(const Invocation& inv, std::ostream& out) {
    allowOptions(inv, false, false);
    expectArgs(inv, 1, 1);
    expectKind(inv.args[0], FileKind::PatchText);
    const fs::path path = toPath(inv.args[0]);
    // Repaired in memory and written here rather than in place, so that a
    // file that cannot be written is reported with the system's reason
    // instead of being passed over as the editor's open does.
    const RepairOutcome outcome = RepairLineEnds(path, RepairMode::InMemory);
    if (outcome.count > 0)
        writeFileAtomically(path, outcome.content);
    out << outcome.count << '\n';
    return ExitOk;
}

fs::path slotFile(const fs::path& dir, int slot) {
    return dir / (std::string(patchNumberName(slot)) + ".kt9");
}

int unpack(const Invocation& inv) {
    allowOptions(inv, false, false);
    expectArgs(inv, 2, 2);
    expectKind(inv.args[0], FileKind::Bank);
    const auto bank = loadBank(inv.args[0]);
    const fs::path dir = toPath(inv.args[1]);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        throw FileError(dir, ec.message());
    for (int slot = 1; slot <= SlotCount; ++slot)
        WritePatchText(slotFile(dir, slot), (*bank)[slot]);
    return ExitOk;
}

int pack(const Invocation& inv, std::ostream& out) {
    allowOptions(inv, false, false);
    expectArgs(inv, 2, 2);
    expectKind(inv.args[1], FileKind::Bank);
    const fs::path dir = toPath(inv.args[0]);
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status))
        throw FileError(dir, errorText(std::errc::no_such_file_or_directory));
    if (!fs::is_directory(status))
        throw FileError(dir, errorText(std::errc::not_a_directory));

    auto bank = std::make_unique<Bank>();
    bool failures = false;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const fs::path file = slotFile(dir, slot);
        PatchRecord& rec = (*bank)[slot];
        if (!fs::exists(fs::symlink_status(file, ec))) {
            ClearPatch(rec);
            continue;
        }
        // The files are only read: their line ends are repaired in memory.
        const LoadReport report = readPatchTextFile(file, rec, RepairMode::InMemory);
        failures = failures || report.failures > 0;
        if (!report.empty())
            printProblems(out, file.string(), report);
    }
    SaveBankFile(toPath(inv.args[1]), *bank);
    return failures ? ExitProblems : ExitOk;
}

int diff(const Invocation& inv, std::ostream& out) {
    allowOptions(inv, false, true);
    expectArgs(inv, 2, 2);
    const QString& a = inv.args[0];
    const QString& b = inv.args[1];
    const FileKind kindA = kindArg(a);
    const FileKind kindB = kindArg(b);
    const std::optional<int> slot =
        inv.slot ? std::optional<int>(slotArg(*inv.slot)) : std::nullopt;
    if (kindA == FileKind::PatchText && kindB == FileKind::PatchText && slot)
        throw UsageError("diff: --slot needs a bank file");
    if (kindA != kindB && !slot)
        throw UsageError("diff: comparing a bank with a patch text file needs --slot");

    // One side as the records to compare: a patch text file gives one patch,
    // a bank gives slot SLOT or all 40.
    struct Side {
        std::unique_ptr<Bank> bank;
        PatchRecord single{};
        const PatchRecord& at(int s) const { return bank ? (*bank)[s] : single; }
    };
    auto load = [&](const QString& file, FileKind kind) {
        Side side;
        if (kind == FileKind::Bank)
            side.bank = loadBank(file);
        else
            readForLooking(file, side.single);
        return side;
    };
    const Side left = load(a, kindA);
    const Side right = load(b, kindB);

    bool different = false;
    auto compare = [&](int s, const std::string& prefix) {
        for (const std::string& line : recordDifferences(left.at(s), right.at(s))) {
            out << prefix << line << '\n';
            different = true;
        }
    };
    if (kindA == FileKind::PatchText && kindB == FileKind::PatchText) {
        compare(1, "");
    } else {
        const int first = slot ? *slot : 1;
        const int last = slot ? *slot : SlotCount;
        for (int s = first; s <= last; ++s)
            compare(s, std::string(patchNumberName(s)) + ' ');
    }
    return different ? ExitProblems : ExitOk;
}

int dispatch(const Invocation& inv, std::ostream& out) {
    const QString& c = inv.command;
    if (c == "show")
        return show(inv, out);
    if (c == "check")
        return check(inv, out);
    if (c == "export")
        return exportSlot(inv, out);
    if (c == "import")
        return importSlot(inv, out);
    if (c == "repair")
        return repair(inv, out);
    if (c == "unpack")
        return unpack(inv);
    if (c == "pack")
        return pack(inv, out);
    if (c == "diff")
        return diff(inv, out);
    throw UsageError("unknown command '" + shown(c) + "'");
}

} // namespace

int runCli(const QStringList& args, std::ostream& out, std::ostream& err) {
    QCommandLineParser parser;
    const QCommandLineOption help({"h", "help"}, "Show the usage.");
    const QCommandLineOption json("json", "Write JSON.");
    const QCommandLineOption slot("slot", "Slot 1..40 or patch number U01..U94.", "SLOT");
    parser.addOptions({help, json, slot});

    int status = ExitError;
    try {
        if (!parser.parse(args))
            throw UsageError(parser.errorText().toStdString());
        if (parser.isSet(help)) {
            out << Usage;
            status = ExitOk;
        } else {
            QStringList positional = parser.positionalArguments();
            if (positional.isEmpty())
                throw UsageError("no command given");
            Invocation inv;
            inv.command = positional.takeFirst();
            inv.args = positional;
            inv.json = parser.isSet(json);
            if (parser.isSet(slot))
                inv.slot = parser.value(slot);
            status = dispatch(inv, out);
        }
    } catch (const UsageError& e) {
        err << Program << ": " << e.what() << '\n'
            << "Try '" << Program << " --help' for more information.\n";
        return ExitError;
    } catch (const FileError& e) {
        err << Program << ": " << e.what() << '\n';
        return ExitError;
    } catch (const std::exception& e) {
        err << Program << ": " << e.what() << '\n';
        return ExitError;
    }
    // A full disk or a closed pipe behind standard output must not pass for
    // success: export's file would be lost without a word.
    errno = 0;
    out.flush();
    if (!out) {
        const std::string reason =
            errno != 0 ? std::generic_category().message(errno) : errorText(std::errc::io_error);
        err << Program << ": " << reason << ": standard output\n";
        return ExitError;
    }
    return status;
}

} // namespace tonevault::cli
