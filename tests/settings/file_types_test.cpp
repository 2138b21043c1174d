// Register and Unregister Filetypes against the real freedesktop.org tools,
// in private data and configuration folders.
#include "files/file_error.h"
#include "settings/desktop_files.h"
#include "settings/file_types.h"
#include "support/qt_file_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <map>

using namespace tonevault;

namespace {

// Outcome of one tool run; the defaults are what run returns when the tool does not finish within
// its time limit.
struct Result {
    // Also -1 when the process did not exit normally, so a crash never reads as any real exit
    // code.
    int exitCode = -1;
    // Standard output and error merged, decoded as UTF-8 and trimmed, so a quiet run compares
    // equal to "".
    QString out;
};

using tonevault::test::readAll;
using tonevault::test::writeAll;

// Every file below a folder with its content.
std::map<QString, QByteArray> snapshot(const QString& root) {
    // Keyed by the path below root with its leading slash kept, e.g.
    // "/data/applications/x.desktop"; folders are not listed, so an empty folder left behind does
    // not change a snapshot.
    std::map<QString, QByteArray> files;
    // Hidden files are included, so dot-files under the data or config folders are compared too.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path.mid(root.size())] = readAll(path);
    }
    return files;
}

// Each test gets a fresh temporary folder holding the user's data and config folders, and an
// environment for the desktop tools that sees only those.
class FileTypesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // If the temporary folder could not be made, the test stops here before anything is
        // written.
        ASSERT_TRUE(dir.isValid());
        folders = {dir.filePath("data"), dir.filePath("config")};
        // The generic desktop, and only the folders given here: a Tonevault
        // installed on the machine must not answer for the one registered.
        env = QProcessEnvironment::systemEnvironment();
        // These variables steer xdg-mime towards a desktop-specific path; without them it takes
        // the generic one, which reads the XDG folders set below.
        for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                              "GNOME_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX", "XDG_CONFIG_DIRS"})
            env.remove(QString::fromLatin1(v));
        // HOME inside the temporary folder keeps the tools off the real user's files for anything
        // the XDG variables do not cover.
        env.insert("HOME", dir.filePath("home"));
        env.insert("XDG_DATA_HOME", folders.dataHome);
        env.insert("XDG_CONFIG_HOME", folders.configHome);
        // Folders that do not exist, so no system-wide entry or MIME package takes part unless a
        // test sets these again.
        env.insert("XDG_DATA_DIRS", dir.filePath("no-system-data"));
        env.insert("XDG_CONFIG_DIRS", dir.filePath("no-system-config"));
    }

    // Searches this process's PATH; env keeps the same PATH, so a tool found here is also found by
    // run.
    static bool haveTools(std::initializer_list<const char*> tools) {
        for (const char* tool : tools)
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return false;
        return true;
    }

    // Only child processes see env; the functions under test take their folders from the folders
    // field instead.
    Result run(const QString& program, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        // Sixty seconds at most; a hung tool yields the default Result, so the test fails instead
        // of waiting forever.
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAll()).trimmed()};
    }

    QString entryPath() const { return folders.dataHome + "/applications/tonevault.desktop"; }
    QString mimeApps() const { return folders.configHome + "/mimeapps.list"; }

    QTemporaryDir dir;
    DesktopFolders folders;
    QProcessEnvironment env;
};

} // namespace

// Expands to an unbraced if, so it must stand as a whole statement; when a tool is missing,
// GTEST_SKIP returns from the test body.
#define REQUIRE_TOOLS(...)                                                                         \
    if (!haveTools({__VA_ARGS__}))                                                                 \
    GTEST_SKIP() << "needs " #__VA_ARGS__ " (./test installs them)"

