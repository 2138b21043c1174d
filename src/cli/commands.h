#pragma once

#include "cli.h"
#include "cli_args.h"
#include "cli_io.h"
#include "model/bank.h"

#include <optional>
#include <string>
#include <vector>

namespace tonevault::cli {

// What the command line said; each command reads the parts it declared.
struct Options {
    std::vector<std::string> files;           // FILE... (show, check, list, find)
    std::string file;                         // FILE (get, set, import, repair)
    std::string bank;                         // BANK
    std::string dir;                          // DIR (unpack, pack)
    std::string out;                          // OUT (export)
    std::string slotA;                        // SLOT, FROM, A
    std::string slotB;                        // TO, B
    std::string left, right;                  // diff's A and B
    std::vector<std::string> words;           // FIELD... or FIELD=VALUE...
    std::vector<std::string> conditions;      // find's, after "--"
    std::vector<std::string> conditionsShown; // only for find's help
    std::optional<std::string> slot;          // --slot
    std::optional<std::string> type;          // --type kt9|kt8|ktb
    std::optional<std::string> from;          // --from
    std::string historyId;                    // history's ID
    bool json = false;
    bool raw = false;
    bool all = false;
    bool dryRun = false;
    bool force = false;
};

// One run of a command: its options, its streams, and the messages about
// files it could not read while it went on with the rest.
class Command {
  public:
    Command(const Options& options, Io& io, std::ostream& err) : o(options), io(io), err_(err) {}

    const Options& o;
    Io& io;
    std::ostream& out() { return io.out(); }
    std::ostream& err() { return err_; }

    // "tonevault-cli: FILE: reason" on standard error.
    void fileMessage(const std::string& file, const std::string& reason);

    // The kind of a file argument: from its name, else from --type; "-"
    // and names that tell nothing need --type.
    FileKind kindArg(const std::string& arg) const;
    // The argument must be of this kind: its name tells so, or it is "-"
    // (the position tells), or --type says so for a name that tells nothing.
    void expectKind(const std::string& arg, FileKind wanted) const;

  private:
    std::ostream& err_;
};

int slotArg(const std::string& arg);

// diff's lines for two banks: "U23 DlyTime1: 300 -> 350"; true when any.
bool printBankDifferences(std::ostream& out, const Bank& a, const Bank& b, int first = 1,
                          int last = SlotCount);
bool printRecordDifferences(std::ostream& out, const PatchRecord& a, const PatchRecord& b,
                            const std::string& prefix = {});

int show(Command& c);
int check(Command& c);
int list(Command& c);
int get(Command& c);
int find(Command& c);
int diff(Command& c);

int exportSlot(Command& c);
int importSlot(Command& c);
int repair(Command& c);
int unpack(Command& c);
int pack(Command& c);
int set(Command& c);
int copy(Command& c);
int swap(Command& c);
int move(Command& c);
int clear(Command& c);

int history(Command& c);
int historyShow(Command& c);
int historyRestore(Command& c);

} // namespace tonevault::cli
