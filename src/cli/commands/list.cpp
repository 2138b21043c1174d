// tonevault-cli list: one line per slot of each bank.
#include "cli/commands.h"
#include "cli/text_escapes.h"
#include "model/windows1252.h"

#include <CLI/CLI.hpp>

#include <array>

namespace tonevault::cli {

struct ListArgs {
    std::vector<std::string> files;
    std::optional<std::string> type;
    bool json = false;
};

int runList(const ListArgs& a, Context& c) {
    // Every file is checked to be a bank before any is loaded.
    for (const std::string& file : a.files)
        expectKind(file, FileKind::Bank, a.type);
    int status = ExitOk;
    Json rows = Json::array();
    FileHeaders headers(a.files.size());
    // One bank for every file, as find does.
    const auto bank = std::make_unique<Bank>();
    // Reused for every file and cleared each time, so their buffers are not allocated again.
    std::string names;
    std::string lines;
    // Stops once the output stream has failed.
    for (std::size_t i = 0; i < a.files.size() && c.out(); ++i) {
        const std::string& file = a.files[i];
        const bool ok = eachFile(c, [&] {
            c.io.loadScratchBank(file, *bank);
            // JSON lists every slot, including those with an empty name and author.
            if (a.json) {
                for (int s = 1; s <= SlotCount; ++s) {
                    const PatchRecord& rec = (*bank)[s];
                    Json row = fileJson(displayName(file));
                    row["slot"] = s;
                    row["patch"] = slotName(s);
                    row["name"] = utf8FromCp1252(rec.Name.text());
                    row["author"] = utf8FromCp1252(rec.Author.text());
                    rows.push_back(std::move(row));
                }
                return;
            }
            // Every name escaped once, into one string: where each ends and
            // how wide it is shown.
            names.clear();
            // ends[0] stays 0 and ends[s+1] is where name s stops, so name s is names[ends[s],
            // ends[s+1]); for "Pad" and "Lead", ends begins 0, 3, 7.
            std::array<std::size_t, SlotCount + 1> ends{};
            std::array<std::size_t, SlotCount> widths{};
            std::size_t nameWidth = 0;
            for (std::size_t s = 0; s < widths.size(); ++s) {
                // The returned width is the shown width, which is what the author column is
                // aligned by, since escapes can make the text longer than the name.
                widths[s] = appendEscapedText(names, bank->records()[s].Name.text());
                ends[s + 1] = names.size();
                // The widest shown name sets where every author column starts.
                nameWidth = std::max(nameWidth, widths[s]);
            }
            headers.print(c.out(), displayName(file));
            // The bank's lines in one string, written at once.
            lines.clear();
            for (std::size_t s = 0; s < widths.size(); ++s) {
                const PatchRecord& rec = bank->records()[s];
                const int slot = static_cast<int>(s) + 1;
                // Slot numbers are right-aligned in two columns: " 9", then "10".
                if (slot < 10)
                    lines += ' ';
                lines += std::to_string(slot);
                lines += "  ";
                lines += slotName(slot);
                // The name column is written when there is a name or an author, so an author
                // always follows a name column, even an empty one.
                if (!rec.Name.text().empty() || !rec.Author.text().empty()) {
                    lines += "  ";
                    // For people: control characters as escapes.
                    lines.append(names, ends[s], ends[s + 1] - ends[s]);
                }
                if (!rec.Author.text().empty()) {
                    // Pads to the widest name plus two spaces: widest 10 and this name 4 gives 8
                    // spaces.
                    lines.append(nameWidth - widths[s] + 2, ' ');
                    appendEscapedText(lines, rec.Author.text());
                }
                lines += '\n';
            }
            c.out() << lines;
        });
        // A failed file makes the status ExitError, but the remaining files are still listed.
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
