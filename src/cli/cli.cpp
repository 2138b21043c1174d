#include "cli.h"

#include "commands.h"
#include "files/file_error.h"
#include "files/file_lock.h"
#include "tonevault_version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <system_error>

namespace tonevault::cli {

namespace {

constexpr char Program[] = "tonevault-cli";

constexpr char Description[] =
    "Patch files of the Marvolta KT-9 from the command line: check, convert, compare and edit "
    "patches and banks without opening the editor.";

constexpr char Footer[] =
    R"(SLOT is a slot 1..40 or a patch number U01..U94 (U11 is slot 5). Patch text
files are named *.kt9 or *.kt8, bank files *.ktb. "-" reads standard input or
writes standard output; --type names the kind where the name cannot.
Run 'tonevault-cli COMMAND --help' for a command's own options.

Exit status: 0 success; 1 bad values found or refused, files differ, or
nothing found; 2 a usage error, or a file that could not be read or written.)";

constexpr char SubcommandFooter[] =
    R"(SLOT is a slot 1..40 or a patch number U01..U94. "-" reads standard input or
writes standard output; --type names the kind where the name cannot.)";

constexpr char FindFooter[] =
    R"(CONDITION is FIELD=TEXT or FIELD!=TEXT (a value as the panel shows it: On,
-oo, 1.50, HAL, 350), FIELD<N or FIELD>N (stored numbers), or Name~TEXT,
Author~TEXT, Email~TEXT, Notes~TEXT (a part of the text, letter case
ignored). A patch must meet every condition. Quote < and > for the shell.)";

constexpr char HistoryFooter[] =
    R"(The editor keeps a bank it throws away with changes that are in no file (at
close, Open or Clear Bank, after a crash, before a restore) in
$XDG_STATE_HOME/tonevault/history (~/.local/state/tonevault/history). ID is
the number 'tonevault-cli history' prints (1 is the newest) or the entry's
file name. SLOTS counts the slots that differ from the file the bank came
from, as that file is now.)";

using Run = int (*)(Command&);

struct Subcommand {
    CLI::App* app;
    Run run;
};

CLI::Option* positional(CLI::App* app, const char* name, std::string& into, const char* help) {
    return app->add_option(name, into, help)->required()->type_name("");
}

CLI::Option* positionals(CLI::App* app, const char* name, std::vector<std::string>& into,
                         const char* help) {
    return app->add_option(name, into, help)->required()->type_name("");
}

void addSlot(CLI::App* app, Options& o, const char* help) {
    app->add_option("--slot", o.slot, help)->type_name("SLOT");
}

void addType(CLI::App* app, Options& o) {
    app->add_option("--type", o.type, "the kind of \"-\" and of files whose name does not tell it")
        ->type_name("kt9|ktb")
        ->check(CLI::IsMember({"kt9", "kt8", "ktb"}).description(""));
}

void addJson(CLI::App* app, Options& o) {
    app->add_flag("--json", o.json, "write JSON");
}

void addDryRun(CLI::App* app, Options& o) {
    app->add_flag("--dry-run", o.dryRun, "print what would change, as diff does; write nothing");
}

