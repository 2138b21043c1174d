// The Bank window as the editor makes it: after the Info and EQ windows,
// placed by the stored settings and written back at close.
#include "app/companions.h"
#include "app/window_settings_binding.h"
#include "fake_dialogs.h"
#include "qt_print.h"
#include "settings/memory_settings_store.h"
#include "ui/bank/bank_form.h"
#include "ui/companions/eq_form.h"
#include "ui/companions/info_form.h"
#include "ui/main/copy_form.h"
#include "ui/main/main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace tonevault;

namespace {

class BankWiringTest : public ::testing::Test {
  protected:
    // The order of these steps matters. The binding must exist before the main window that takes
    // it, and the main window is placed before the companions are made. After that, Info, EQ and
    // Bank are restored in that order.
    void start() {
        binding = std::make_unique<WindowSettingsBinding>(store, session, dialogs);
        form = std::make_unique<TMainForm>(session, dialogs, *binding);
        binding->restoreMainWindow(*form);
        companions.create(*form, session);
        binding->restoreInfoWindow(*companions.info());
        binding->restoreEqWindow(*companions.eq());
        binding->restoreBankWindow(*companions.bank());
        form->show();
    }

    MemorySettingsStore store;
    Session session;
    FakeDialogs dialogs;
    std::unique_ptr<WindowSettingsBinding> binding;
    Companions companions; // outlives the main window
    // It is declared after companions, so it is destroyed first; that is how the companions
    // outlive it.
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(BankWiringTest, HiddenAtFirstCostsNothingAndIsRememberedAtClose) {
    start();
    TBankForm* bank = companions.bank();
    EXPECT_EQ(bank->parentWidget(), form.get());
    EXPECT_EQ(bank->windowType(), Qt::Tool);
    EXPECT_FALSE(bank->isVisible());
    EXPECT_EQ(bank->list(), nullptr) << "its contents wait for its first showing";

    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(bank->isVisible());
    // Moving the window and resizing it gives the close new Bank values to write.
    bank->move(30, 40);
    bank->resize(300, 600);
    EXPECT_TRUE(form->close());
    const QStringList writes = store.writes;
    // The Bank window's five keys come last, after nine earlier writes that begin with MainTop.
    // BankVisible is 1 because the window was open at close.
    EXPECT_EQ(writes.mid(9),
              (QStringList{"BankTop", "BankLeft", "BankVisible", "BankWidth", "BankHeight"}))
        << "after the nine, which keep their order";
    EXPECT_EQ(writes.first(), "MainTop");
    EXPECT_EQ(store.values.value("BankVisible"), 1);
    EXPECT_EQ(store.values.value("BankWidth"), 300);
}

TEST_F(BankWiringTest, AStoredOpenWindowOpensWhereItWas) {
    store.values = {{"MainTop", 147},   {"MainLeft", 409},  {"BankTop", 60},    {"BankLeft", 20},
                    {"BankVisible", 1}, {"BankWidth", 320}, {"BankHeight", 400}};
    start();
    TBankForm* bank = companions.bank();
    EXPECT_TRUE(bank->isVisible());
    // BankLeft gives x and BankTop gives y, so the stored 20 and 60 place the window at (20, 60).
    // Being shown at start also builds the list, with one row per slot.
    EXPECT_EQ(bank->pos(), QPoint(20, 60));
    EXPECT_EQ(bank->size(), QSize(320, 400));
    ASSERT_NE(bank->list(), nullptr);
    EXPECT_EQ(bank->list()->rowCount(), 40);
}

TEST_F(BankWiringTest, CopyToRemainingPatchesIsOneStepAndTheCopyDialogShutsTheList) {
    start();
    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    TInfoForm* info = companions.info();
    form->findChild<QToolButton*>("InfoButton")->click();
    // Slot 38 is edited from the Info window. Copying its author to the remaining patches must
    // reach slot 40 and register as a single undo step under this label.
    session.CurrentPatch = 38;
    form->findChild<QToolButton*>("EditButton")->click();
    QLineEdit* author = info->findChild<QLineEdit*>("Edit2");
    author->setFocus();
    author->setText("Sam");
    info->Copytoallpatches1Click();
    EXPECT_EQ(form->history().undoLabel(), "Copy to remaining patches");
    EXPECT_EQ(session.bank[40].Author.text(), "Sam");
    form->findChild<QToolButton*>("EditButton")->click(); // cancel: slot 38 as it was
    // Row 39, counted from zero, is slot 40, and column 3 holds the author. Cancelling the edit of
    // slot 38 leaves the copy in place.
    EXPECT_EQ(companions.bank()->list()->item(39, 3)->text(), "Sam");
    form->undoBankStep();
    EXPECT_EQ(session.bank[40].Author.text(), "");
    EXPECT_EQ(companions.bank()->list()->item(39, 3)->text(), "");

    // Ctrl+C opens the Copy dialog, which disables the Bank window until the dialog is cancelled.
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(companions.bank()->isEnabled()) << "while the Copy dialog is open";
    form->copyForm()->CancelBtnClick();
    EXPECT_TRUE(companions.bank()->isEnabled());
}
