// The main window keeps what it throws away: one path each for closing,
// opening, dropping and clearing over unsaved changes, the recovery copy, a
// failure to write, and History... with Restore and its undo.
#include "app/named_file.h"
#include "fake_dialogs.h"
#include "fake_hooks.h"
#include "files/bank_file.h"
#include "files/file_error.h"
#include "platform/native_path.h"
#include "ui/main/bank_safety_net.h"
#include "ui/main/command_guard.h"
#include "ui/main/history_dialog.h"
#include "ui/main/main_form.h"
#include "ui/main/value_box.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <cstring>
#include <fstream>

using namespace tonevault;
namespace fs = std::filesystem;

namespace {

// All tests share one temporary folder, holding both the state folder and the two bank files. The
// safety net wraps a HistoryStore in state/tonevault and is tagged with this process's id, which
// is also what names the recovery copy.
class HistoryWiringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A drop is routed through OpenNamedFile as the real hook would be, so that the drop path
        // reaches the history.
        hooks.onDroppedFile = [this](TMainForm& f, const fs::path& name) {
            OpenNamedFile(f, dialogs, name, &f);
        };
        // Show Folder is recorded here instead of opening the desktop's file browser.
        hooks.onShowFolder = [this](const fs::path& folder) { shownFolders.push_back(folder); };
        // The net is made before startRun, which hands its pointer to the form. It is declared
        // before form, so it also outlives each form.
        net = std::make_unique<BankSafetyNet>(std::make_unique<HistoryStore>(state()),
                                              currentProcessId());
        startRun();
        QApplication::setActiveWindow(form.get());

        // Both banks start cleared and differ from a cleared bank in one slot each: slot 3 in
        // live.ktb and slot 5 in other.ktb.
        Bank live;
        live.clearAll();
        live[3].Volume = 33;
        SaveBankFile(file("live.ktb"), live);
        Bank other;
        other.clearAll();
        other[5].Volume = 55;
        SaveBankFile(file("other.ktb"), other);
    }

    // A run of the editor over the same session and history folder.
    void startRun() {
        // A later call replaces the form and destroys the earlier one; the session and the net are
        // kept, so the new run sees the earlier run's history.
        form = std::make_unique<TMainForm>(session, dialogs, hooks);
        form->setSafetyNet(net.get());
        form->show();
    }
    fs::path state() const { return nativePath(dir.filePath("state")) / "tonevault"; }
    fs::path file(const char* name) const { return nativePath(dir.filePath(name)); }
    HistoryStore& store() const { return *net->store(); }
    std::vector<HistoryEntry> entries() const { return store().entries(); }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(form.get(), k, mods);
    }
    // The queued answer (filter 1) is taken by the file dialog that Ctrl+O opens.
    void open(const char* name) {
        dialogs.fileAnswers.push_back({dir.filePath(name), 1});
        key(Qt::Key_O, Qt::ControlModifier);
    }
    // An edit of slot 1 (three value steps), stored: one change in no file.
    void storeAnEdit() {
        key(Qt::Key_E);
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_PageUp);
        // Three PageUp presses step the first value of slot 1, and S stores it, leaving one
        // changed slot that no file holds.
        key(Qt::Key_S);
    }
    void trigger(const char* item) { form->fileMenu()->findChild<QAction*>(item)->trigger(); }
    static std::string bytesOf(const Bank& bank) {
        // These are the record bytes only. The tests compare them with whole files, so the
        // recovery copy and the entries must hold exactly these bytes.
        return {reinterpret_cast<const char*>(bank.records().data()), sizeof(Bank::Records)};
    }
    static std::string bytesOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    QTemporaryDir dir;
    Session session;
    FakeDialogs dialogs;
    FakeHooks hooks;
    std::vector<fs::path> shownFolders;
    std::unique_ptr<BankSafetyNet> net;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(HistoryWiringTest, ClosingWithUnsavedChangesKeepsTheBankAndRemovesTheRecoveryCopy) {
    open("live.ktb");
    storeAnEdit();
    // Outside an edit PageUp browses, so two presses go from slot 1 to slot 3. Clearing slot 3
    // changes its volume of 33, which makes two changed slots in all.
    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    trigger("Patch1"); // and Clear Patch of slot 3
    const std::string edited = bytesOf(session.bank);
    // Every step is in the recovery copy at once.
    EXPECT_TRUE(bytesOf(store().recoveryPath(currentProcessId())) == edited);

    // Closing with unsaved changes keeps the bank as one Closed entry that remembers live.ktb, and
    // removes the recovery copy.
    form->close();
    const auto kept = entries();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name.reason, HistoryReason::Closed);
    EXPECT_TRUE(bytesOf(kept[0].path) == edited);
    EXPECT_EQ(kept[0].source, file("live.ktb"));
    EXPECT_EQ(compareWithSource(kept[0]).changedSlots, 2);
    EXPECT_FALSE(fs::exists(store().recoveryPath(currentProcessId())));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

