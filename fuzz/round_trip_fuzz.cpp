// A valid record built from the fuzzer's bytes, written as a patch text file
// and read back: every value returns, and every text as the writer and the
// reader's trimming leave it.
#include "files/line_end_repair.h"
#include "files/patch_text_reader.h"
#include "files/patch_text_writer.h"
#include "files/text_ops.h"
#include "fuzz_support.h"
#include "model/parameter_table.h"

#include <algorithm>
#include <cstring>

using namespace tonevault;

namespace {

// Texts never hold what the reader searches for ('|' and ':' of the markers,
// and the 'y' of "patch by"): a marker inside a text is a known limit of the
// file format, not a fault. Any other byte goes, control bytes included.
constexpr std::string_view Banned = "|:y";

// What the writer makes of a text: control bytes become blanks.
std::string asWritten(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return out;
}

std::string readBack(std::string_view s, std::size_t limit) {
    return TrimText(asWritten(s).substr(0, std::min(s.size(), limit)));
}

PatchRecord recordFrom(fuzz::ByteSource& in) {
    PatchRecord rec;
    std::memset(&rec, 0, sizeof rec);
    ClearPatch(rec);
    // The modulation type first: the other values' ranges depend on it.
    setFieldValue(rec, Field::ModType, in.between(0, 6));
    for (const Parameter& p : Parameters) {
        if (p.field == Field::ModType)
            continue;
        if (p.read == ReadRule::AttenuationStep) {
            const std::int32_t step = in.between(0, 32 + 20 + 1);
            setFieldValue(rec, p.field,
                          step <= 32   ? step
                          : step <= 52 ? 33 + 3 * (step - 33)
                                       : 100);
        } else if (const auto range = rangeFor(p, rec)) {
            setFieldValue(rec, p.field, in.between(range->min, range->max));
        }
    }
    rec.Name.assign(in.text(40, Banned));
    rec.Author.assign(in.text(40, Banned));
    rec.Email.assign(in.text(40, Banned));
    // Notes short enough not to wrap.
    for (auto& note : rec.Notes)
        note.assign(in.text(61, Banned));
    return rec;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteSource in(data, size);
    const PatchRecord written = recordFrom(in);
    std::string text = patchText(written);
    fuzz::check(repairLineEnds(text) == 0, "a written file needs no repair");

    PatchRecord read = written;
    const LoadReport report = parsePatchText(text, read);
    fuzz::check(report.failures == 0, "every written value is accepted");
    for (const Parameter& p : Parameters) {
        const std::int32_t expected = exists(p, written) ? fieldValue(written, p.field) : 0;
        fuzz::check(fieldValue(read, p.field) == expected, "every value reads back");
    }
    fuzz::check(read.Name.text() == readBack(written.Name.text(), 30), "the name reads back");
    fuzz::check(read.Author.text() == readBack(written.Author.text(), 30), "the author reads back");
    fuzz::check(read.Email.text() == readBack(written.Email.text(), 30), "the e-mail reads back");
    // An empty first note lets every later line move up by one.
    const std::size_t shift = readBack(written.Notes[0].text(), 80).empty() ? 1 : 0;
    for (std::size_t i = 0; i < 20; ++i) {
        const std::size_t from = i + shift;
        const std::string expected = from < 20 ? readBack(written.Notes[from].text(), 80) : "";
        fuzz::check(read.Notes[i].text() == expected, "every note line reads back");
    }
    return 0;
}
