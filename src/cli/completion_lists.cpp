// Writes the parts of tonevault-cli's bash completion that follow from its
// commands, as bash: the commands, each command's options and the kinds of
// its positional arguments, what each option's value is, and which commands
// take words after "--". The build runs it over the same command
// declarations the program is made of, so the completion cannot drift from
// the program.
#include "commands.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tonevault::cli;

std::string joined(const std::vector<std::string>& words, const char* separator = " ") {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : separator) + word;
    return text;
}

struct Lists {
    std::vector<std::string> commands;
    std::vector<std::pair<std::string, std::string>> arguments;   // command, kinds
    std::vector<std::pair<std::string, std::string>> options;     // command, options
    std::vector<std::pair<std::string, std::string>> rest;        // command, kind after "--"
    std::vector<std::pair<std::string, std::string>> subcommands; // command, its own commands
    std::map<std::string, std::string> valueKinds;                // option, kind of its value
    std::string error;
};

// A command and, under "COMMAND SUB", its own subcommands.
void describe(const CLI::App& command, const std::string& name, const Context& c, Lists& lists) {
    std::vector<std::string> kinds;
    bool open = false; // a kind that takes the rest came: none after it is reached
    std::vector<std::string> options;
    for (const CLI::Option* option : command.get_options()) {
        const std::string kind = c.kindOf(option);
        if (option->get_positional() && !option->nonpositional()) {
            if (!open)
                kinds.push_back(kind.empty() ? "word" : kind);
            open = open || (kind.size() > 3 && kind.compare(kind.size() - 3, 3, "...") == 0);
            continue;
        }
        for (const std::string& lname : option->get_lnames()) {
            options.push_back("--" + lname);
            if (option->get_items_expected_max() == 0)
                continue;
            const std::string valueKind = kind.empty() ? "value" : kind;
            auto [it, added] = lists.valueKinds.emplace("--" + lname, valueKind);
            if (!added && it->second != valueKind)
                lists.error = "--" + lname + " takes a " + it->second + " in one command and a " +
                              valueKind + " in another";
        }
    }
    const std::vector<const CLI::App*> subs =
        command.get_subcommands([](const CLI::App*) { return true; });
    // A command of its own commands takes one of them first.
    if (kinds.empty() && !subs.empty())
        kinds.push_back("subcommand");
    lists.arguments.emplace_back(name, joined(kinds));
    lists.options.emplace_back(name, joined(options));
    if (c.takeRest(&command)) {
        std::string kind;
        for (const CLI::Option* option : command.get_options())
            if (option->get_positional() && !option->nonpositional())
                kind = c.kindOf(option); // the last positional names what follows "--"
        lists.rest.emplace_back(name, kind);
    }
    std::vector<std::string> subNames;
    for (const CLI::App* sub : subs) {
        subNames.push_back(sub->get_name());
        describe(*sub, name + " " + sub->get_name(), c, lists);
    }
    if (!subNames.empty())
        lists.subcommands.emplace_back(name, joined(subNames));
}

void printCase(std::ostream& out, const char* function, const char* variable,
               const std::vector<std::pair<std::string, std::string>>& rows, const char* format,
               const std::string& otherwise) {
    out << function << "() {\n    case $1 in\n";
    for (const auto& [key, value] : rows) {
        std::string line = format;
        line.replace(line.find('%'), 1, value);
        out << "        \"" << key << "\") " << variable << '=' << line << " ;;\n";
    }
    out << "        *) " << variable << '=' << otherwise << " ;;\n    esac\n}\n";
}

} // namespace

int main() {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    Io io(in, out);
    Context c(io, err);
    const std::unique_ptr<CLI::App> app = makeApp(c);

    Lists lists;
    const CLI::App& top = *app;
    for (const CLI::App* command : top.get_subcommands([](const CLI::App*) { return true; })) {
        lists.commands.push_back(command->get_name());
        describe(*command, command->get_name(), c, lists);
    }
    if (!lists.error.empty()) {
        std::cerr << "tonevault-cli-completion-lists: " << lists.error << '\n';
        return 1;
    }
    std::vector<std::string> topOptions;
    for (const CLI::Option* option : top.get_options())
        for (const std::string& lname : option->get_lnames())
            topOptions.push_back("--" + lname);

    std::ostream& o = std::cout;
    o << "_tonevault_cli_commands=\"" << joined(lists.commands) << "\"\n";
    o << "_tonevault_cli_top_options=\"" << joined(topOptions) << "\"\n\n";
    o << "# Sets `kinds` to what the positional arguments of a command (\"history\", or\n"
         "# \"history show\" for a command's own subcommand) are, in order.\n";
    printCase(o, "_tonevault_cli_arguments", "kinds", lists.arguments, "(%)", "()");
    o << "\n# Sets `options` to the command's options.\n";
    printCase(o, "_tonevault_cli_options", "options", lists.options, "\"%\"", "\"--help\"");
    std::vector<std::pair<std::string, std::string>> valueKinds(lists.valueKinds.begin(),
                                                                lists.valueKinds.end());
    o << "\n# Sets `kind` to what an option's value is; empty for an option that takes\n"
         "# none.\n";
    printCase(o, "_tonevault_cli_value_kind", "kind", valueKinds, "%", "\"\"");
    o << "\n# Sets `kind` to what the words after \"--\" are, for a command that takes\n"
         "# them; empty for any other.\n";
    printCase(o, "_tonevault_cli_rest_kind", "kind", lists.rest, "%", "\"\"");
    o << "\n# Sets `subcommands` to a command's own commands (\"history show\").\n";
    printCase(o, "_tonevault_cli_subcommands", "subcommands", lists.subcommands, "\"%\"", "\"\"");
    return 0;
}
