// tonevault-cli list: one line per slot of each bank.
#include "cli/commands.h"
#include "cli/text_escapes.h"
#include "model/windows1252.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

namespace {

std::size_t shownWidth(std::string_view utf8) {
    std::size_t n = 0;
    for (const char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

struct ListArgs {
    std::vector<std::string> files;
    std::optional<std::string> type;
    bool json = false;
};

int runList(const ListArgs& a, Context& c) {
    for (const std::string& file : a.files)
        expectKind(file, FileKind::Bank, a.type);
    int status = ExitOk;
    Json rows = Json::array();
    FileHeaders headers(a.files.size());
    // One bank for every file, as find does.
    const auto bank = std::make_unique<Bank>();
    std::string line;
    for (std::size_t i = 0; i < a.files.size() && c.out(); ++i) {
        const std::string& file = a.files[i];
        const bool ok = eachFile(c, [&] {
            c.io.loadScratchBank(file, *bank);
            std::size_t nameWidth = 0;
            for (const PatchRecord& rec : bank->records())
                nameWidth = std::max(nameWidth, shownWidth(escapedText(rec.Name.text())));
            if (!a.json)
                headers.print(c.out(), displayName(file));
            for (int s = 1; s <= SlotCount; ++s) {
                const PatchRecord& rec = (*bank)[s];
                if (a.json) {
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
                line.assign(s < 10 ? 1 : 0, ' ');
                line += std::to_string(s);
                line += "  ";
                line += slotName(s);
                if (!name.empty() || !author.empty()) {
                    line += "  ";
                    line += name;
                }
                if (!author.empty()) {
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
    if (a.json)
        c.out() << rows.dump(4) << '\n';
    return status;
}

void addList(CLI::App& app, Context& c) {
    auto a = std::make_shared<ListArgs>();
    CLI::App* s =
        addSubcommand(app, "list", "one line per slot: slot, patch number, name and author");
    addJson(s, a->json);
    addType(s, c, a->type);
    positionals(s, c, "BANK", a->files, "banks", "bank");
    setRun(s, c, a, runList);
}

namespace {
const bool registered = registerCommand(30, addList);
} // namespace

} // namespace tonevault::cli
