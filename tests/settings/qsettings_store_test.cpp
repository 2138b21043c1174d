#include "files/file_error.h"
#include "settings/qsettings_store.h"
#include "settings/window_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tonevault;

namespace {

class QSettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(QSettingsStoreTest, TheProgramsStoreIsTheUsersOwnFile) {
    QSettingsStore store;
    EXPECT_EQ(store.location(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/Halvorsand/Tonevault.conf");
}

TEST_F(QSettingsStoreTest, ValuesWrittenAreReadByTheNextRun) {
    const QString file = dir.filePath("Halvorsand/Tonevault.conf");
    {
        QSettingsStore store(file);
        EXPECT_FALSE(store.keyExists());
        EXPECT_EQ(store.readInteger("MainTop"), std::nullopt);
        WindowSettings s;
        s.main = {-1200, 2147483647};
        s.showLoadInfo = false;
        writeWindowSettings(store, s);
    }
    QSettingsStore store(file);
    EXPECT_TRUE(store.keyExists());
    EXPECT_EQ(store.readInteger("MainLeft"), -1200);
    EXPECT_EQ(store.readInteger("MainTop"), 2147483647);
    EXPECT_EQ(store.readInteger("Show Patch Load Info"), 0);
    EXPECT_EQ(store.readInteger("InfoTop"), 303);
}

TEST_F(QSettingsStoreTest, OnlyWholeNumbersInRangeAreIntegers) {
    const QString file = put("t.conf", "[General]\n"
                                       "a=7\n"
                                       "b=-40\n"
                                       "c=abc\n"
                                       "d=1.5\n"
                                       "e=4294967296\n"
                                       "f=\n"
                                       "g=1, 2\n"
                                       "h=0x10\n");
    QSettingsStore store(file);
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"a", 7},
        {"b", -40},
        {"c", std::nullopt},
        {"d", std::nullopt},
        {"e", std::nullopt},
        {"f", std::nullopt},
        {"g", std::nullopt},
        {"h", std::nullopt},
        {"missing", std::nullopt},
    };
    for (auto [name, expected] : cases)
        EXPECT_EQ(store.readInteger(name), expected) << name;
}

TEST_F(QSettingsStoreTest, AGarbageFileGivesTheDefaultsAndIsReplacedAtClose) {
    const char raw[] = "\x00\xff[[[=\x01\n\x89PNG\r\n\x1a\n=\n[General\nMainTop=";
    QByteArray garbage(raw, sizeof raw - 1);
    garbage += QByteArray(3000, '\xfe');
    const QString file = put("garbage.conf", garbage);
    {
        QSettingsStore store(file);
        EXPECT_EQ(readMainWindowSettings(store), MainWindowSettings{});
        EXPECT_EQ(readEqWindowSettings(store), (CompanionWindowSettings{{607, 152}, false}));
        writeWindowSettings(store, WindowSettings{});
    }
    QSettingsStore store(file);
    EXPECT_EQ(store.readInteger("EQLeft"), 607);
}

TEST_F(QSettingsStoreTest, AnUnreadableStoreGivesTheDefaultsAndAFailedWriteNamesTheFile) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.conf"));
    put("file", "x");
    for (const QString& name : {dir.filePath("folder.conf"), dir.filePath("file/Tonevault.conf")}) {
        SCOPED_TRACE(name.toStdString());
        QSettingsStore store(name);
        EXPECT_EQ(readMainWindowSettings(store), MainWindowSettings{});
        try {
            writeWindowSettings(store, WindowSettings{});
            ADD_FAILURE() << "the write did not fail";
        } catch (const FileError& e) {
            EXPECT_EQ(QString::fromStdString(e.path().string()), name);
            EXPECT_FALSE(e.reason().empty());
        }
    }
}
