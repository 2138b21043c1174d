#pragma once

// What every command of tonevault-cli builds on. Each command lives in its
// own file under commands/: its arguments, `int run<Command>(const
// <Command>Args&, Context&)`, and `add<Command>(CLI::App&, Context&)`, which
// declares the command on the command line and registers itself with
// `registerCommand`, so that adding a command touches its own file and the
// manual page only.

#include "cli.h"
#include "cli_args.h"
#include "cli_io.h"
#include "files/file_lock.h"
#include "model/bank.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace tonevault::cli {

// One run of tonevault-cli: its streams, the exit status the command that
// ran leaves, and what the commands declared about their arguments.
class Context {
  public:
    Context(Io& io, std::ostream& err) : io(io), err_(err) {}

    Io& io;
    std::ostream& out() { return io.out(); }
    std::ostream& err() { return err_; }

    // "tonevault-cli: FILE: reason" on standard error.
    void fileMessage(const std::string& file, const std::string& reason);

    // What the command that ran returns as the exit status.
    int status = ExitError;

    // What a positional argument, or an option's value, is, for the bash
    // completion: file (a patch text file or a bank), patch, bank, dir,
    // slot, clearslot (a slot or "all"), field, assignment (FIELD=VALUE),
    // type (kt9, ktb), or any other word for what takes no completion. A
    // kind ending in "..." takes the rest of the line.
    void setKind(const CLI::Option* option, std::string kind) { kinds_[option] = std::move(kind); }
    std::string kindOf(const CLI::Option* option) const;

    // A command that takes the words from "--" on itself (CLI11 would take
    // them for more positional arguments): `take` gets the whole line before
    // parsing, unless help is asked for, and removes them; it throws
    // UsageError for a line it cannot take.
    using TakeRest = std::function<void(std::vector<std::string>& args)>;
    void setTakeRest(const CLI::App* command, TakeRest take) {
        takeRest_[command] = std::move(take);
    }
    const TakeRest* takeRest(const CLI::App* command) const;

  private:
    std::ostream& err_;
    std::map<const CLI::Option*, std::string> kinds_;
    std::map<const CLI::App*, TakeRest> takeRest_;
};

// --- Registration -----------------------------------------------------------

using AddCommand = void (*)(CLI::App& app, Context& c);

// Registers a command at start-up: `place` orders the commands in --help.
// Returns true, for a namespace-scope constant to hold.
bool registerCommand(int place, AddCommand add);

// The registered commands, in their places.
std::vector<AddCommand> registeredCommands();

// The whole command line: the program's description, --version, and every
// registered command.
std::unique_ptr<CLI::App> makeApp(Context& c);

// --- Declaring a command ----------------------------------------------------

// A new subcommand with the footer every command's help ends with.
CLI::App* addSubcommand(CLI::App& app, const char* name, const char* help);

// Runs `run` as the command's callback, its result the exit status.
template <typename Args, typename Run>
void setRun(CLI::App* command, Context& c, std::shared_ptr<Args> args, Run run);

// A required positional argument (or arguments) of a kind (see Context::setKind).
CLI::Option* positional(CLI::App* command, Context& c, const char* name, std::string& into,
                        const char* help, const char* kind);
CLI::Option* positionals(CLI::App* command, Context& c, const char* name,
                         std::vector<std::string>& into, const char* help, const char* kind);

void addSlot(CLI::App* command, Context& c, std::optional<std::string>& into, const char* help);
void addType(CLI::App* command, Context& c, std::optional<std::string>& into);
void addJson(CLI::App* command, bool& into);
void addDryRun(CLI::App* command, bool& into);

// --- Running a command ------------------------------------------------------

// The kind of a file argument: from its name, else from --type (`type`);
// "-" and names that tell nothing need --type.
FileKind kindArg(const std::string& arg, const std::optional<std::string>& type);
// The argument must be of this kind: its name tells so, or it is "-" (the
// position tells), or --type says so for a name that tells nothing.
void expectKind(const std::string& arg, FileKind wanted,
                const std::optional<std::string>& type = std::nullopt);

int slotArg(const std::string& arg);
std::optional<int> slotOption(const std::optional<std::string>& slot);

// How a file argument is named in output and messages.
std::string displayName(const std::string& arg);

// diff's lines for two banks: "U23 DlyTime1: 300 -> 350"; true when any.
bool printBankDifferences(std::ostream& out, const Bank& a, const Bank& b, int first = 1,
                          int last = SlotCount);
bool printRecordDifferences(std::ostream& out, const PatchRecord& a, const PatchRecord& b,
                            const std::string& prefix = {});

// One patch, or one bank, as a command reads it.
struct Loaded {
    std::unique_ptr<Bank> bank;
    PatchRecord single{};
    LoadReport report;
    const PatchRecord& at(int s) const { return bank ? (*bank)[s] : single; }
};
Loaded load(Context& c, const std::string& arg, FileKind kind);

// A bank argument: it must be a bank; loaded.
std::unique_ptr<Bank> loadBankArg(Context& c, const std::string& arg);

// Saves the changed bank to `bank`, or with `dryRun` prints how it would
// change; ExitOk.
int commitBank(Context& c, const std::string& bank, bool dryRun, const Bank& before,
               const Bank& after);

// Held from before the file a command rewrites is read until its
// replacement is in place, so that two commands rewriting one file take
// turns; nothing for --dry-run or "-".
WriteLock lockRewritten(const std::string& file, bool dryRun);

// Reports go where the data does not: standard error when the output itself
// goes to standard output.
std::ostream& notes(Context& c, const std::string& output, bool dryRun);

// --- Commands that read many files ------------------------------------------

using Json = nlohmann::ordered_json;

// One file read by a command that goes on over many: a file that cannot be
// read is reported, the command carries on with the next one and ends with
// exit status 2. False when the file could not be read.
bool eachFile(Context& c, const std::function<void()>& step);

// A JSON object that starts with a file's name: in UTF-8, and where the
// name's bytes are not well-formed UTF-8 (each such byte is U+FFFD there),
// also as "file_bytes", the name's exact bytes as numbers.
Json fileJson(const std::string& name);

// A header over each file's part when a command was given several, as
// head and tail do; a blank line between the parts.
class FileHeaders {
  public:
    explicit FileHeaders(std::size_t count) : count_(count) {}
    void print(std::ostream& out, const std::string& name);

  private:
    std::size_t count_;
    bool printed_ = false;
};

// --- Commands that write patch text files -----------------------------------

// DIR/01.kt9 .. DIR/94.kt9.
std::filesystem::path slotFile(const std::filesystem::path& dir, int slot);

// For --dry-run: how the patch text file at `path` would change, or that it
// would be new.
void printPatchChange(Context& c, const std::filesystem::path& path, const PatchRecord& rec,
                      const std::string& prefix);

// --- Template definitions ---------------------------------------------------

void setCallback(CLI::App* command, std::function<void()> callback);

template <typename Args, typename Run>
void setRun(CLI::App* command, Context& c, std::shared_ptr<Args> args, Run run) {
    setCallback(command, [&c, args = std::move(args), run] { c.status = run(*args, c); });
}

} // namespace tonevault::cli