TEST_F(HistoryWiringTest, ClosingWithEverythingSavedKeepsNothing) {
    open("live.ktb");
    storeAnEdit();
    // Saving to the same file leaves nothing unsaved, so closing keeps no entry and removes the
    // recovery copy.
    dialogs.fileAnswers.push_back({dir.filePath("live.ktb"), 1});
    key(Qt::Key_S, Qt::ControlModifier);
    form->close();
    EXPECT_TRUE(entries().empty());
    EXPECT_FALSE(fs::exists(store().recoveryPath(currentProcessId())));
}

TEST_F(HistoryWiringTest, OpenDropAndClearOverUnsavedChangesEachLeaveOneEntry) {
    open("live.ktb"); // over the new bank: nothing to keep
    EXPECT_TRUE(entries().empty());
    open("other.ktb"); // nor over a bank just opened
    EXPECT_TRUE(entries().empty());

    // Only an edit makes the bank worth keeping. Opening over it keeps one Replaced entry that
    // names other.ktb, the file the edited bank came from.
    storeAnEdit();
    const std::string beforeOpen = bytesOf(session.bank);
    open("live.ktb");
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].name.reason, HistoryReason::Replaced);
    EXPECT_EQ(entries()[0].source, file("other.ktb"));
    EXPECT_TRUE(bytesOf(entries()[0].path) == beforeOpen);

    storeAnEdit();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir.filePath("other.ktb"))});
    // The drop is preceded by a drag-enter, as it would be on the screen.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    Bank other;
    LoadBankFile(file("other.ktb"), other);
    ASSERT_TRUE(bytesOf(session.bank) == bytesOf(other));
    ASSERT_EQ(entries().size(), 2u);
    // entries()[0] is the newest entry: the bank dropped over came from live.ktb.
    EXPECT_EQ(entries()[0].name.reason, HistoryReason::Replaced);
    EXPECT_EQ(entries()[0].source, file("live.ktb"));

    storeAnEdit();
    const std::string beforeClear = bytesOf(session.bank);
    // Clear Bank goes ahead because the fake confirm answers yes, and it first keeps the edited
    // bank as a Cleared entry.
    trigger("Bank1");
    ASSERT_EQ(entries().size(), 3u);
    EXPECT_EQ(entries()[0].name.reason, HistoryReason::Cleared);
    EXPECT_TRUE(bytesOf(entries()[0].path) == beforeClear);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
}

TEST_F(HistoryWiringTest, AFailureToWriteIsToldOnceAndTheClearStillHappens) {
    // The state folder's place is taken by a file: nothing can be written.
    std::ofstream(nativePath(dir.filePath("state"))) << "in the way";
    // Opening a bank writes the recovery copy, and that write is reported once.
    open("live.ktb");
    EXPECT_EQ(dialogs.errors.size(), 1) << "the recovery copy could not be written";
    dialogs.errors.clear();
    storeAnEdit();
    // Writing the copy again after the edit fails again but reports nothing.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << "a copy that keeps failing is told once";

    // The history entry for Clear Bank cannot be written either. That is a separate error with the
    // folder and the system's reason, and the clear still happens.
    trigger("Bank1");
    Bank cleared;
    cleared.clearAll();
    EXPECT_TRUE(bytesOf(session.bank) == bytesOf(cleared)) << "Clear Bank went ahead";
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0].toStdString(),
              "The bank history could not be written.\n\nFolder: " +
                  (state() / "history").string() + "\nReason: Not a directory");
}

TEST_F(HistoryWiringTest, WithoutAFolderHistorySaysWhy) {
    // A net without a store carries the reason it has none; HistoryClick opens no dialog and shows
    // that reason.
    BankSafetyNet none(nullptr, currentProcessId(), "HOME is not set");
    form->setSafetyNet(&none);
    form->HistoryClick();
    EXPECT_EQ(form->historyForm(), nullptr);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], "The bank history is not available.\n\nReason: HOME is not set");
    // The fixture's net is put back, so the form never keeps a pointer to this local net after it
    // is destroyed.
    form->setSafetyNet(net.get());
}

