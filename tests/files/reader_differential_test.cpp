// The lean reader against the plain one it replaced (tests/reference/): the
// same record, counts and rejected cells for real files, for random records'
// files with every kind of damage done to them, and for random bytes.
#include "files/line_end_repair.h"
#include "files/patch_text_reader.h"
#include "files/patch_text_writer.h"
#include "model/parameter_table.h"
#include "reference/reference_reader.h"
#include "support/file_support.h"

#include <algorithm>
#include <cstring>
#include <random>

using namespace tonevault;

namespace {

// Bytes and pieces that steer the reader down its less common paths.
const std::string_view Tokens[] = {
    "\r",       "\n",          "\r\n",         "\r\r\n",      "\n\n",     "\x1A",   "|",
    "|-------", "Patch Name:", "Patch Notes:", "patch by",    "PATCH BY", "E-MAIL", "e-mail:",
    "EMAIL",    " ",           "\t",           "  |    ",     "-oo",      "-OO",    "On",
    "gRu",      "hI",          "1.50",         "0.2",         "16.0",     "-24",    "100",
    "1e1",      "2x",          "+7",           "99999999999", ".",        "\xE9",   "\0",
};

// A seeded source of test input: random byte strings, damaged copies of a text, and randomly
// filled records. Every method draws from the one generator, so the same seed and the same order
// of calls give the same inputs, and a failure repeats.
class Damage {
  public:
    explicit Damage(unsigned seed) : gen_(seed) {}

    // Uniform in [0, n-1]. For n == 0 it returns 0 without drawing, because n - 1 would wrap to
    // the largest size_t; callers pass the size of a possibly empty string.
    std::size_t below(std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(gen_);
    }

    // The "\0" entry of Tokens is built from a C string, so its length is 0; it is turned into a
    // one-byte NUL here so a real NUL reaches the input.
    std::string_view token() {
        const std::string_view t = Tokens[below(std::size(Tokens))];
        return t.empty() ? std::string_view("\0", 1) : t;
    }

    // From 0 to 399 pieces, about one in three a single random byte and the rest tokens, so the
    // empty string is among the results.
    std::string randomBytes() {
        std::string s;
        const std::size_t pieces = below(400);
        for (std::size_t i = 0; i < pieces; ++i) {
            if (below(3) == 0)
                s += static_cast<char>(below(256));
            else
                s += token();
        }
        return s;
    }

    // Applies 1 to 6 edits in turn. Inserting a token takes two of the eight cases, so it happens
    // twice as often as each other edit.
    std::string damaged(std::string s) {
        const std::size_t edits = 1 + below(6);
        for (std::size_t e = 0; e < edits; ++e) {
            // at may equal s.size(); insert, erase and substr all accept that position, so edits
            // at the very end are covered.
            const std::size_t at = below(s.size() + 1);
            switch (below(8)) {
            case 0:
                if (!s.empty())
                    s[below(s.size())] = static_cast<char>(below(256));
                break;
            case 1:
            case 2:
                s.insert(at, token());
                break;
            case 3:
                // A count past the end only erases to the end, so erase and substr never throw for
                // these positions.
                s.erase(at, below(200));
                break;
            case 4: {
                const std::string piece = s.substr(at, below(300));
                // The copied piece goes to a second random position, which may come before or
                // after where it was taken from.
                s.insert(below(s.size() + 1), piece);
                break;
            }
            case 5:
                s.insert(at, std::string(60 + below(200), 'x'));
                break;
            case 6:
                // Every CRLF becomes LF or CR CR LF, which tests the line-end repair counts.
                s = replaceAll(s, "\r\n", below(2) == 0 ? "\n" : "\r\r\n");
                break;
            case 7:
                s.resize(below(s.size() + 1));
                break;
            }
        }
        return s;
    }

    // Every byte, padding included, is random, so a reader that touches a byte it should leave
    // shows up in the byte comparison. If sizeof rec is 10, the copies are 4, 4 and 2 bytes.
    PatchRecord record() {
        PatchRecord rec;
        auto* bytes = reinterpret_cast<unsigned char*>(&rec);
        for (std::size_t i = 0; i < sizeof rec; i += 4) {
            const std::uint32_t word = static_cast<std::uint32_t>(gen_());
            std::memcpy(bytes + i, &word, std::min<std::size_t>(4, sizeof rec - i));
        }
        // Texts of every length, so notes wrap and names are cut.
        rec.Name.length = static_cast<std::uint8_t>(below(41));
        rec.Author.length = static_cast<std::uint8_t>(below(41));
        rec.Email.length = static_cast<std::uint8_t>(below(41));
        // About one note in three is empty, and the rest are 0 to 80 long.
        for (auto& note : rec.Notes)
            note.length = static_cast<std::uint8_t>(below(3) == 0 ? 0 : below(81));
        return rec;
    }

  private:
    // Replaces non-overlapping matches from left to right: with to "\n", "a\r\nb\r\n" gives
    // "a\nb\n".
    static std::string replaceAll(const std::string& s, std::string_view from,
                                  std::string_view to) {
        std::string out;
        std::size_t pos = 0;
        for (std::size_t at; (at = s.find(from, pos)) != std::string::npos; pos = at + from.size())
            out.append(s, pos, at - pos).append(to);
        return out.append(s, pos);
    }

