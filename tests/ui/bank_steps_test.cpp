// The main window's commands as steps of the bank's undo history, and the
// "unsaved changes" state they leave.
#include "app/named_file.h"
#include "fake_companions.h"
#include "fake_dialogs.h"
#include "fake_hooks.h"
#include "files/bank_file.h"
#include "files/patch_text_writer.h"
#include "platform/native_path.h"
#include "ui/main/copy_form.h"
#include "ui/main/main_form.h"
#include "ui/main/value_box.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace tonevault;

namespace {

// Builds a shown, active main window over its own Session, fake dialogs and fake hooks. A dropped
// file is opened through OpenNamedFile, and the Info companion window writes into log.
class BankStepsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        hooks.onDroppedFile = [this](TMainForm& f, const std::filesystem::path& name) {
            OpenNamedFile(f, dialogs, name, &f);
        };
        form = std::make_unique<TMainForm>(session, dialogs, hooks);
        form->setCompanionWindows(&info, nullptr, nullptr);
        form->show();
        // Made active so that keyboard shortcuts such as Ctrl+O reach the form.
        QApplication::setActiveWindow(form.get());
    }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(form.get(), k, mods);
    }
    // Triggers a File menu action found by its object name, without opening the menu; a missing
    // name leaves findChild returning null.
    void trigger(const char* item) { form->fileMenu()->findChild<QAction*>(item)->trigger(); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Edit19 shows the volume of the current patch.
    QString volume() const { return form->findChild<ValueBox*>("Edit19")->text(); }
    Bank bankNow() const { return session.bank; }
    static bool same(const Bank& a, const Bank& b) { return a == b; }

    QTemporaryDir dir;
    Session session;
    FakeDialogs dialogs;
    FakeHooks hooks;
    std::vector<std::string> log;
    FakeInfoWindow info{log};
    std::unique_ptr<TMainForm> form;
};

} // namespace

// Runs each command in turn and checks that it adds one undo step with its label and changes the
// bank. states[i] is the bank before step i, so undoing step i must give states[i] and redoing it
// must give states[i + 1].
TEST_F(BankStepsTest, EveryCommandThatChangesTheBankIsOneStep) {
    Bank saved;
    saved.clearAll();
    saved[3].Volume = 33;
    // Slot 3's volume of 33 makes the opened bank differ from the start-up bank.
    SaveBankFile(nativePath(path("live.ktb")), saved);
    {
        PatchRecord rec{};
        ClearPatch(rec);
        rec.Volume = 64;
        QFile f(path("lead.kt9"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(patchText(rec)));
    }

    struct Step {
        const char* label;
        std::function<void()> command;
    } steps[] = {
        {"Open live.ktb",
         [&] {
             // Each answer pairs a file with a filter index: 1 opens a bank file, 2 a patch text
             // file.
             dialogs.fileAnswers.push_back({path("live.ktb"), 1});
             key(Qt::Key_O, Qt::ControlModifier);
         }},
        {"Open lead.kt9",
         [&] {
             dialogs.fileAnswers.push_back({path("lead.kt9"), 2});
             key(Qt::Key_O, Qt::ControlModifier);
         }},
        {"Store U01", // an edit with three value steps is one step
         [&] {
             // E starts an edit, three PageUp presses change the value, and S stores it.
             key(Qt::Key_E);
             for (int i = 0; i < 3; ++i)
                 key(Qt::Key_PageUp);
             key(Qt::Key_S);
         }},
        {"Copy U01 to U02",
         [&] {
             key(Qt::Key_C, Qt::ControlModifier);
             // Return in the To box accepts the copy dialog with its defaults, the current patch
             // and the next one.
             QTest::keyClick(form->copyForm()->findChild<QLineEdit*>("Edit2"), Qt::Key_Return);
         }},
        {"Clear U01", [&] { trigger("Patch1"); }},
        {"Clear Bank", [&] { trigger("Bank1"); }},
    };
    std::vector<Bank> states{bankNow()};
    for (const Step& step : steps) {
        step.command();
        EXPECT_EQ(form->history().undoLabel(), step.label);
        EXPECT_FALSE(same(bankNow(), states.back())) << step.label;
        states.push_back(bankNow());
    }
    EXPECT_EQ(form->history().undoCount(), std::size(steps));
    EXPECT_TRUE(form->unsavedChanges());

    // Counting down with i-- > 0 visits 5 to 0 without the unsigned index wrapping below zero.
    for (std::size_t i = std::size(steps); i-- > 0;) {
        form->undoBankStep();
        EXPECT_TRUE(same(bankNow(), states[i])) << "undo " << steps[i].label;
    }
    // Edit19 reads 100 here because everything has been undone back to the start-up bank.
    EXPECT_EQ(volume(), "100") << "the panel shows the bank put back";
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        form->redoBankStep();
        EXPECT_TRUE(same(bankNow(), states[i + 1])) << "redo " << steps[i].label;
    }

    // What needs no step: browsing, an edit cancelled, a Clear answered No.
    key(Qt::Key_PageUp);
    key(Qt::Key_E);
    key(Qt::Key_PageUp);
    key(Qt::Key_E);
    dialogs.confirmAnswer = false;
    trigger("Patch1");
    EXPECT_EQ(form->history().undoCount(), std::size(steps));
    EXPECT_EQ(form->history().undoLabel(), "Clear Bank");
}

