/*
 * Tests how the command-line argument becomes a loaded patch or bank. The fixture makes a
 * one-patch text and a bank file whose 40 slot volumes equal their slot numbers. It then calls
 * HandleStartupArgument with two callbacks that record load reports and file-dialog filter
 * presets. Slot volumes show which reader ran: 77 after a patch, the slot number after a bank. The
 * cases check reader choice by name, the preset filter, missing files, argv bytes and relative
 * names.
 */
#include "files/bank_file.h"
#include "files/file_error.h"
#include "files/patch_text_writer.h"
#include "settings/startup_argument.h"
#include "support/file_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tonevault;
namespace fs = std::filesystem;

namespace {

class StartupArgumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The notes.txt case expects slot 1 to hold the volume 100 that this cleared bank leaves
        // when nothing loads.
        session.bank.clearAll();
        PatchRecord lead{};
        ClearPatch(lead);
        lead.Name.assign("Lead");
        lead.Volume = 77;
        patch = patchText(lead);
        Bank bank;
        bank.clearAll();
        // Slot s gets volume s, so slot 1 reads 1 and slot 40 reads 40 after a bank load.
        for (int s = 1; s <= SlotCount; ++s)
            bank[s].Volume = static_cast<std::uint8_t>(s);
        SaveBankFile(dir / "bank.bin", bank);
        // Kept to write under each bank case's name and to prove a bank file is left
        // byte-identical.
        bankBytes = test::readAll(dir / "bank.bin");
    }

    fs::path put(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        test::writeAll(p, bytes);
        return p;
    }

    // Records each report's text and each (path, filter) preset in call order.
    void handle(const fs::path& argument) {
        HandleStartupArgument(
            argument, session, [&](const LoadReport& r) { reports.push_back(r.text()); },
            [&](const fs::path& name, int filter) {
                presets.push_back({name, filter});
            });
    }

    test::TempDir dir;
    Session session;
    std::string patch;
    std::string bankBytes;
    std::vector<std::string> reports;
    std::vector<std::pair<fs::path, int>> presets;
};

} // namespace

// A name whose upper-cased form contains .KT9 or .KT8 goes to the patch reader with filter 2. One
// containing .KTB goes to the bank reader with filter 1. Any other name loads nothing and sets no
// preset. Latin-1 bytes in a name must not stop the match.
TEST_F(StartupArgumentTest, ReadsByTheNamesUpperCasedSubstrings) {
    struct Case {
        const char* name;
        bool isBank;
        int expectedVolume; // of slot 1 afterwards
        int filter;         // the dialogs' preset; 0 for none
    } cases[] = {
        {"Lead.kt9", false, 77, 2},    {"x.Kt8", false, 77, 2},      {"LEAD.KT9.BAK", false, 77, 2},
        {"LIVE.KTB", true, 1, 1},      {"notes.txt", false, 100, 0}, {"sets/live.ktb", true, 1, 1},
        {"caf\xE9.kt9", false, 77, 2}, // Latin-1, not valid UTF-8
        {"caf\xE9.ktb", true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.bank.clearAll();
        presets.clear();
        const fs::path p = put(c.name, c.isBank ? bankBytes : patch);
        handle(p);
        EXPECT_EQ(session.bank[1].Volume, c.expectedVolume);
        if (c.filter == 0) {
            EXPECT_TRUE(presets.empty());
        } else {
            ASSERT_EQ(presets.size(), 1u);
            EXPECT_EQ(presets[0], std::make_pair(p, c.filter));
        }
    }
    // The last case loaded a bank, so slot 40 holds 40; no case produced a report.
    EXPECT_EQ(session.bank[40].Volume, 40) << "a bank fills all 40 slots";
    EXPECT_TRUE(reports.empty());
    // An empty path loads nothing and adds no preset; the one left is the last case's.
    handle(fs::path());
    EXPECT_EQ(presets.size(), 1u);
}

// argv[1] must come back as its raw bytes, invalid UTF-8 included. With argc 1 the result is
// empty.
TEST_F(StartupArgumentTest, TheFirstArgumentIsTakenAsItsBytes) {
    char program[] = "tonevault";
    char name[] = "sets/caf\xE9 \xFF.kt9";
    char* argv[] = {program, name, nullptr};
    EXPECT_EQ(startupArgument(2, argv).native(), std::string(name));
    EXPECT_TRUE(startupArgument(1, argv).empty());
}

// Each reader throws FileError for a missing file before touching the bank or the presets, so slot
// 1 keeps the 5 set beforehand.
TEST_F(StartupArgumentTest, AMissingFileThrowsAndPresetsNothing) {
    session.bank[1].Volume = 5;
    EXPECT_THROW(handle(dir / "gone.kt9"), FileError);
    EXPECT_THROW(handle(dir / "gone.ktb"), FileError);
    EXPECT_TRUE(presets.empty());
    EXPECT_EQ(session.bank[1].Volume, 5);
}

// ".KTB" anywhere in the name counts, not only at its end.
TEST_F(StartupArgumentTest, ABankNameOnlyHasToContainItsExtension) {
    const auto p = put("live.ktb.bak", bankBytes);
    handle(p);
    EXPECT_EQ(session.bank[40].Volume, 40);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].second, 1);
}

TEST_F(StartupArgumentTest, ANameThatPassesBothTestsEndsAsTheBankAndStaysIntact) {
    const fs::path p = put("set.kt9.ktb", bankBytes);
    handle(p);
    // Read first as a patch text (which finds no table in a bank's bytes),
    // then as the bank, whose slot 1 wins.
    ASSERT_EQ(reports.size(), 1u);
    // The failed patch read ends in one report, not an exception, so the bank read still follows.
    EXPECT_EQ(reports[0], "Failed on 13 entries.");
    EXPECT_EQ(session.bank[1].Volume, 1);
    EXPECT_EQ(session.bank[40].Volume, 40);
    // Each reader sets a preset, so there are two; the bank's filter 1 comes last.
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets.back(), std::make_pair(p, 1));
    EXPECT_EQ(test::readAll(p), bankBytes) << "the line-end repair must leave a bank file alone";
}

// A relative name is the file in the folder the program was started in: it
// reaches the reader and the dialogs as that absolute path, its bytes kept.
TEST_F(StartupArgumentTest, ARelativeNameIsMadeAbsoluteAgainstTheWorkingFolder) {
    // The working folder is restored before the ASSERT, which would return early and leave later
    // tests in the temporary folder.
    const fs::path before = fs::current_path();
    const fs::path bank = put("sets/caf\xE9.ktb", bankBytes);
    fs::current_path(dir.path());
    handle("sets/caf\xE9.ktb");
    // Computed while still in the folder, so it must match what the handler passed on.
    const fs::path absolute = absoluteName("sets/caf\xE9.ktb");
    fs::current_path(before);
    ASSERT_EQ(presets.size(), 1u);
    // Compared as native bytes, so the name must be joined to the working folder with no
    // normalisation or re-encoding.
    EXPECT_EQ(presets[0].first.native(), (dir.path() / "sets/caf\xE9.ktb").native());
    EXPECT_TRUE(fs::equivalent(presets[0].first, bank));
    EXPECT_EQ(absolute, presets[0].first);
    EXPECT_EQ(absoluteName(bank), bank) << "an absolute name stays as it is";
    // An empty name stays empty instead of becoming the working folder.
    EXPECT_TRUE(absoluteName(fs::path()).empty());
}