std::vector<Subcommand> build(CLI::App& app, Options& o) {
    std::vector<Subcommand> subs;
    auto add = [&](const char* name, const char* help, Run run) {
        CLI::App* sub = app.add_subcommand(name, help);
        sub->footer(SubcommandFooter);
        subs.push_back({sub, run});
        return sub;
    };

    CLI::App* s =
        add("show", "show patch text files and banks as text (all 40 slots, or one)", show);
    addJson(s, o);
    addSlot(s, o, "only this slot of a bank");
    addType(s, o);
    positionals(s, "FILE", o.files, "patch text files or banks");

    s = add("check", "list the values the editor would reject, per patch text file", check);
    addJson(s, o);
    addType(s, o);
    positionals(s, "FILE", o.files, "patch text files");

    s = add("list", "one line per slot: slot, patch number, name and author", list);
    addJson(s, o);
    addType(s, o);
    positionals(s, "BANK", o.files, "banks");

    s = add("get", "print the panel's text of each named field", get);
    addSlot(s, o, "only this slot of a bank (else one line per slot)");
    addType(s, o);
    positional(s, "FILE", o.file, "a patch text file or a bank");
    positionals(s, "FIELD", o.words,
                "a value's name as show --json spells it, or Name, Author, Email, Notes, "
                "Notes[0]..Notes[19]; letter case ignored");

    s = add("set", "set values and texts in a patch text file, one slot of a bank, or all", set);
    addSlot(s, o, "this slot of a bank");
    s->add_flag("--all", o.all, "every slot of a bank");
    s->add_flag("--raw", o.raw, "VALUE is a stored number, not the panel's text");
    addType(s, o);
    addDryRun(s, o);
    positional(s, "FILE", o.file, "a patch text file or a bank");
    positionals(s, "FIELD=VALUE", o.words,
                "VALUE as the panel shows it (On, -oo, 1.50, CHO, 350), or a text (with "
                "\\\\, \\t, \\x1b for a backslash and control characters, as get prints "
                "them)");

    s = add("find", "list the slots and files whose values meet every condition", find);
    s->footer(std::string(FindFooter) + "\n\n" + SubcommandFooter);
    addJson(s, o);
    addType(s, o);
    positionals(s, "FILE", o.files, "banks or patch text files");
    // Only for the help: the conditions are taken off the line before
    // parsing, from "--" on.
    s->add_option("CONDITION", o.conditionsShown, "after \"--\": what a patch must meet")
        ->type_name("");

    s = add("export", "write one slot of a bank as a patch text file", exportSlot);
    addDryRun(s, o);
    positional(s, "BANK", o.bank, "the bank");
    positional(s, "SLOT", o.slotA, "the slot");
    positional(s, "OUT", o.out, "the patch text file to write (\"-\": standard output)");

    s = add("import", "read a patch text file into one slot (a new bank when BANK is missing)",
            importSlot);
    addDryRun(s, o);
    positional(s, "BANK", o.bank, "the bank to change");
    positional(s, "SLOT", o.slotA, "the slot");
    positional(s, "FILE", o.file, "the patch text file");

    s = add("repair", "repair a patch text file's line ends in place; print the count", repair);
    addDryRun(s, o);
    positional(s, "FILE", o.file, "the patch text file (\"-\": repaired to standard output)");

    s = add("unpack", "write the 40 slots as DIR/01.kt9 ... DIR/94.kt9", unpack);
    addDryRun(s, o);
    positional(s, "BANK", o.bank, "the bank");
    positional(s, "DIR", o.dir, "the folder (made when missing)");

    s = add("pack", "read DIR/01.kt9 ... DIR/94.kt9 into a bank (missing file: cleared patch)",
            pack);
    addDryRun(s, o);
    positional(s, "DIR", o.dir, "the folder");
    positional(s, "BANK", o.bank, "the bank to write");

    s = add("diff", "compare two patches or two banks, value by value", diff);
    addSlot(s, o, "only this slot (needed to compare a bank with a patch text file)");
    addType(s, o);
    positional(s, "A", o.left, "a patch text file or a bank");
    positional(s, "B", o.right, "a patch text file or a bank");

    s = add("copy", "copy slot FROM (of OTHER, or of BANK) over slot TO of BANK", copy);
    s->add_option("--from", o.from, "the bank to copy from")->type_name("OTHER");
    addDryRun(s, o);
    positional(s, "BANK", o.bank, "the bank to change");
    positional(s, "FROM", o.slotA, "the slot copied");
    positional(s, "TO", o.slotB, "the slot overwritten");

    s = add("swap", "swap two slots of a bank", swap);
    addDryRun(s, o);
    positional(s, "BANK", o.bank, "the bank to change");
    positional(s, "A", o.slotA, "one slot");
    positional(s, "B", o.slotB, "the other slot");

    s = add("move", "move a slot to another place; the slots between shift by one", move);
    addDryRun(s, o);
    positional(s, "BANK", o.bank, "the bank to change");
    positional(s, "FROM", o.slotA, "the slot moved");
    positional(s, "TO", o.slotB, "where it goes");

    s = add("clear", "clear one slot, or all, as the editor's Clear does", clear);
    addDryRun(s, o);
    positional(s, "BANK", o.bank, "the bank to change");
    positional(s, "SLOT", o.slotA, "the slot, or \"all\"");

    s = add("history", "list the banks the editor kept when it threw them away, newest first",
            history);
    s->footer(HistoryFooter);
    s->require_subcommand(0, 1);
    addJson(s, o);
    CLI::App* h = s->add_subcommand("show", "print an entry as show does");
    h->footer(HistoryFooter);
    subs.push_back({h, historyShow});
    addJson(h, o);
    addSlot(h, o, "only this slot");
    positional(h, "ID", o.historyId, "the entry's number or file name");
    h = s->add_subcommand("restore", "write an entry to a bank file");
    h->footer(HistoryFooter);
    subs.push_back({h, historyRestore});
    h->add_flag("--force", o.force, "replace FILE when it exists");
    positional(h, "ID", o.historyId, "the entry's number or file name");
    positional(h, "FILE", o.file, "the bank file to write (\"-\": standard output)");
    return subs;
}

