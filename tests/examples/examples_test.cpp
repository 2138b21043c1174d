/*
 * Ties the shipped demo bank to its forty patch-text sources by running the real command-line
 * tool: the sources must check clean and need no repair, packing them must reproduce the bank byte
 * for byte, and unpacking the bank must give back the sources. A last test loads the bank and
 * requires its content to use every on/off block, CcTarget, ModType and RevType within the
 * editor's ranges. Each test gets its own temporary folder from the fixture, and failures that
 * mean the bank and its sources drifted apart end with the Regenerate hint.
 */
#include "files/bank_file.h"
#include "files/patch_text_reader.h"
#include "model/parameter_table.h"
#include "support/file_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace tonevault {
namespace {

namespace fs = std::filesystem;

const fs::path Examples = TONEVAULT_EXAMPLES;
const fs::path DemoBank = Examples / "demo.ktb";
const fs::path DemoSources = Examples / "demo";

// The message every failure below ends with: how to bring the bank back in
// step after editing its sources.
const char* const Regenerate =
    "\n(after editing examples/demo/*.kt9: build/bin/tonevault-cli pack examples/demo "
    "examples/demo.ktb)";

std::string readBytes(const fs::path& path) {
    return tonevault::test::readAll(path);
}

// The name is the slot's patch number name plus ".kt9", the same name unpack writes, which the
// unpack test relies on when it compares file by file.
fs::path sourceOf(int slot) {
    return DemoSources / (std::string(patchNumberName(slot)) + ".kt9");
}

struct CliRun {
    int status;
    std::string output;
};

// Output and errors are merged so a failure message shows both; a run still going after 60 seconds
// fails the expectation, and a crash gives status -1 so it can never pass as a zero exit.
CliRun cli(const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(TONEVAULT_CLI_EXE, args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll().toStdString()};
}

QString qpath(const fs::path& p) {
    return QString::fromStdString(p.string());
}

class DemoBankTest : public ::testing::Test {
  protected:
    // Stops the test before any step writes under an invalid temporary path.
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    fs::path tmp(const char* name) const { return fs::path(tmp_.path().toStdString()) / name; }

  private:
    QTemporaryDir tmp_;
};

TEST_F(DemoBankTest, SourcesAreFortyPatchTextFilesThatCheckClean) {
    QStringList files{"check"};
    for (int slot = 1; slot <= SlotCount; ++slot) {
        ASSERT_TRUE(fs::is_regular_file(sourceOf(slot))) << sourceOf(slot);
        files << qpath(sourceOf(slot));
    }
    // Counting every entry of the folder catches any file beyond the forty, since pack is handed
    // the whole folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(DemoSources), fs::directory_iterator()),
              SlotCount)
        << "examples/demo holds files that are not packed into the bank";

    const CliRun check = cli(files);
    EXPECT_EQ(check.status, 0) << check.output;

    // A checkout that turned CR LF into LF would still check clean (every
    // reader repairs line ends) but would no longer pack to the same bank.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        PatchRecord rec{};
        // An empty report means the reader found nothing in the file that needed repair.
        const LoadReport report = readPatchTextFile(sourceOf(slot), rec, RepairMode::InMemory);
        EXPECT_TRUE(report.empty()) << sourceOf(slot) << ": " << report.text();
    }
}

TEST_F(DemoBankTest, BankIsExactlyItsSourcesPacked) {
    const CliRun pack = cli({"pack", qpath(DemoSources), qpath(tmp("packed.ktb"))});
    ASSERT_EQ(pack.status, 0) << pack.output;
    // Comparing with == instead of EXPECT_EQ keeps a failure from printing two whole bank images.
    EXPECT_TRUE(readBytes(tmp("packed.ktb")) == readBytes(DemoBank))
        << "examples/demo.ktb differs from its sources" << Regenerate;
}

