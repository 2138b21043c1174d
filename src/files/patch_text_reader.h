#pragma once

#include "line_end_repair.h"
#include "model/bank.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tonevault {

struct Parameter;

// No patch text file comes near this size (one is about 2 KB): a longer file
// is read only this far, as if it ended here, so an endless line cannot keep
// the reader busy.
inline constexpr std::size_t PatchTextReadLimit = 1 << 20;

struct ReadFailure {
    Field field;
    std::string cell; // the cell text the reader rejected, as trimmed
};

// What reading one patch text file found.
struct LoadReport {
    unsigned failures = 0;
    unsigned repairs = 0;
    std::vector<ReadFailure> failed; // in reading order
    // The file was longer than PatchTextReadLimit; the rest was not read.
    bool cut = false;

    bool empty() const { return failures == 0 && repairs == 0 && !cut; }
    // "Failed on F entries." and/or "Fixed Kt-8/9 file on R locations.",
    // joined by a line feed; the cut note alone when that is all there is to
    // say; empty when there is nothing to report.
    std::string text() const;
    // Says how far a cut file was read; empty when it was read whole.
    std::string cutNote() const;
};

// The lines a patch text file is read as: a CR or CR LF ends a line, a lone
// LF is an ordinary character, 0x1A ends the input; at most 101 lines, each
// cut to its first 80 characters.
std::vector<std::string> patchTextLines(std::string_view bytes);

// What a read fills in: the whole patch, or only its values (the name,
// notes, author and e-mail stay cleared) for a caller that wants no more
// than the report, which only the values make.
enum class PatchParts { All, Values };

// Builds `out` from the text of a patch text file (already repaired): starts
// from the cleared values, finds the table and the labelled lines, validates
// every value and wraps the notes at 61 columns. Sets failures and failed;
// fill bytes of `out` are not touched.
LoadReport parsePatchText(std::string_view bytes, PatchRecord& out,
                          PatchParts parts = PatchParts::All);

// Reads one trimmed table cell into its value by the value's rule (the
// modulation values by `rec`'s ModType), as parsePatchText does. False when
// the cell breaks the rule; the value is then left as it was.
bool readTableCell(const Parameter& p, std::string_view cell, PatchRecord& rec);

// Repairs (in place or in memory), reads and parses a file into `out`.
// Throws FileError when the file cannot be read.
LoadReport readPatchTextFile(const std::filesystem::path& path, PatchRecord& out,
                             RepairMode mode = RepairMode::InPlace,
                             PatchParts parts = PatchParts::All);

// Shows the load report to the user; the editor uses a message box.
using ReportSink = std::function<void(const LoadReport&)>;

// The editor's Open: repairs the file in place, reads it into SpareRecord,
// hands a non-empty report to `report` when ShowLoadInfo is set, then copies
// SpareRecord into slot CurrentPatch. On a FileError nothing has changed.
LoadReport ReadPatchText(const std::filesystem::path& path, Session& session,
                         const ReportSink& report);

} // namespace tonevault
