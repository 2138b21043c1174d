// tonevault-cli check: the values the editor would reject.
#include "cli/commands.h"
#include "cli/record_view.h"
#include "model/windows1252.h"

#include <CLI/CLI.hpp>

namespace tonevault::cli {

struct CheckArgs {
    std::vector<std::string> files;
    std::optional<std::string> type;
    bool json = false;
};

int runCheck(const CheckArgs& a, Context& c) {
    for (const std::string& file : a.files)
        expectKind(file, FileKind::PatchText, a.type);
    int status = ExitOk;
    Json results = Json::array();
    // One record for every file: each read sets all its values anew.
    PatchRecord rec{};
    for (const std::string& file : a.files) {
        if (!c.out())
            break;
        const bool ok = eachFile(c, [&] {
            // The report is all a check shows, and only the values make it:
            // the texts are not read.
            const LoadReport report = c.io.readPatch(file, rec, PatchParts::Values);
            // Repaired line ends are not a problem: every reader fixes them,
            // and a checkout with LF line ends must not fail the check.
            if (report.failures > 0)
                status = std::max(status, ExitProblems);
            const std::string name = displayName(file);
            if (a.json) {
                Json failed = Json::array();
                for (const ReadFailure& f : report.failed)
                    failed.push_back(
                        {{"field", fieldInfo(f.field).name}, {"cell", utf8FromCp1252(f.cell)}});
                Json result = fileJson(name);
                result["failures"] = report.failures;
                result["repairs"] = report.repairs;
                result["cut"] = report.cut;
                result["failed"] = std::move(failed);
                results.push_back(std::move(result));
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
    if (a.json)
        c.out() << results.dump(4) << '\n';
    return status;
}

void addCheck(CLI::App& app, Context& c) {
    auto a = std::make_shared<CheckArgs>();
    CLI::App* s =
        addSubcommand(app, "check", "list the values the editor would reject, per patch text file");
    addJson(s, a->json);
    addType(s, c, a->type);
    positionals(s, c, "FILE", a->files, "patch text files", "patch");
    setRun(s, c, a, runCheck);
}

namespace {
const bool registered = registerCommand(20, addCheck);
} // namespace

} // namespace tonevault::cli
