/*
 * Tests the QSettings-backed settings store against real files in a private temporary folder. A
 * test opens a store on a path, then reads through readInteger or the window-settings readers, and
 * writes by calling writeWindowSettings. It then reopens the path with a fresh store or a plain
 * QSettings to see what reached the disk. The cases cover the default location, round trips,
 * integer parsing, garbage and unparsable lines, paths that cannot hold a file, FIFOs and files
 * over the size limit. Where saving is impossible, the write must throw a FileError naming the
 * path the store was opened on.
 */
#include "files/file_error.h"
#include "settings/qsettings_store.h"
#include "settings/window_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tonevault;

namespace {

// Gives every test its own QTemporaryDir, which is deleted together with the fixture.
class QSettingsStoreTest : public ::testing::Test {
  protected:
    // Every path used below lies in this folder, so nothing can run without it.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes raw bytes to a file in the folder and returns its full path. A failed open is
    // recorded as a test failure, but the path is still returned.
    QString put(const QString& name, const QByteArray& bytes) {
        QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Closes as the program does, with the design values; the write must
    // fail and name the file. Gives the reason.
    static std::string failedWriteReason(QSettingsStore& store, const QString& name) {
        try {
            writeWindowSettings(store, WindowSettings{});
            ADD_FAILURE() << "the write did not fail";
        } catch (const FileError& e) {
            // The path is compared with the name exactly as given, so the store must report its
            // own argument and not a resolved or canonical path.
            EXPECT_EQ(QString::fromStdString(e.path().string()), name);
            return e.reason();
        }
        // Reached only after ADD_FAILURE. The empty reason it returns also fails the callers'
        // non-empty and equality checks.
        return {};
    }

    QTemporaryDir dir;
};

} // namespace

// The suite's main points XDG_CONFIG_HOME at a private folder, so this default store never touches
// the settings of the user running the tests.
TEST_F(QSettingsStoreTest, TheProgramsStoreIsTheUsersOwnFile) {
    QSettingsStore store;
    EXPECT_EQ(store.location(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/Halvorsand/Tonevault.conf");
}

TEST_F(QSettingsStoreTest, ValuesWrittenAreReadByTheNextRun) {
    // The subfolder in this path is never created by the test, so writing must create it.
    const QString file = dir.filePath("Halvorsand/Tonevault.conf");
    {
        QSettingsStore store(file);
        EXPECT_FALSE(store.keyExists());
        EXPECT_EQ(store.readInteger("MainTop"), std::nullopt);
        WindowSettings s;
        // A negative left and the largest int32 top must come back exactly; WindowPosition is
        // {left, top}.
        s.main = {-1200, 2147483647};
        s.showLoadInfo = false;
        writeWindowSettings(store, s);
    }
    QSettingsStore store(file);
    EXPECT_TRUE(store.keyExists());
    EXPECT_EQ(store.readInteger("MainLeft"), -1200);
    EXPECT_EQ(store.readInteger("MainTop"), 2147483647);
    // A false flag is read back as 0. InfoTop 303 shows that untouched fields are written with
    // their design values.
    EXPECT_EQ(store.readInteger("Show Patch Load Info"), 0);
    EXPECT_EQ(store.readInteger("InfoTop"), 303);
}

// Only plain decimal whole numbers that fit in int32 count. The value 4294967296 is 2^32 and
// overflows. A comma-separated value, hex, a fraction, an empty value, letters and a missing key
// all give nullopt.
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
    // sizeof raw - 1 drops only the terminating NUL. The leading embedded NUL stays, which it
    // would not if the array were taken as a C string.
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
    // The reopened file yields EQLeft 607, so closing replaced the garbage with a readable file of
    // the design values.
    EXPECT_EQ(store.readInteger("EQLeft"), 607);
}

// One path is an existing folder, the other has a regular file as its parent. Neither can be read
// or written as the settings file.
TEST_F(QSettingsStoreTest, AnUnreadableStoreGivesTheDefaultsAndAFailedWriteNamesTheFile) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.conf"));
    put("file", "x");
    for (const QString& name : {dir.filePath("folder.conf"), dir.filePath("file/Tonevault.conf")}) {
        SCOPED_TRACE(name.toStdString());
        QSettingsStore store(name);
        EXPECT_EQ(readMainWindowSettings(store), MainWindowSettings{});
        EXPECT_FALSE(failedWriteReason(store, name).empty());
    }
}

// One line QSettings cannot parse must not cost the file's other keys: they
// are written back with the nine values, and the file as it was is kept
// beside it.
TEST_F(QSettingsStoreTest, ALineThatCannotBeParsedKeepsEveryOtherKeyAndTheFileAsBad) {
    // Each case appends one line after two good groups. The unparsed flag says whether QSettings
    // reports a format error, which decides whether a .bad copy must appear.
    struct Case {
        const char* what;
        QByteArray line;
        bool unparsed; // QSettings reports it
    } cases[] = {
        {"a stray word", "stray\n", true},
        {"an unclosed group", "[broken\n", true},
        {"a lone backslash", "\\\n", true},
        {"binary bytes", QByteArray("\x89PNG\r\n\x1a\n\xff\xfe\x01\n"), true},
        {"a NUL in a key, which QSettings takes", QByteArray("x\0y=1\n", 6), false},
    };
    // Numbers the per-case file names.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray original =
            "[General]\nMainTop=5\nForeign=kept\n[Other]\nkeep=me\n" + c.line;
        // A file of its own each: QSettings caches what it read by name.
        const QString file = put(QString("Tonevault%1.conf").arg(n++), original);
        {
            QSettingsStore store(file);
            // Reading MainTop 5 shows that the keys ahead of the bad line are still read.
            EXPECT_EQ(store.readInteger("MainTop"), 5);
            WindowSettings s;
            s.main.top = 9;
            writeWindowSettings(store, s);
        }
        // A plain QSettings must reopen the result without error, so the bad line is not written
        // back. Keys of both foreign groups survive next to MainTop 9 and the default EQLeft 607.
        QSettings written(file, QSettings::NativeFormat);
        EXPECT_EQ(written.status(), QSettings::NoError);
        EXPECT_EQ(written.value("Other/keep").toString(), "me");
        EXPECT_EQ(written.value("Foreign").toString(), "kept");
        EXPECT_EQ(written.value("MainTop").toInt(), 9);
        EXPECT_EQ(written.value("EQLeft").toInt(), 607);
        // The original bytes go to the file's name with ".bad" appended, only when QSettings
        // reported the line. The NUL case must leave no such file.
        QFile bad(file + ".bad");
        if (!c.unparsed) {
            EXPECT_FALSE(bad.exists());
            continue;
        }
        ASSERT_TRUE(bad.open(QIODevice::ReadOnly)) << "the unreadable file is kept";
        EXPECT_EQ(bad.readAll(), original);
    }
}

