// History... from the Bank window, as a new user would: the window closed
// with two patches edited, started again, the kept bank restored from the
// Bank window and taken back with Ctrl+Z.
#include "fake_dialogs.h"
#include "fake_hooks.h"
#include "files/bank_file.h"
#include "platform/native_path.h"
#include "ui/bank/bank_form.h"
#include "ui/main/bank_safety_net.h"
#include "ui/main/history_dialog.h"
#include "ui/main/main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tonevault;

namespace {

// One BankSafetyNet lasts the whole test while each start() builds a new main window. What the net
// stored in the temporary folder therefore survives a close and restart.
class BankWindowHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        net = std::make_unique<BankSafetyNet>(
            std::make_unique<HistoryStore>(nativePath(dir.filePath("state"))), currentProcessId());
        start();
    }

    // One run of the editor with the Bank window shown.
    void start() {
        // Assigning a new form destroys the previous one, and with it the Bank window parented to
        // it. bank then points at the new window.
        form = std::make_unique<TMainForm>(session, dialogs, hooks);
        form->setSafetyNet(net.get());
        bank = new TBankForm(session, *form, form.get());
        form->setBankWindow(bank);
        form->show();
        QApplication::setActiveWindow(form.get());
        // Ctrl+B on the main window is what shows the Bank window.
        QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
        ASSERT_TRUE(bank->isVisible());
    }
    // Edit, step the value three times, Store.
    void editAndStore() {
        QTest::keyClick(form.get(), Qt::Key_E);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(form.get(), Qt::Key_PageUp);
        QTest::keyClick(form.get(), Qt::Key_S);
    }
    static bool same(const Bank& a, const Bank& b) { return a == b; }

    QTemporaryDir dir;
    Session session;
    FakeDialogs dialogs;
    FakeHooks hooks;
    std::unique_ptr<BankSafetyNet> net;
    std::unique_ptr<TMainForm> form;
    TBankForm* bank = nullptr;
};

} // namespace

TEST_F(BankWindowHistoryTest, AClosedBankComesBackFromTheBankWindowAndCtrlZTakesItBack) {
    editAndStore();
    QTest::keyClick(form.get(), Qt::Key_PageUp); // to U02
    editAndStore();
    const Bank edited = session.bank;
    form->close();

    start();
    const Bank fresh = session.bank;
    // The restarted editor begins with a bank other than the edited one, so the restore has
    // something to bring back.
    ASSERT_FALSE(same(fresh, edited));

    QTest::mouseClick(bank->historyButton(), Qt::LeftButton);
    HistoryDialog* history = form->historyForm();
    ASSERT_TRUE(history && history->isVisible());
    ASSERT_EQ(history->list()->topLevelItemCount(), 1);
    // The single kept entry records that it came from the window closing and that the bank had no
    // file.
    EXPECT_EQ(history->list()->topLevelItem(0)->text(1), "closed");
    EXPECT_EQ(history->list()->topLevelItem(0)->text(2), "(no file)");
    QTest::mouseClick(history->restoreButton(), Qt::LeftButton);
    EXPECT_TRUE(same(session.bank, edited));
    EXPECT_EQ(history->list()->topLevelItemCount(), 1) << "nothing unsaved was replaced";

    // Ctrl+Z in the Bank list takes the restore back as one step, returning exactly the bank the
    // restart began with.
    QTest::keyClick(bank->list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(same(session.bank, fresh));
    history->close();

    // The context menu reaches the same dialog.
    QAction* item = bank->popupMenu()->findChild<QAction*>("History1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "History...");
    item->trigger();
    EXPECT_TRUE(history->isVisible());
    EXPECT_FALSE(bank->historyButton()->accessibleName().isEmpty());
}
