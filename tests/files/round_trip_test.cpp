#include "files/line_end_repair.h"
#include "files/patch_text_reader.h"
#include "files/patch_text_writer.h"
#include "files/text_ops.h"
#include "model/parameter_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace tonevault;

namespace {

// Texts free of the markers' key characters ('|' and ':'), with blanks, tabs
// and Windows-1252 letters to exercise the trimming.
constexpr std::string_view Alphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "  \t.,-_@!()#&'+=\xE9\xFC\xA9";

class RandomPatch {
  public:
    explicit RandomPatch(unsigned seed) : gen_(seed) {}

    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }

    std::string text(int maxLength) {
        std::string s(static_cast<std::size_t>(between(0, maxLength)), ' ');
        for (char& c : s)
            c = Alphabet[static_cast<std::size_t>(between(0, int(Alphabet.size()) - 1))];
        return s;
    }

    PatchRecord make() {
        PatchRecord rec;
        // Fill bytes and text residue random too: the reader must leave them.
        auto* bytes = reinterpret_cast<unsigned char*>(&rec);
        for (std::size_t i = 0; i < sizeof rec; ++i)
            bytes[i] = static_cast<unsigned char>(between(0, 255));
        for (const Parameter& p : Parameters) {
            std::int32_t v;
            if (p.read == ReadRule::AttenuationStep) {
                static constexpr int steps[] = {0, 17, 31, 32, 33, 60, 90, 100};
                v = steps[between(0, 7)];
            } else if (const auto range = rangeFor(p, rec)) {
                v = between(range->min, range->max);
            } else {
                v = between(-99, 100); // a value the type does not use
            }
            setFieldValue(rec, p.field, v);
        }
        rec.Name.assign(text(40));
        rec.Author.assign(text(40));
        rec.Email.assign(text(40));
        for (auto& note : rec.Notes)
            note.assign(between(0, 2) == 0 ? "" : text(61));
        return rec;
    }

  private:
    std::mt19937 gen_;
};

// What the writer makes of a text: control bytes (the tab among them) become
// blanks.
std::string asWritten(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

std::string first30(std::string_view s) {
    return TrimText(asWritten(s).substr(0, std::min<std::size_t>(s.size(), 30)));
}

} // namespace

TEST(PatchTextRoundTrip, RandomValidRecordsReadBackAsWritten) {
    RandomPatch random(20240611);
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE(n);
        const PatchRecord written = random.make();
        std::string text = patchText(written);
        EXPECT_EQ(repairLineEnds(text), 0u);

        PatchRecord read = written; // fill bytes are the reader's to leave alone
        const LoadReport report = parsePatchText(text, read);
        EXPECT_EQ(report.failures, 0u);

        for (const Parameter& p : Parameters) {
            // The third modulation value is not written for types 3 and up.
            const std::int32_t expected = exists(p, written) ? fieldValue(written, p.field) : 0;
            EXPECT_EQ(fieldValue(read, p.field), expected) << fieldInfo(p.field).name;
        }
        EXPECT_EQ(read.Name.text(), first30(written.Name.text()));
        EXPECT_EQ(read.Author.text(), first30(written.Author.text()));
        EXPECT_EQ(read.Email.text(), first30(written.Email.text()));

        // An empty first note lets every later line move up by one.
        const std::size_t shift = TrimText(written.Notes[0].text()).empty() ? 1 : 0;
        for (std::size_t i = 0; i < 20; ++i) {
            const std::size_t from = i + shift;
            const std::string expected =
                from < 20 ? TrimText(asWritten(written.Notes[from].text())) : "";
            EXPECT_EQ(read.Notes[i].text(), expected) << "note " << i;
        }
        // Only the fields and the texts' first bytes changed.
        EXPECT_EQ(read.fill3, written.fill3);
        EXPECT_EQ(read.fill1847, written.fill1847);
        EXPECT_EQ(read.fill89, written.fill89);
    }
}
