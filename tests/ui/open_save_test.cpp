/*
 * Drives the main window's Open and Save commands as a user would, through Ctrl+O, Ctrl+S and the
 * File menu, with file dialogs answered from a script and files written into a temporary
 * directory. Each test checks the files written or left alone, the session's slots and panel
 * boxes, what the dialogs were asked, and how Open and Save prime each other's dialog with the
 * last name and filter. Errors are read from two places: the form's own dialogs and the dialogs
 * the application's error handler reports into.
 */
#include "app/application.h"
#include "fake_dialogs.h"
#include "files/bank_file.h"
#include "files/file_lock.h"
#include "files/patch_text_writer.h"
#include "files/safe_file.h"
#include "platform/native_path.h"
#include "support/qt_file_support.h"
#include "ui/main/main_form.h"
#include "ui/main/value_box.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace tonevault {
// The dialogs the application's error handler reports into, apart from the fixture's own; tests
// read its errors list to see which failures reached that handler.
FakeDialogs& applicationDialogs();
}

using namespace tonevault;

namespace {

using tonevault::test::readAll;
using tonevault::test::writeAll;

// Each test gets a fresh temporary directory, session and scripted dialogs, with a shown main form
// built over the session and dialogs.
class OpenSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TMainForm>(session, dialogs);
        form->show();
        // Errors left in the application's dialogs by an earlier test would otherwise be counted
        // here.
        applicationDialogs().errors.clear();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    ValueBox* box(const char* name) const { return form->findChild<ValueBox*>(name); }
    // Through the window's key handler, as a user presses the keys; an error
    // then reaches the application's handler.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QTest::keyClick(form.get(), key, mods);
    }
    // The answer is queued before the key press so the open dialog finds it; a press with nothing
    // queued counts as a cancelled dialog.
    void open(const QString& file, int filter) {
        dialogs.fileAnswers.push_back({file, filter});
        press(Qt::Key_O);
    }
    void save(const QString& file, int filter) {
        dialogs.fileAnswers.push_back({file, filter});
        press(Qt::Key_S);
    }

    // Members are destroyed in reverse order, so the form goes before the session and dialogs it
    // was given.
    QTemporaryDir dir;
    Session session;
    FakeDialogs dialogs;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(OpenSaveTest, SaveAppendsTheExtensionOnlyWhereThePathLacksIt) {
    // A directory whose name carries the bank extension, so that in "sets.ktb/live" the extension
    // appears in the path but not in the file name; the save there writes "live" unextended, and
    // the directory must exist for that write to succeed.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sets.ktb"));
    struct Case {
        QString chosen;
        int filter;
        QString written;
    } cases[] = {
        {"mybank", 1, "mybank.ktb"},
        {"MyBank.KTB", 1, "MyBank.KTB.ktb"}, // the test is case-sensitive
        {"sets.ktb/live", 1, "sets.ktb/live"},
        {"solo", 2, "solo.kt9"},
        {"solo.kt8", 2, "solo.kt8"},
        {"x.ktb", 2, "x.ktb.kt9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        save(path(c.chosen), c.filter);
        const QByteArray bytes = readAll(path(c.written));
        if (c.filter == 1) {
            // Filter 1 writes a bank, which comes out at exactly 73920 bytes.
            EXPECT_EQ(bytes.size(), 73920);
        } else {
            // Filter 2 writes patch text, which starts with a header line of 29 spaces, 19 dashes
            // and CRLF.
            EXPECT_TRUE(bytes.startsWith(QByteArray(29, ' ') + QByteArray(19, '-') + "\r\n"));
        }
        // Open then proposes the name as chosen, with the same filter.
        EXPECT_EQ(form->openDialog().fileName, path(c.chosen));
        EXPECT_EQ(form->openDialog().filterIndex, c.filter);
    }
    // "mybank" was saved as "mybank.ktb" only; no file goes under the unextended name.
    EXPECT_FALSE(QFile::exists(path("mybank")));
    // No case asks for confirmation, since none of the extended names existed beforehand.
    EXPECT_TRUE(dialogs.confirmations.isEmpty());
    EXPECT_TRUE(applicationDialogs().errors.isEmpty());
}

// The chosen "solo" does not exist but the extended "solo.kt9" does, so the save must ask before
// replacing it.
TEST_F(OpenSaveTest, SaveAsksBeforeReplacingAFileWhoseNameWasExtended) {
    writeAll(path("solo.kt9"), "keep me");
    dialogs.confirmAnswer = false;
    save(path("solo"), 2);
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_TRUE(dialogs.confirmations[0].contains("solo.kt9"));
    EXPECT_EQ(readAll(path("solo.kt9")), "keep me");
    // Declining leaves the old contents and leaves the open dialog's name empty.
    EXPECT_TRUE(form->openDialog().fileName.isEmpty()) << "a declined save primes nothing";

    // Accepting the same save replaces the file and primes Open with the name as chosen, not as
    // extended.
    dialogs.confirmAnswer = true;
    save(path("solo"), 2);
    EXPECT_NE(readAll(path("solo.kt9")), "keep me");
    EXPECT_EQ(form->openDialog().fileName, path("solo"));
}

TEST_F(OpenSaveTest, OpeningABankKeepsTheCurrentSlotNumber) {
    // A bank with only slot 17 set: Volume 17 and ModType 4, which the panel shows as "PAN".
    Bank other;
    other.clearAll();
    other[17].Volume = 17;
    other[17].ModType = 4;
    SaveBankFile(nativePath(path("live.ktb")), other);

    // The current slot is set before the open; loading a bank must not move it, and the panel
    // shows slot 17 of the loaded bank.
    session.CurrentPatch = 17;
    open(path("live.ktb"), 1);
    EXPECT_EQ(session.CurrentPatch, 17);
    EXPECT_EQ(box("Edit19")->text(), "17");
    EXPECT_EQ(box("Edit39")->text(), "PAN");
    EXPECT_EQ(form->saveDialog().fileName, path("live.ktb"));
    EXPECT_EQ(form->saveDialog().filterIndex, 1);
    // A bank load shows no load report.
    EXPECT_TRUE(dialogs.informations.isEmpty());
}

TEST_F(OpenSaveTest, OpeningAPatchTextFileReportsItsProblems) {
    PatchRecord rec{};
    ClearPatch(rec);
    rec.Volume = 64;
    rec.SpkType = 4;
    std::string text = patchText(rec);
    // One value the device cannot take, and Unix line ends.
    const auto at = text.find("|     4 |");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 9, "|    99 |");
    // Stripping every '\r' turns the CRLF line ends into Unix ones.
    std::string unix;
    for (char c : text)
        if (c != '\r')
            unix += c;
    writeAll(path("lead.kt9"), QByteArray::fromStdString(unix));

    // A patch file loads into the current slot, here 3.
    session.CurrentPatch = 3;
    open(path("lead.kt9"), 2);
    EXPECT_EQ(session.bank[3].Volume, 64);
    EXPECT_EQ(session.bank[3].SpkType, 1) << "a rejected value takes its fallback";
    EXPECT_EQ(box("Edit19")->text(), "64");
    ASSERT_EQ(dialogs.informations.size(), 1);
    // The report counts the rejected value and, separately, the fixes made while reading; the
    // details name the field and the rejected text.
    EXPECT_EQ(dialogs.informations[0], "Failed on 1 entries.\nFixed Kt-8/9 file on 29 locations.");
    EXPECT_EQ(dialogs.informationDetails[0], "Speak. Type (SpkType): \"99\"");
    EXPECT_EQ(form->saveDialog().fileName, path("lead.kt9"));
    EXPECT_EQ(form->saveDialog().filterIndex, 2);

    // With the report switched off nothing is shown, whatever the counts.
    session.ShowLoadInfo = false;
    writeAll(path("lead.kt9"), QByteArray::fromStdString(unix));
    open(path("lead.kt9"), 2);
    EXPECT_EQ(dialogs.informations.size(), 1);
}