TEST_F(FileTypesTest, RegisterMakesTheDesktopOpenBothTypesWithTheProgram) {
    // No tool runner is passed, so register runs the real desktop tools.
    REQUIRE_TOOLS("desktop-file-validate", "xdg-mime", "mimetype", "update-mime-database",
                  "update-desktop-database");
    registerFreedesktopFileTypes(folders, "/usr/bin/tonevault");

    const Result validate = run("desktop-file-validate", {entryPath()});
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString();
    // Empty output means the validator reported neither errors nor warnings.
    EXPECT_EQ(validate.out, "");
    // A path without reserved characters goes into Exec unquoted, followed by %f for a single
    // file.
    EXPECT_TRUE(readAll(entryPath()).contains("\nExec=/usr/bin/tonevault %f\n"));

    // Each file holds only "x", so the type comes from the name alone; the upper-case name shows
    // the extension matches regardless of case.
    const std::pair<const char*, const char*> files[] = {
        {"lead.kt9", "application/x-tonevault-patch"},
        {"OLD.KT8", "application/x-tonevault-patch"},
        {"live.ktb", "application/x-tonevault-bank"},
    };
    for (auto [name, type] : files) {
        writeAll(dir.filePath(name), "x");
        EXPECT_EQ(run("xdg-mime", {"query", "filetype", dir.filePath(name)}).out, type) << name;
        EXPECT_EQ(run("xdg-mime", {"query", "default", type}).out, "tonevault.desktop") << type;
    }

    // Three names, each in eight PNG sizes and one SVG, make 27 files; removing each once and
    // ending with an empty list proves iconFiles holds exactly these, none twice.
    QStringList icons = iconFiles();
    for (const char* name : {"apps/tonevault", "mimetypes/application-x-tonevault-bank",
                             "mimetypes/application-x-tonevault-patch"}) {
        for (const char* size :
             {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
            EXPECT_TRUE(icons.removeOne(QString("hicolor/%1/%2.png").arg(size, name))) << name;
        EXPECT_TRUE(icons.removeOne(QString("hicolor/scalable/%1.svg").arg(name))) << name;
    }
    EXPECT_EQ(icons, QStringList()) << "no other icons";
    for (const QString& icon : iconFiles()) {
        const QByteArray written = readAll(folders.dataHome + "/icons/" + icon);
        EXPECT_EQ(written, iconFile(icon)) << icon.toStdString();
        // Each icon must equal the embedded bytes and begin with the PNG signature or an XML
        // declaration, so an empty file or a swapped format fails.
        EXPECT_TRUE(written.startsWith(icon.endsWith(".png") ? "\x89PNG" : "<?xml"));
    }
    EXPECT_EQ(readAll(folders.dataHome + "/mime/packages/tonevault.xml"), mimePackage());
}

TEST_F(FileTypesTest, TheExecLineStartsAProgramWhosePathIsAwkward) {
    REQUIRE_TOOLS("desktop-file-validate", "gio");
    // The program: a script that records how it was started.
    const QString folder = dir.filePath(R"(it's "my" $HOME\ `apps`)");
    const QString program = folder + "/tone vault";
    const QString record = dir.filePath("record");
    // The script writes under a temporary name and then renames it, so once the record exists its
    // content is complete and the polling below never reads half a file.
    writeAll(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" >\"$TONEVAULT_RECORD.tmp\"\n"
                      "mv \"$TONEVAULT_RECORD.tmp\" \"$TONEVAULT_RECORD\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("TONEVAULT_RECORD", record);
    // The dollar and percent in the file name check that %f hands over the path as one argument,
    // unexpanded.
    const QString patch = dir.filePath("my lead $1 100%.kt9");
    writeAll(patch, "x");

    // No caches are refreshed; gio launch reads the entry file it is given directly.
    const auto noTools = [](const QString&, const QStringList&) {};
    registerFreedesktopFileTypes(folders, program, noTools);
    Result validate = run("desktop-file-validate", {entryPath()});
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString();

    const Result launch = run("gio", {"launch", entryPath(), patch});
    ASSERT_EQ(launch.exitCode, 0) << launch.out.toStdString();
    // gio returns once the program is started; it writes its record at once.
    for (int i = 0; i < 200 && !QFile::exists(record); ++i)
        QThread::msleep(50);
    // One line each: the program's own path as $0, then the patch as its only argument.
    EXPECT_EQ(QString::fromUtf8(readAll(record)), program + "\n" + patch + "\n");

    // A "%" in the program's path is written as "%%". (GLib looks for the
    // program before it undoes that, so it cannot start one whose path holds
    // a "%", however the line is written.)
    registerFreedesktopFileTypes(folders, "/opt/100% sure/tonevault", noTools);
    validate = run("desktop-file-validate", {entryPath()});
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString();
    EXPECT_TRUE(readAll(entryPath()).contains("\nExec=\"/opt/100%% sure/tonevault\" %f\n"));
}

TEST_F(FileTypesTest, UnregisterRemovesExactlyWhatRegisterWroteAndTwiceChangesNothing) {
    REQUIRE_TOOLS("xdg-mime", "mimetype", "update-mime-database", "update-desktop-database");
    // A list that already holds other programs' defaults, one of them for the patch type, plus
    // another program's icon and entry; unregister must restore all of it.
    const QByteArray foreignList = "[Default Applications]\n"
                                   "text/plain=gedit.desktop;\n"
                                   "application/x-tonevault-patch=other.desktop;\n"
                                   "\n[Added Associations]\nimage/png=gimp.desktop;\n";
    writeAll(mimeApps(), foreignList);
    writeAll(folders.dataHome + "/icons/hicolor/48x48/apps/other.png", "other");
    writeAll(folders.dataHome + "/applications/other.desktop", "[Desktop Entry]\n");
    // Taken before register, so the comparison covers every file the register and unregister pair
    // touches.
    const auto before = snapshot(dir.path());

    registerFreedesktopFileTypes(folders, "/usr/bin/tonevault");
    EXPECT_EQ(run("xdg-mime", {"query", "default", "application/x-tonevault-patch"}).out,
              "tonevault.desktop");

    unregisterFreedesktopFileTypes(folders);
    auto after = snapshot(dir.path());
    // What the desktop's tools made of the folders is theirs to keep.
    std::erase_if(after, [](const auto& file) {
        return (file.first.startsWith("/data/mime/") &&
                !file.first.startsWith("/data/mime/packages/")) ||
               file.first == "/data/applications/mimeinfo.cache";
    });
    // Equal snapshots mean the list is back byte for byte, including the other program's default
    // for the patch type.
    EXPECT_EQ(after, before);
    writeAll(dir.filePath("lead.kt9"), "x");
    // The type no longer resolves, which shows unregister refreshed the real MIME database.
    EXPECT_NE(run("xdg-mime", {"query", "filetype", dir.filePath("lead.kt9")}).out,
              "application/x-tonevault-patch")
        << "the MIME database was refreshed";

    const auto once = snapshot(dir.path());
    int toolRuns = 0;
    // A second unregister finds nothing left to remove, so it changes no file and runs no tool.
    unregisterFreedesktopFileTypes(folders,
                                   [&](const QString&, const QStringList&) { ++toolRuns; });
    EXPECT_EQ(snapshot(dir.path()), once);
    EXPECT_EQ(toolRuns, 0);
}

TEST_F(FileTypesTest, UnregisterDeletesAListOnlyRegisterHadWritten) {
    // No list existed before register and no tools are needed here; unregister must delete the
    // whole list, not leave it emptied.
    registerFreedesktopFileTypes(folders, "/usr/bin/tonevault",
                                 [](const QString&, const QStringList&) {});
    ASSERT_TRUE(QFile::exists(mimeApps()));
    unregisterFreedesktopFileTypes(folders, [](const QString&, const QStringList&) {});
    EXPECT_FALSE(QFile::exists(mimeApps()));
    EXPECT_FALSE(QFile::exists(entryPath()));
}

TEST_F(FileTypesTest, AFailedWriteEndsRegisterAndNamesWhereItFailed) {
    // A plain file where the config folder should be makes writing mimeapps.list below it fail.
    writeAll(folders.configHome, "a file where the folder should be");
    QStringList tools;
    try {
        registerFreedesktopFileTypes(
            folders, "/usr/bin/tonevault",
            [&](const QString& tool, const QStringList&) { tools << tool; });
        ADD_FAILURE() << "Register did not fail";
    } catch (const FileError& e) {
        // The error names a path under the config folder and gives a non-empty reason.
        EXPECT_TRUE(QString::fromStdString(e.path().string()).startsWith(folders.configHome))
            << e.what();
        EXPECT_FALSE(e.reason().empty());
    }
    // The entry is written before the list and is not rolled back; no cache tool runs, because the
    // failure comes before the refresh.
    EXPECT_TRUE(QFile::exists(entryPath())) << "what was written before stays";
    EXPECT_TRUE(tools.isEmpty());
}

TEST_F(FileTypesTest, CachesAreRefreshedInTheUsersFoldersAndAMissingToolIsNoError) {
    QList<QStringList> calls;
    auto record = [&](const QString& tool, const QStringList& args) {
        calls << (QStringList(tool) << args);
    };
    registerFreedesktopFileTypes(folders, "/usr/bin/tonevault", record);
    // Exactly these two refreshes, in this order: the MIME database, then the desktop database,
    // both in the user's data folder; there is no icon cache call while no cache exists.
    EXPECT_EQ(calls, (QList<QStringList>{
                         {"update-mime-database", folders.dataHome + "/mime"},
                         {"update-desktop-database", "-q", folders.dataHome + "/applications"},
                     }));

    // An icon cache that is there is kept up to date.
    writeAll(folders.dataHome + "/icons/hicolor/icon-theme.cache", "");
    calls.clear();
    unregisterFreedesktopFileTypes(folders, record);
    // Once icon-theme.cache exists, a third call follows the two database refreshes.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2], (QStringList{"gtk-update-icon-cache", "-q", "-f", "-t",
                                     folders.dataHome + "/icons/hicolor"}));

    // A tool missing from PATH must return without throwing, whether it is called directly or used
    // as register's runner.
    runDesktopTool("tonevault-no-such-tool", {"x"});
    registerFreedesktopFileTypes(folders, "/usr/bin/tonevault",
                                 [](const QString&, const QStringList& args) {
                                     runDesktopTool("tonevault-no-such-tool", args);
                                 });
    EXPECT_TRUE(QFile::exists(entryPath()));
}

