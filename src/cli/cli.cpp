/*
 * Implements the command-line tool on CLI11: makeApp builds one App whose subcommands come from
 * registeredCommands, all sharing one Context that carries the I/O and the exit status.
 * parseAndRun checks the command name and stray options itself, lets a command's TakeRest see the
 * raw arguments, then parses, running the command as its subcommand's callback. runCli wraps it,
 * reports file and other errors, and checks standard output after a final flush.
 */
#include "cli.h"

#include "commands.h"
#include "files/file_error.h"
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

// The command named on the line: the first argument that is not an option.
std::string commandName(const std::vector<std::string>& args) {
    // Starts at 1 to skip the program name. An empty argument also ends the search; parseAndRun
    // then treats it as no command and rejects it as an unrecognized option.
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
    Context c(io, err);
    const std::unique_ptr<CLI::App> app = makeApp(c);

    const std::string command = commandName(args);
    const CLI::App& top = *app;
    // Matched by exact name only; with no command the predicate matches nothing, so `named` stays
    // null.
    const std::vector<const CLI::App*> matching = top.get_subcommands(
        [&](const CLI::App* sub) { return !command.empty() && sub->get_name() == command; });
    const CLI::App* named = matching.empty() ? nullptr : matching.front();
    const bool known = named != nullptr;
    // Only the program name: runCli({"tonevault-cli"}) prints "no command given" and returns
    // ExitError.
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
    // Arguments after "--" are operands, so a "--help" there, as a file name, does not ask for
    // help.
    const auto dashes = std::find(args.begin(), args.end(), "--");
    const bool help = std::any_of(args.begin(), dashes,
                                  [](const std::string& a) { return a == "-h" || a == "--help"; });
    // A command with a TakeRest gets the whole argument list before CLI11 parses it, unless help
    // was asked for; its UsageError is reported under the command's name.
    if (const Context::TakeRest* take = known ? c.takeRest(named) : nullptr; take && !help) {
        try {
            (*take)(args);
        } catch (const UsageError& e) {
            usageMessage(err, command, e.what());
            return ExitError;
        }
    }

    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    try {
        // The command runs as its subcommand's callback, at the end of the
        // parse.
        app->parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp& e) {
        // CLI11 ends the parse with an exception for help and version requests; app->exit prints
        // their text and returns the status CLI11 gives them.
        return app->exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app->exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app->exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        // Names the command only when one was recognized; errors before any command get the plain
        // program prefix.
        usageMessage(err, known ? command : std::string(), e.what());
        return ExitError;
    } catch (const FileUsageError& e) {
        // The offending file's name comes first, then only the pointer to --help, with no second
        // message.
        err << Program << ": " << shownPath(pathOf(e.file())) << ": " << e.what() << '\n';
        usageMessage(err, command, {});
        return ExitError;
    } catch (const UsageError& e) {
        usageMessage(err, command, e.what());
        return ExitError;
    }
    if (app->get_subcommands().empty()) {
        usageMessage(err, {}, "no command given");
        return ExitError;
    }
    // The status the command set in the shared Context while running as its callback.
    return c.status;
}

} // namespace

std::unique_ptr<CLI::App> makeApp(Context& c) {
    auto app = std::make_unique<CLI::App>(Description, Program);
    app->set_version_flag("--version", std::string(Program) + " " + ProjectVersion);
    app->footer(Footer);
    app->require_subcommand(1);
    for (const AddCommand add : registeredCommands())
        add(*app, c);
    return app;
}

int runCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err) {
    Io io(in, out);
    // ExitError stays the result if parseAndRun throws; a FileError reports its path and reason,
    // any other std::exception only its text.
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