TEST_F(HistoryWiringTest, RestoreMakesTheEntryTheBankAsOneUndoStep) {
    // The entry: the bank of an earlier run, closed with an edit.
    open("live.ktb");
    // This entry comes from an earlier run that was closed with one stored edit.
    storeAnEdit();
    const std::string keptBank = bytesOf(session.bank);
    form->close();
    ASSERT_EQ(entries().size(), 1u);

    // A new run with changes of its own.
    startRun();
    open("other.ktb");
    // The new run has an unsaved edit of its own, so the restore must keep it.
    storeAnEdit();
    const std::string replaced = bytesOf(session.bank);

    form->HistoryClick();
    HistoryDialog* history = form->historyForm();
    ASSERT_TRUE(history && history->isVisible());
    QTreeWidget* list = history->list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // The columns show the reason, the source file's name and the number of changed slots (1).
    EXPECT_EQ(list->topLevelItem(0)->text(1), "closed");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "live.ktb");
    EXPECT_EQ(list->topLevelItem(0)->text(3), "1");
    for (QWidget* w : std::initializer_list<QWidget*>{
             list, history->restoreButton(), history->showFolderButton(), history->closeButton()})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();

    // Restore replaces the bank with the entry and redraws the panel, as the volume box shows.
    QTest::mouseClick(history->restoreButton(), Qt::LeftButton);
    EXPECT_TRUE(bytesOf(session.bank) == keptBank);
    EXPECT_EQ(form->findChild<ValueBox*>("Edit19")->text().toStdString(),
              std::to_string(session.bank[1].Volume));
    // The bank it replaced had unsaved changes: kept first, and listed.
    ASSERT_EQ(entries().size(), 2u);
    // The bank that was replaced is kept first as a Restored entry, and the open list is refreshed
    // to two rows.
    EXPECT_EQ(entries()[0].name.reason, HistoryReason::Restored);
    EXPECT_TRUE(bytesOf(entries()[0].path) == replaced);
    EXPECT_EQ(list->topLevelItemCount(), 2);

    // One undo step takes back the whole restore, and the recovery copy follows the undone bank.
    form->undoBankStep();
    EXPECT_TRUE(bytesOf(session.bank) == replaced) << "one undo step takes the restore back";
    EXPECT_TRUE(bytesOf(store().recoveryPath(currentProcessId())) == replaced);

    QTest::mouseClick(history->showFolderButton(), Qt::LeftButton);
    EXPECT_EQ(shownFolders, std::vector<fs::path>{store().folder()});
    QTest::mouseClick(history->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(history->isVisible());
}

TEST_F(HistoryWiringTest, AnEntryCutShortIsRefusedAndChangesNothing) {
    open("live.ktb");
    storeAnEdit();
    form->close();
    ASSERT_EQ(entries().size(), 1u);
    const fs::path entry = entries()[0].path;
    // One byte short of a full bank file makes reading the entry fail.
    fs::resize_file(entry, BankFileSize - 1);

    startRun();
    open("other.ktb");
    storeAnEdit();
    const std::string before = bytesOf(session.bank);

    form->HistoryClick();
    HistoryDialog* history = form->historyForm();
    ASSERT_TRUE(history && history->list()->topLevelItemCount() == 1);
    history->list()->setCurrentItem(history->list()->topLevelItem(0));
    std::string reported;
    // Restore reports its failure through the command error handler; this one keeps the
    // FileError's message for the checks below.
    setCommandErrorHandler([&](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const FileError& e) {
            reported = e.what();
        }
    });
    QTest::mouseClick(history->restoreButton(), Qt::LeftButton);
    // The handler is reset, so later tests get the default one.
    setCommandErrorHandler({});

    // Nothing of the short entry reaches the bank, and no Restored entry is kept.
    EXPECT_TRUE(bytesOf(session.bank) == before) << "no slot read from the short entry";
    EXPECT_EQ(entries().size(), 1u) << "nothing kept for a restore that did not happen";
    EXPECT_NE(reported.find(entry.filename().string()), std::string::npos) << reported;
    EXPECT_NE(reported.find("Read beyond end of file"), std::string::npos) << reported;
}
