// Arbitrary bytes as a patch text file: the line-end repair and the reader
// must take anything, and what they make of it must be a sound record.
#include "files/line_end_repair.h"
#include "files/patch_text_reader.h"
#include "fuzz_support.h"

#include <cstring>

using namespace tonevault;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The lines are checked on the raw bytes, before any repair.
    const auto lines = patchTextLines(bytes);
    fuzz::check(lines.size() <= 101, "at most 101 lines");
    for (const auto& line : lines)
        fuzz::check(line.size() <= 80, "lines of at most 80 characters");

    std::string content(bytes);
    const unsigned repairs = repairLineEnds(content);
    // A nonzero repair count must show in the content.
    fuzz::check(repairs == 0 || content != bytes, "a repair changes the content");
    // Inserted CRs may grow the content only up to RepairWorkArea; input that is already longer
    // than that must come back no longer than it went in.
    fuzz::check(content.size() <= std::max(bytes.size(), RepairWorkArea), "the work area holds");

    PatchRecord rec;
    // The 0xA5 fill makes unwritten bytes recognisable: each offset in the list below must still
    // hold 0xA5 after parsing.
    std::memset(&rec, 0xA5, sizeof rec);
    const LoadReport report = parsePatchText(content, rec);
    // Every failure must have exactly one entry in failed, and there are never more than 34.
    fuzz::check(report.failures <= 34 && report.failures == report.failed.size(),
                "one rejected cell per failure, at most 34");
    fuzz::check(rec.Name.length <= 30 && rec.Author.length <= 30 && rec.Email.length <= 30,
                "name, author and e-mail of at most 30 characters");
    // Each of the Notes is checked, including ones the input never reached.
    for (const auto& note : rec.Notes)
        fuzz::check(note.length <= 80, "note lines of at most 80 characters");
    const auto* raw = reinterpret_cast<const unsigned char*>(&rec);
    for (const std::size_t fill : {3,  15, 29, 30, 31, 33, 34, 35, 41, 42,  43,  49,  50,
                                   51, 61, 62, 63, 67, 83, 89, 90, 91, 101, 102, 103, 1847})
        fuzz::check(raw[fill] == 0xA5, "fill bytes untouched");
    return 0;
}