// The file a writing command reads, changes and saves, or nothing; unpack
// locks its own files.
const std::string* rewrittenFile(const std::string& command, const Options& o) {
    if (o.dryRun)
        return nullptr;
    if (command == "export")
        return &o.out;
    if (command == "set" || command == "repair")
        return &o.file;
    for (const char* name : {"import", "pack", "copy", "swap", "move", "clear"})
        if (command == name)
            return &o.bank;
    return nullptr;
}

// The command named on the line: the first argument that is not an option.
std::string commandName(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i].empty() || args[i][0] != '-')
            return args[i];
    return {};
}

// "tonevault-cli: COMMAND: what" and where to read more; only the latter
// when `what` is empty.
void usageMessage(std::ostream& err, const std::string& command, const std::string& what) {
    if (!what.empty())
        err << Program << ": " << (command.empty() ? "" : command + ": ") << what << '\n';
    err << "Try '" << Program << (command.empty() ? "" : " " + command)
        << " --help' for more information.\n";
}

int parseAndRun(std::vector<std::string> args, Io& io, std::ostream& out, std::ostream& err) {
    Options o;
    CLI::App app(Description, Program);
    app.set_version_flag("--version", std::string(Program) + " " + ProjectVersion);
    app.footer(Footer);
    app.require_subcommand(1);
    const std::vector<Subcommand> subs = build(app, o);

    const std::string command = commandName(args);
    const bool known = std::any_of(subs.begin(), subs.end(), [&](const Subcommand& s) {
        return s.app->get_name() == command;
    });
    if (args.size() < 2) {
        usageMessage(err, {}, "no command given");
        return ExitError;
    }
    // Before a command only --help and --version have a meaning.
    if (command.empty()) {
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] != "-h" && args[i] != "--help" && args[i] != "--version") {
                usageMessage(err, {}, "unrecognized option '" + args[i] + "'");
                return ExitError;
            }
        }
    }
    if (!command.empty() && !known) {
        usageMessage(err, {}, "unknown command '" + command + "'");
        return ExitError;
    }
    // find's conditions follow "--"; CLI11 would take them for more files.
    const auto dashes = std::find(args.begin(), args.end(), "--");
    const bool help = std::any_of(args.begin(), dashes,
                                  [](const std::string& a) { return a == "-h" || a == "--help"; });
    if (command == "find" && !help) {
        if (dashes == args.end()) {
            usageMessage(err, command, "give the conditions after '--'");
            return ExitError;
        }
        o.conditions.assign(dashes + 1, args.end());
        args.erase(dashes, args.end());
        if (o.conditions.empty()) {
            usageMessage(err, command, "no condition given after '--'");
            return ExitError;
        }
    }

    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        usageMessage(err, known ? command : std::string(), e.what());
        return ExitError;
    }

    // Backwards: a command's own subcommands (history show) come after it,
    // and both count as parsed.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        const Subcommand& s = *it;
        if (!s.app->parsed())
            continue;
        Command c(o, io, err);
        try {
            // Held from before the file is read until its replacement is in
            // place, so that two commands rewriting one file take turns.
            WriteLock lock;
            if (const std::string* file = rewrittenFile(s.app->get_name(), o); file && *file != "-")
                lock = lockForWriting(pathOf(*file));
            return s.run(c);
        } catch (const FileUsageError& e) {
            err << Program << ": " << shownPath(pathOf(e.file())) << ": " << e.what() << '\n';
            usageMessage(err, command, {});
            return ExitError;
        } catch (const UsageError& e) {
            usageMessage(err, command, e.what());
            return ExitError;
        }
    }
    usageMessage(err, {}, "no command given");
    return ExitError;
}

} // namespace

int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
    Io io(in, out);
    int status = ExitError;
    try {
        status = parseAndRun(args, io, out, err);
    } catch (const FileError& e) {
        err << Program << ": " << shownPath(e.path()) << ": " << e.reason() << '\n';
        status = ExitError;
    } catch (const std::exception& e) {
        err << Program << ": " << e.what() << '\n';
        status = ExitError;
    }
    // A full disk behind standard output must not pass for success: export's
    // file would be lost without a word. A reader that went away (a pipe into
    // head) is no error: the command ends quietly.
    out.flush();
    if (!out) {
        const int error = outputError(out);
        if (error == EPIPE)
            return status;
        err << Program << ": standard output: " << std::generic_category().message(error) << '\n';
        return ExitError;
    }
    return status;
}

} // namespace tonevault::cli