TEST_F(OpenSaveTest, TheSlotChangesOnlyAfterTheLoadReportIsClosed) {
    PatchRecord rec{};
    ClearPatch(rec);
    rec.Volume = 64;
    // A value that is rejected forces a load report, which the hook below runs inside.
    rec.SpkType = 99; // rejected: the report is shown
    writeAll(path("lead.kt9"), QByteArray::fromStdString(patchText(rec)));
    session.CurrentPatch = 5;
    session.bank[5].Volume = 42;
    form->RefreshPanel();

    int volumeWhileShown = -1;
    QString boxWhileShown;
    // Runs while the report is shown and records what the slot and its box hold at that moment.
    dialogs.whileInformationShown = [&] {
        volumeWhileShown = session.bank[5].Volume;
        boxWhileShown = box("Edit19")->text();
    };
    open(path("lead.kt9"), 2);
    ASSERT_EQ(dialogs.informations.size(), 1);
    // The slot and the panel change only after the report closes, to 64.
    EXPECT_EQ(volumeWhileShown, 42) << "the slot still holds the old patch while the box is open";
    EXPECT_EQ(boxWhileShown, "42");
    EXPECT_EQ(session.bank[5].Volume, 64);
    EXPECT_EQ(box("Edit19")->text(), "64");
}