TEST_F(FileTypesTest, TheUsersFoldersComeFromTheXdgVariablesWhenAbsolute) {
    // The process's own values are saved here and put back after the loop, because forCurrentUser
    // reads the process environment, not env.
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QString home = QDir::homePath();
    // Absolute values are taken as they are; empty or relative ones fall back to the folders below
    // the home folder.
    struct Case {
        const char* data;
        const char* config;
        QString expectedData;
        QString expectedConfig;
    } cases[] = {
        {"/x/data", "/x/config", "/x/data", "/x/config"},
        {"", "", home + "/.local/share", home + "/.config"},
        {"relative/data", "relative", home + "/.local/share", home + "/.config"},
    };
    // EXPECT rather than ASSERT inside the loop, so a failing case still reaches the restore
    // below.
    for (const Case& c : cases) {
        qputenv("XDG_DATA_HOME", c.data);
        qputenv("XDG_CONFIG_HOME", c.config);
        const DesktopFolders f = DesktopFolders::forCurrentUser();
        EXPECT_EQ(f.dataHome, c.expectedData);
        EXPECT_EQ(f.configHome, c.expectedConfig);
    }
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_CONFIG_HOME", config);
}

// A desktop entry is UTF-8 without control characters: a program whose path
// cannot be written there is refused with the reason, and nothing is written.
TEST_F(FileTypesTest, RegisterRefusesAProgramPathAnEntryCannotHoldAndWritesNothing) {
    const auto noTools = [](const QString&, const QStringList&) {};
    struct Case {
        std::string program;
        const char* reason; // nullptr: registered
    } cases[] = {
        {"/opt/caf\xE9/tonevault", "not UTF-8"}, // Latin-1
        {"/opt/\xFF\xFE good/tonevault", "not UTF-8"},
        {"/opt/a\x1b[31m/tonevault", "control character"},
        {"/opt/caf\xC3\xA9/tonevault", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // Each case starts with nothing registered, so the snapshot taken next shows the folders
        // without any earlier entry.
        unregisterFreedesktopFileTypes(folders, noTools);
        const auto before = snapshot(dir.path());
        try {
            // The raw bytes go in through std::filesystem::path, so invalid UTF-8 reaches the
            // check unchanged.
            registerProgramFileTypes(folders, std::filesystem::path(c.program), noTools);
            EXPECT_EQ(c.reason, nullptr) << "registered";
            // Only the valid UTF-8 case gets here; its é stays as its two UTF-8 bytes in Exec.
            EXPECT_TRUE(readAll(entryPath()).contains("\nExec=/opt/caf\xC3\xA9/tonevault %f\n"));
        } catch (const FileError& e) {
            // A case meant to succeed that throws ends the test here and reports the error.
            ASSERT_NE(c.reason, nullptr) << e.what();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
            // The error carries the program path byte for byte, and the unchanged snapshot shows
            // nothing was written.
            EXPECT_EQ(e.path().native(), c.program);
            EXPECT_EQ(snapshot(dir.path()), before);
        }
    }
}

// A program run from a package's place, whose entry the system's data
// folders hold, is set as the default through that entry alone: once the
// package is removed, nothing of the user's points at the program.
TEST_F(FileTypesTest, AnInstalledProgramSetsOnlyTheDefaultToTheSystemEntry) {
    REQUIRE_TOOLS("xdg-mime", "mimetype", "update-mime-database", "update-desktop-database");
    // A system prefix inside the temporary folder with its own entry and MIME package, built into
    // a database before any register runs.
    const QString system = dir.filePath("usr");
    const QByteArray systemEntry = "[Desktop Entry]\nType=Application\nName=Tonevault\n"
                                   "Exec=tonevault %f\n"
                                   "MimeType=application/x-tonevault-patch;"
                                   "application/x-tonevault-bank;\n";
    writeAll(system + "/share/applications/tonevault.desktop", systemEntry);
    writeAll(system + "/share/mime/packages/tonevault.xml", mimePackage());
    ASSERT_EQ(run("update-mime-database", {system + "/share/mime"}).exitCode, 0);
    // Register and the tools' environment both see the same system data folder.
    folders.dataDirs = {system + "/share"};
    env.insert("XDG_DATA_DIRS", system + "/share");

    // Run from a build first: that writes the user's own copy, which must go.
    registerFreedesktopFileTypes(folders, dir.filePath("build/bin/tonevault"));
    ASSERT_TRUE(QFile::exists(entryPath()));

    // This time the program lies in the bin folder beside the share folder that holds the system
    // entry.
    registerFreedesktopFileTypes(folders, system + "/bin/tonevault");
    // (What the desktop's tools made of the folders is theirs.)
    for (const auto& [file, bytes] : snapshot(folders.dataHome)) {
        if (!file.startsWith("/mime/") || file.startsWith("/mime/packages/")) {
            EXPECT_FALSE(file.contains("tonevault")) << file.toStdString() << " is a user copy";
        }
    }
    EXPECT_EQ(readAll(system + "/share/applications/tonevault.desktop"), systemEntry);
    // The user's list holds only the two defaults, naming the system entry by its file name.
    EXPECT_EQ(readAll(mimeApps()), "[Default Applications]\n"
                                   "application/x-tonevault-patch=tonevault.desktop;\n"
                                   "application/x-tonevault-bank=tonevault.desktop;\n");
    EXPECT_EQ(run("xdg-mime", {"query", "default", "application/x-tonevault-bank"}).out,
              "tonevault.desktop");

    unregisterFreedesktopFileTypes(folders);
    // Register alone wrote this list, so unregister deletes it; the system entry stays as it was.
    EXPECT_FALSE(QFile::exists(mimeApps()));
    EXPECT_EQ(readAll(system + "/share/applications/tonevault.desktop"), systemEntry);
}
