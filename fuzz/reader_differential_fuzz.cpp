// The lean reader against the plain one it replaced (tests/reference/): the
// same lines, repairs, record and rejected cells for every input.
#include "files/line_end_repair.h"
#include "files/patch_text_reader.h"
#include "fuzz_support.h"
#include "reference/reference_reader.h"

#include <cstring>

using namespace tonevault;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::check(patchTextLines(bytes) == reference::patchTextLines(bytes), "the same lines");

    PatchRecord expected;
    // Both records start from the same 0xA5 fill, so the memcmp at the end also compares bytes
    // that neither reader writes.
    std::memset(&expected, 0xA5, sizeof expected);
    PatchRecord got = expected;
    // The reference reader takes the raw bytes and reports its own repair count; the lean path
    // below repairs a copy first and then parses that copy.
    const LoadReport want = reference::readPatchBytes(bytes, expected);

    std::string content(bytes);
    const unsigned repairs = repairLineEnds(content);
    const LoadReport have = parsePatchText(content, got);

    fuzz::check(repairs == want.repairs, "the same repairs");
    fuzz::check(have.failures == want.failures, "the same failure count");
    // The sizes are compared before the loop, so indexing have.failed by want's count stays in
    // range; the cells are compared in order, by field and cell.
    fuzz::check(have.failed.size() == want.failed.size(), "the same rejected cells");
    for (std::size_t i = 0; i < want.failed.size(); ++i)
        fuzz::check(have.failed[i].field == want.failed[i].field &&
                        have.failed[i].cell == want.failed[i].cell,
                    "the same rejected cells");
    fuzz::check(std::memcmp(&got, &expected, sizeof got) == 0, "the same record");
    return 0;
}