TEST_F(OpenSaveTest, AnEndlessFileIsReadOnlyToItsLimitAndSaysSo) {
    writeAll(path("huge.kt9"), QByteArray());
    // Resizing an empty file to 64 MiB gives a sparse file of zero bytes; the open reads only its
    // first 1048576 bytes.
    ASSERT_TRUE(QFile::resize(path("huge.kt9"), qint64{64} << 20)); // sparse
    open(path("huge.kt9"), 2);
    ASSERT_EQ(dialogs.informations.size(), 1);
    // The zeros read fail 13 entries, and the details begin with the notice that the file was cut
    // off.
    EXPECT_EQ(dialogs.informations[0], "Failed on 13 entries.");
    EXPECT_TRUE(dialogs.informationDetails[0].startsWith(
        "The file is longer than 1 MiB; only its first 1048576 bytes were read.\n"));
    // SpkType in slot 1 has taken its fallback value.
    EXPECT_EQ(session.bank[1].SpkType, 1);
    EXPECT_TRUE(applicationDialogs().errors.isEmpty());
}

TEST_F(OpenSaveTest, AFailedOpenChangesNothingAndPrimesNothing) {
    // One byte fewer than the 73920 a saved bank holds, so the read runs past the end.
    writeAll(path("short.ktb"), QByteArray(73919, '\x01'));
    writeAll(path("patch.kt9"), QByteArray::fromStdString(patchText(session.bank[1])));
    session.bank[1].Volume = 42;
    form->RefreshPanel();
    // Both files are opened with the bank filter, so the patch text is read as a bank too and
    // fails.
    for (const QString& name : {QStringLiteral("short.ktb"), QStringLiteral("patch.kt9")}) {
        open(path(name), 1);
        EXPECT_EQ(session.bank[1].Volume, 42) << "no slot changed";
        EXPECT_EQ(box("Edit19")->text(), "42");
        // A failed open changes no slot, redraws no box and primes nothing.
        EXPECT_TRUE(form->saveDialog().fileName.isEmpty()) << "save dialog not primed";
    }
    ASSERT_EQ(applicationDialogs().errors.size(), 2);
    EXPECT_EQ(applicationDialogs().errors[0], "Read beyond end of file: " + path("short.ktb"));
    EXPECT_TRUE(applicationDialogs().errors[1].contains("patch.kt9"));
}

TEST_F(OpenSaveTest, AFailedSaveLeavesTheOldFileAndPrimesNothing) {
    writeAll(path("live.ktb"), "old bank");
    ASSERT_TRUE(QDir(dir.path()).mkdir("blocked"));
    writeAll(path("blocked/file"), "x");
    // The target's parent is a regular file, so the save cannot create it.
    save(path("blocked/file/live.ktb"), 1); // a parent that is a regular file
    EXPECT_EQ(applicationDialogs().errors.size(), 1);
    EXPECT_TRUE(form->openDialog().fileName.isEmpty());
    // The top-level live.ktb is a different path from the target and must be left as it was.
    EXPECT_EQ(readAll(path("live.ktb")), "old bank");
}

