#include "files/bank_file.h"
#include "files/file_error.h"
#include "files/native_path.h"
#include "files/patch_text_writer.h"
#include "settings/startup_argument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

using namespace tonevault;

namespace {

class StartupArgumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        session.bank.clearAll();
        PatchRecord lead{};
        ClearPatch(lead);
        lead.Name.assign("Lead");
        lead.Volume = 77;
        patch = QByteArray::fromStdString(patchText(lead));
        Bank bank;
        bank.clearAll();
        for (int s = 1; s <= SlotCount; ++s)
            bank[s].Volume = static_cast<std::uint8_t>(s);
        SaveBankFile(nativePath(dir.filePath("bank.bin")), bank);
        QFile f(dir.filePath("bank.bin"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        bankBytes = f.readAll();
    }

    QString put(const QString& name, const QByteArray& bytes) {
        const QString p = dir.filePath(name);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }

    void handle(const QString& argument) {
        HandleStartupArgument(
            argument, session, [&](const LoadReport& r) { reports.push_back(r.text()); },
            [&](const QString& name, int filter) {
                presets.push_back({name, filter});
            });
    }

    QTemporaryDir dir;
    Session session;
    QByteArray patch;
    QByteArray bankBytes;
    std::vector<std::string> reports;
    std::vector<std::pair<QString, int>> presets;
};

} // namespace

TEST_F(StartupArgumentTest, ReadsByTheNamesUpperCasedSubstrings) {
    struct Case {
        const char* name;
        bool isBank;
        int expectedVolume; // of slot 1 afterwards
        int filter;         // the dialogs' preset; 0 for none
    } cases[] = {
        {"Lead.kt9", false, 77, 2}, {"x.Kt8", false, 77, 2},      {"LEAD.KT9.BAK", false, 77, 2},
        {"LIVE.KTB", true, 1, 1},   {"notes.txt", false, 100, 0}, {"sets/live.ktb", true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.bank.clearAll();
        presets.clear();
        const QString p = put(c.name, c.isBank ? bankBytes : patch);
        handle(p);
        EXPECT_EQ(session.bank[1].Volume, c.expectedVolume);
        if (c.filter == 0) {
            EXPECT_TRUE(presets.empty());
        } else {
            ASSERT_EQ(presets.size(), 1u);
            EXPECT_EQ(presets[0], std::make_pair(p, c.filter));
        }
    }
    EXPECT_EQ(session.bank[40].Volume, 40) << "a bank fills all 40 slots";
    EXPECT_TRUE(reports.empty());
    handle(QString());
    EXPECT_EQ(presets.size(), 1u);
}

TEST_F(StartupArgumentTest, AMissingFileThrowsAndPresetsNothing) {
    session.bank[1].Volume = 5;
    EXPECT_THROW(handle(dir.filePath("gone.kt9")), FileError);
    EXPECT_THROW(handle(dir.filePath("gone.ktb")), FileError);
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
    const QString p = put("set.kt9.ktb", bankBytes);
    handle(p);
    // Read first as a patch text (which finds no table in a bank's bytes),
    // then as the bank, whose slot 1 wins.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Failed on 13 entries.");
    EXPECT_EQ(session.bank[1].Volume, 1);
    EXPECT_EQ(session.bank[40].Volume, 40);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets.back(), std::make_pair(p, 1));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bankBytes) << "the line-end repair must leave a bank file alone";
}