    // The one generator behind every draw.
    std::mt19937 gen_;
};

// Both readers on the same bytes, from the same starting record.
testing::AssertionResult sameReading(const std::string& bytes, const PatchRecord& start) {
    // Both readers start from the same copy of start, so fields that neither reader writes compare
    // equal.
    PatchRecord expected = start;
    const LoadReport want = reference::readPatchBytes(bytes, expected);

    std::string content = bytes;
    // The lean path repairs line ends first and then parses the repaired copy; its repair count
    // must equal the one the reference reader reports.
    const unsigned repairs = repairLineEnds(content);
    PatchRecord got = start;
    const LoadReport have = parsePatchText(content, got);

    auto differ = [&](const char* what) {
        return testing::AssertionFailure()
               << what << " differ on " << testing::PrintToString(bytes);
    };
    if (repairs != want.repairs)
        return differ("repair counts");
    if (have.failures != want.failures || have.failed.size() != want.failed.size())
        return differ("failure counts");
    for (std::size_t i = 0; i < want.failed.size(); ++i)
        if (have.failed[i].field != want.failed[i].field ||
            have.failed[i].cell != want.failed[i].cell)
            return differ("rejected cells");
    // memcmp covers the whole object, padding included, so the lean reader must change exactly the
    // bytes the reference reader changes.
    if (std::memcmp(&got, &expected, sizeof got) != 0)
        return differ("records");
    if (patchTextLines(bytes) != reference::patchTextLines(bytes))
        return differ("lines");
    return testing::AssertionSuccess();
}

// One time in three it returns one of the fixture files, read once into the static array;
// otherwise it returns the writer's text for a random record.
std::string sample(Damage& damage) {
    static const std::string fixtures[] = {
        test::readAll(test::fixture("cleared_patch.kt9")),
        test::readAll(test::fixture("full_patch.kt9")),
        test::readAll(test::fixture("lead.kt9")),
        test::readAll(test::fixture("cli-two-failures.kt9")),
    };
    if (damage.below(3) == 0)
        return fixtures[damage.below(std::size(fixtures))];
    return patchText(damage.record());
}

} // namespace

TEST(ReaderDifferential, RealAndWrittenFiles) {
    Damage damage(1);
    // The starting record is drawn after the sample, so it is unrelated to the record the text
    // came from.
    for (int n = 0; n < 300; ++n)
        ASSERT_TRUE(sameReading(sample(damage), damage.record()));
}

TEST(ReaderDifferential, DamagedFiles) {
    Damage damage(2);
    for (int n = 0; n < 3000; ++n)
        ASSERT_TRUE(sameReading(damage.damaged(sample(damage)), damage.record()));
}

TEST(ReaderDifferential, RandomBytes) {
    Damage damage(3);
    for (int n = 0; n < 1000; ++n)
        ASSERT_TRUE(sameReading(damage.randomBytes(), damage.record()));
}

TEST(ReaderDifferential, LineEndRepair) {
    Damage damage(4);
    for (int n = 0; n < 3000; ++n) {
        // Odd n gives random bytes and even n a damaged sample.
        std::string bytes = n % 2 ? damage.randomBytes() : damage.damaged(sample(damage));
        std::string expected = bytes;
        // Both bytes and expected are repaired in place, so the input is kept for the failure
        // message.
        const std::string original = bytes;
        ASSERT_EQ(repairLineEnds(bytes), reference::repairLineEnds(expected))
            << testing::PrintToString(original);
        ASSERT_EQ(bytes, expected) << testing::PrintToString(original);
    }
}

// A read of the values only (as check makes) gives the whole read's report
// and values, byte for byte, and leaves the texts as a cleared patch has them.
TEST(ReaderDifferential, ValuesOnlyReadingMatchesTheWholeReading) {
    Damage damage(5);
    for (int n = 0; n < 3000; ++n) {
        std::string bytes = n % 3 == 0   ? damage.randomBytes()
                            : n % 3 == 1 ? damage.damaged(sample(damage))
                                         : sample(damage);
        // Both reads get already repaired text, as the lean path does in sameReading.
        repairLineEnds(bytes);
        const PatchRecord start = damage.record();
        PatchRecord whole = start;
        const LoadReport want = parsePatchText(bytes, whole);
        PatchRecord values = start;
        const LoadReport have = parsePatchText(bytes, values, PatchParts::Values);

        PatchRecord cleared = start;
        // The texts a cleared patch has, starting from the same random bytes as the reads.
        clearValuesAndTexts(cleared);
        // What the values-only read must give: the whole read's values with the cleared texts.
        PatchRecord expected = whole;
        expected.Name = cleared.Name;
        expected.Notes = cleared.Notes;
        expected.Author = cleared.Author;
        expected.Email = cleared.Email;
        ASSERT_EQ(std::memcmp(&values, &expected, sizeof values), 0)
            << testing::PrintToString(bytes);
        ASSERT_EQ(have.failures, want.failures) << testing::PrintToString(bytes);
        ASSERT_EQ(have.failed.size(), want.failed.size()) << testing::PrintToString(bytes);
        for (std::size_t i = 0; i < want.failed.size(); ++i) {
            ASSERT_EQ(have.failed[i].field, want.failed[i].field);
            ASSERT_EQ(have.failed[i].cell, want.failed[i].cell);
        }
    }
}