// An I/O error ends the command at the command's boundary: the error box
// shows it and nothing is thrown on into Qt's event dispatch.
TEST_F(OpenSaveTest, AFailedOpenAndAFailedSaveEndAtTheirCommand) {
    // The counter is application-wide, so the test compares against its value on entry.
    auto* app = static_cast<Application*>(QCoreApplication::instance());
    const int pastBefore = app->exceptionsPastTheirCommand();
    writeAll(path("short.ktb"), QByteArray(100, '\x01'));
    ASSERT_TRUE(QDir(dir.path()).mkdir("blocked"));
    writeAll(path("blocked/file"), "x");

    // Three failing commands, each by a different route: the Ctrl+O shortcut, the menu action
    // triggered directly, and Ctrl+S typed into the form.
    open(path("short.ktb"), 1); // Ctrl+O, through the event dispatch
    dialogs.fileAnswers.push_back({path("blocked/file/live.ktb"), 1});
    QAction* saveItem = form->fileMenu()->findChild<QAction*>("SaveBank_Patch");
    EXPECT_NO_THROW(saveItem->trigger());
    dialogs.fileAnswers.push_back({path("blocked/file/lead.kt9"), 2});
    EXPECT_NO_THROW(QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier));

    ASSERT_EQ(applicationDialogs().errors.size(), 3);
    EXPECT_TRUE(applicationDialogs().errors[0].contains("short.ktb"));
    EXPECT_TRUE(applicationDialogs().errors[1].contains("live.ktb"));
    EXPECT_TRUE(applicationDialogs().errors[2].contains("lead.kt9"));
    // Each exception ended at its command and was shown in the error box; none went on past it.
    EXPECT_EQ(app->exceptionsPastTheirCommand(), pastBefore);
    EXPECT_TRUE(form->isVisible()) << "the program carries on";
}

TEST_F(OpenSaveTest, KeysAndMenuItemsDoNothingDuringAnEditOrWhenCancelled) {
    // In edit mode neither the keys nor the menu item show a file dialog.
    session.EditMode = true;
    press(Qt::Key_O);
    press(Qt::Key_S);
    form->fileMenu()->findChild<QAction*>("LoadBank_Patch")->trigger();
    EXPECT_TRUE(dialogs.fileDialogsShown.empty());

    session.EditMode = false;
    // Extra modifiers such as Shift or Alt with Ctrl also show nothing.
    press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(dialogs.fileDialogsShown.empty()) << "only exactly Ctrl opens the dialogs";

    // With no answer queued the dialog is taken as cancelled, but it is still shown and recorded.
    press(Qt::Key_O); // cancelled: no answer scripted
    ASSERT_EQ(dialogs.fileDialogsShown.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogsShown[0].title, "Open Patch/Bank");
    // Open offers the bank filter first and selects it by default.
    EXPECT_EQ(dialogs.fileDialogsShown[0].filterIndex, 1);
    EXPECT_EQ(dialogs.fileDialogsShown[0].filters,
              (QStringList{"KT-9 Bank (*.ktb)", "KT-9 Patch (*.kt9 *.kt8)"}));
    press(Qt::Key_S);
    ASSERT_EQ(dialogs.fileDialogsShown.size(), 2u);
    EXPECT_EQ(dialogs.fileDialogsShown[1].title, "Save Patch/Bank");
    // Cancelled dialogs prime neither Open nor Save.
    EXPECT_TRUE(form->openDialog().fileName.isEmpty());
    EXPECT_TRUE(form->saveDialog().fileName.isEmpty());
}

// Save takes the lock tonevault-cli's writing commands hold: it waits for a
// command that is rewriting the file, and so lands after it, not under it.
TEST_F(OpenSaveTest, SaveWaitsForAnotherWriterOfTheSameFile) {
    // The child takes the write lock, then closes both pipe ends; the parent's read returns 0 only
    // once every write end is closed, which proves the lock is already held.
    const QString bank = path("live.ktb");
    writeAll(bank, "old bank");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child holds the lock until it exits, so the parent's save waits behind it.
        const WriteLock lock = lockForWriting(nativePath(bank));
        ::close(ready[0]);
        ::close(ready[1]);
        ::usleep(300 * 1000); // the editor's Save comes in the meantime
        writeFileAtomically(nativePath(bank), "the command's bank");
        ::_exit(lock.held() ? 0 : 1);
    }
    ::close(ready[1]);
    char byte;
    // End of file, not a byte: no data is ever written to the pipe.
    ASSERT_EQ(::read(ready[0], &byte, 1), 0); // the child holds the lock
    ::close(ready[0]);
    // This blocks until the child's write is done; the save then overwrites "the command's bank".
    save(bank, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child exits 0 only if it still held the lock when it wrote.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(applicationDialogs().errors.isEmpty());
    // The final file is a full bank, so the editor's save landed last.
    EXPECT_EQ(readAll(bank).size(), 73920);
    // Only live.ktb is left, with no temporary or lock files beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"live.ktb"});
}
