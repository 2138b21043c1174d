/*
 * Table-driven checks of three parsers for command-line arguments: slot numbers, file kinds judged
 * from a path, and field names. Each table pairs an input with what the parser must give back,
 * with nothing standing for a rejection.
 */
#include "cli/cli_args.h"
#include "cli/fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tonevault::cli {
namespace {

TEST(CliArgs, SlotParsing) {
    struct Case {
        std::string text;
        std::optional<int> slot;
    };
    // A slot is either a plain number 1..40, with leading zeros allowed, or a U-number in either
    // case with two digits. The tens digit t and the units digit u (1 to 4) give slot 4t + u: U54
    // is 4*5 + 4 = 24, and U61 is 25. Signs, spaces, extra characters, wrong digit counts and
    // overflowing numbers are refused.
    const Case cases[] = {
        {"1", 1},
        {"40", 40},
        {"05", 5},
        {"11", 11},
        {"U11", 5},
        {"u11", 5},
        {"U01", 1},
        {"U94", 40},
        {"U54", 24},
        {"U15", std::nullopt}, // each group of four runs x1..x4
        {"U61", 25},
        {"0", std::nullopt},
        {"41", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1x", std::nullopt},
        {"", std::nullopt},
        {"U", std::nullopt},
        {"U1", std::nullopt},
        {"U05", std::nullopt},
        {"U60", std::nullopt},
        {"U00", std::nullopt},
        {"U011", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("slot text '" + c.text + "'");
        EXPECT_EQ(parseSlot(c.text), c.slot);
    }
}

TEST(CliArgs, FileKindFromName) {
    struct Case {
        const char* path;
        FileKind kind;
    };
    // Case is ignored, and only the last path component is judged. A trailing slash therefore
    // leaves no name and gives Unknown.
    const Case cases[] = {
        {"song.kt9", FileKind::PatchText},      {"OLD.KT8", FileKind::PatchText},
        {"lead.Kt9.bak", FileKind::PatchText}, // contained, not only at the end
        {"live.ktb", FileKind::Bank},           {"dir/LIVE.KTB", FileKind::Bank},
        {"notes.txt", FileKind::Unknown},       {"kt9", FileKind::Unknown},
        {"bank.ktb/readme", FileKind::Unknown}, // only the file's own name counts
        {"songs.kt9/", FileKind::Unknown},      {"/dir/x.kt8", FileKind::PatchText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileKindOf(c.path), c.kind);
    }
}

TEST(CliArgs, FieldNames) {
    struct Case {
        const char* text;
        std::optional<std::string> name; // as spelled back, or nothing for an unknown name
    };
    // Lookup ignores case and returns the canonical spelling. Notes takes an index 0..19 written
    // exactly between brackets.
    const Case cases[] = {
        {"DlyTime1", "DlyTime1"},  {"dlytime1", "DlyTime1"},    {"REVON", "RevOn"},
        {"name", "Name"},          {"Email", "Email"},          {"notes", "Notes"},
        {"Notes[0]", "Notes[0]"},  {"notes[19]", "Notes[19]"},  {"Notes[20]", std::nullopt},
        {"Notes[]", std::nullopt}, {"Notes[-1]", std::nullopt}, {"Notes[1 ]", std::nullopt},
        {"Notes 1", std::nullopt}, {"E-mail", std::nullopt},    {"Volumen", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<FieldRef> f = findField(c.text);
        EXPECT_EQ(f ? std::optional<std::string>(f->name()) : std::nullopt, c.name);
    }
}

} // namespace
} // namespace tonevault::cli