TEST_F(DemoBankTest, UnpackAndPackGiveBackTheSameBytes) {
    const CliRun unpack = cli({"unpack", qpath(DemoBank), qpath(tmp("unpacked"))});
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const fs::path file = tmp("unpacked") / sourceOf(slot).filename();
        EXPECT_TRUE(readBytes(file) == readBytes(sourceOf(slot)))
            << sourceOf(slot) << " is not what the bank unpacks to" << Regenerate;
    }

    const CliRun pack = cli({"pack", qpath(tmp("unpacked")), qpath(tmp("again.ktb"))});
    ASSERT_EQ(pack.status, 0) << pack.output;
    EXPECT_EQ(fs::file_size(tmp("again.ktb")), BankFileSize);
    EXPECT_TRUE(readBytes(tmp("again.ktb")) == readBytes(DemoBank));
}

// The demo is there to show the editor off: every value within the ranges the
// editor keeps, every effect block and pedal target in use, distinct names,
// and the notes used up to their last line somewhere.
TEST_F(DemoBankTest, ShowsEveryBlockWithValuesTheEditorKeeps) {
    // A Bank holds the whole file image, so it is kept on the heap rather than on the stack.
    auto bank = std::make_unique<Bank>();
    LoadBankFile(DemoBank, *bank);

    std::set<std::string> names;
    std::set<std::int32_t> ccTargets, modTypes, revTypes;
    std::set<Field> switchedOn;
    int fullNotes = 0;
    int withNotes = 0;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const PatchRecord& rec = (*bank)[slot];
        const std::string where = "patch " + std::string(patchNumberName(slot));
        EXPECT_FALSE(rec.Name.empty()) << where;
        EXPECT_TRUE(names.insert(std::string(rec.Name.text())).second)
            << where << " repeats the name " << rec.Name.text();

        for (const Parameter& p : Parameters) {
            const std::int32_t v = fieldValue(rec, p.field);
            // Only fields that have a range for this record are checked; rangeFor takes the
            // record, so a range may depend on the patch's other settings.
            if (const auto range = rangeFor(p, rec)) {
                EXPECT_TRUE(range->contains(v))
                    << where << ' ' << fieldInfo(p.field).name << ' ' << v;
            }
            // Any nonzero value counts as switched on, so the set ends up holding each on/off
            // field used by at least one patch.
            if (p.form == Form::OnOff && v != 0)
                switchedOn.insert(p.field);
        }
        ccTargets.insert(rec.CcTarget);
        modTypes.insert(rec.ModType);
        revTypes.insert(rec.RevType);

        int lines = 0;
        // A note counts as a used line when it is not empty; a patch whose count reaches
        // NoteLineCount shows the notes filled to the last line.
        for (const auto& note : rec.Notes)
            lines += note.empty() ? 0 : 1;
        withNotes += lines > 0 ? 1 : 0;
        fullNotes += lines == NoteLineCount ? 1 : 0;
    }

    int switches = 0;
    for (const Parameter& p : Parameters)
        switches += p.form == Form::OnOff ? 1 : 0;
    // Only on/off fields ever enter the set, so equal counts mean every one of them was on in some
    // patch.
    EXPECT_EQ(static_cast<int>(switchedOn.size()), switches) << "an effect block is never used";
    // Each name list gives the number of choices, so equal sizes mean every CcTarget, ModType and
    // RevType value appears in some patch.
    EXPECT_EQ(ccTargets.size(), CcTargetNames.size());
    EXPECT_EQ(modTypes.size(), ModTypeNames.size());
    EXPECT_EQ(revTypes.size(), RevTypeNames.size());
    EXPECT_GE(fullNotes, 1) << "no patch uses all twenty note lines";
    EXPECT_GE(withNotes, 3);
    EXPECT_LT(withNotes, SlotCount) << "some patches should show that notes are optional";
}

} // namespace
} // namespace tonevault

// QProcess, used to run the real tonevault-cli, wants an application object.
int main(int argc, char* argv[]) {
    // The application object must exist before any test starts a QProcess.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