TEST_F(BankStepsTest, UnsavedChangesLastUntilTheBankIsSaved) {
    EXPECT_FALSE(form->unsavedChanges()) << "a new bank as start-up made it";
    EXPECT_TRUE(form->baseline().isNewBank());

    trigger("Patch1"); // clearing a cleared patch changes nothing
    EXPECT_FALSE(form->unsavedChanges());
    EXPECT_FALSE(form->history().canUndo());

    key(Qt::Key_E);
    key(Qt::Key_PageUp);
    EXPECT_FALSE(form->unsavedChanges()) << "an edit counts once stored";
    key(Qt::Key_S);
    EXPECT_TRUE(form->unsavedChanges());

    // Filter 1 under the name set saves a bank file and adds the .ktb extension; the saved bank
    // becomes the baseline.
    dialogs.fileAnswers.push_back({path("set"), 1});
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(form->unsavedChanges());
    EXPECT_EQ(form->baseline().file(), nativePath(path("set.ktb")));

    // Undoing past the save brings the changes back; a patch text file saved
    // is no bank file.
    form->undoBankStep();
    EXPECT_TRUE(form->unsavedChanges());
    // Saving as patch text, filter 2, leaves the baseline where it was, so the changes stay
    // unsaved.
    dialogs.fileAnswers.push_back({path("one"), 2});
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(form->unsavedChanges());
    // Redo returns to the bank that was saved as set.ktb, which matches the baseline again.
    form->redoBankStep();
    EXPECT_FALSE(form->unsavedChanges());
}

// A typed change comes first, so the drop replaces a changed bank. The drop is an undoable step
// and also the new baseline, so undoing it brings back unsaved changes.
TEST_F(BankStepsTest, ADroppedBankIsAStepAndTheNewBaseline) {
    Bank other;
    other.clearAll();
    other[1].Volume = 5;
    SaveBankFile(nativePath(path("drop.ktb")), other);
    session.bank[2].Volume = 9;
    // Records the direct write to session.bank as a step labelled typed.
    form->bankChanged("typed");

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path("drop.ktb"))});
    // Enter comes before the drop, as in a real drag; the window has to take the drag before the
    // drop counts.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &dropped);
    EXPECT_EQ(form->history().undoLabel(), "Open drop.ktb");
    EXPECT_FALSE(form->unsavedChanges());
    EXPECT_EQ(volume(), "5");

    form->undoBankStep();
    EXPECT_EQ(session.bank[2].Volume, 9);
    EXPECT_TRUE(form->unsavedChanges()) << "measured against the dropped bank";
}

// An undo sent while an edit is open is ignored. Pressing E again ends the edit, and then undo
// reverts the typed step to the start-up volume of 100.
TEST_F(BankStepsTest, UndoWaitsForTheEditToEnd) {
    session.bank[1].Volume = 50;
    form->bankChanged("typed");
    key(Qt::Key_E);
    form->undoBankStep();
    EXPECT_EQ(session.bank[1].Volume, 50) << "no undo during an edit";
    key(Qt::Key_E);
    form->undoBankStep();
    EXPECT_EQ(session.bank[1].Volume, 100);
}