// QSettings opens the file blocking and reads it whole before the first
// window: a FIFO would hang the start, a huge file would slow it. Either
// starts with the defaults, and closing says why nothing was saved and
// leaves the file as it was.
TEST_F(QSettingsStoreTest, AFifoOrAnOversizedFileGivesTheDefaultsAndIsNotWritten) {
    const QString fifo = dir.filePath("fifo.conf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Should the store wait on the FIFO after all, a writer comes along to
    // end the wait, and the test fails instead of hanging.
    std::atomic<bool> done = false;
    // Set only when the watcher gives up waiting, which lets the test tell a blocked store from a
    // quick one.
    std::atomic<bool> rescued = false;
    // Polls done for up to 100 × 100 ms, ten seconds, then opens the FIFO for writing without
    // blocking. A writer's open releases a reader blocked in open, and it fails harmlessly when no
    // reader waits.
    std::thread rescue([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done)
            return;
        rescued = true;
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });

    // Both files are this head, then a ';' comment line of 'x's, then a newline.
    const QByteArray head = "[General]\nMainTop=5\n";
    // Size is head + 1 + (SizeLimit - head - 2) + 1 = SizeLimit bytes. The next file's filler is
    // one longer, so it is SizeLimit + 1.
    const QString atLimit =
        put("limit.conf",
            head + ";" + QByteArray(QSettingsStore::SizeLimit - head.size() - 2, 'x') + "\n");
    const QString overLimit =
        put("over.conf",
            head + ";" + QByteArray(QSettingsStore::SizeLimit - head.size() - 1, 'x') + "\n");
    ASSERT_EQ(QFileInfo(atLimit).size(), QSettingsStore::SizeLimit);
    // Snapshot of the oversized file, to prove later that the failed close left it unchanged.
    const QByteArray overBytes = [&] {
        QFile f(overLimit);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    {
        // Exactly SizeLimit bytes is still read; only a larger file is refused.
        QSettingsStore store(atLimit);
        EXPECT_EQ(store.readInteger("MainTop"), 5) << "a file of the limit's size is read";
    }
    const std::pair<QString, const char*> cases[] = {
        {fifo, "Not a regular file"},
        {overLimit, "File too large"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name.toStdString());
        QSettingsStore store(name);
        // The refused file counts as no settings at all, not as settings with bad values.
        EXPECT_FALSE(store.keyExists());
        EXPECT_EQ(readMainWindowSettings(store), MainWindowSettings{});
        EXPECT_EQ(failedWriteReason(store, name), reason);
    }
    // Stops the watcher before joining, so the join returns within one 100 ms sleep.
    done = true;
    rescue.join();
    EXPECT_FALSE(rescued) << "the store waited on the FIFO";
    // Still not a regular file, so closing did not replace the FIFO with one.
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    QFile over(overLimit);
    ASSERT_TRUE(over.open(QIODevice::ReadOnly));
    EXPECT_EQ(over.readAll(), overBytes);
}
