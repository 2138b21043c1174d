/*
 * Drives the main window's Copy patch dialog and its Clear patch and Clear bank menu items with
 * key clicks, menu actions and mouse clicks, then checks the Session's bank and the dialog's
 * state. Before each case every slot s is given a volume of s and a known filler, so a copy or a
 * clear shows up as changed values next to untouched neighbours. The copy dialog is owned by the
 * form and disables the form while it is open. FakeDialogs collects error and confirmation texts
 * and supplies the answer to each confirmation.
 */
#include "fake_dialogs.h"
#include "qt_print.h"
#include "ui/main/copy_form.h"
#include "ui/main/main_form.h"
#include "ui/main/value_box.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <cstring>

using namespace tonevault;

namespace {

class CopyClearTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TMainForm>(session, dialogs);
        form->move(200, 150);
        form->show();
        QApplication::setActiveWindow(form.get());
        // A volume equal to the slot number lets Edit19 show which record is on the panel, and the
        // fill29 bytes reveal whether a copy or clear touches more than the named fields.
        for (int s = 1; s <= SlotCount; ++s) {
            session.bank[s].Volume = static_cast<std::uint8_t>(s);
            session.bank[s].fill29 = {1, 2, 3};
        }
        // Redraws the panel from the bank just written.
        form->RefreshPanel();
        copy = form->copyForm();
    }

    void trigger(const char* item) { form->fileMenu()->findChild<QAction*>(item)->trigger(); }
    QLineEdit* from() const { return copy->findChild<QLineEdit*>("Edit1"); }
    QLineEdit* to() const { return copy->findChild<QLineEdit*>("Edit2"); }
    // Selecting everything first makes the typed keys replace the box's text instead of adding to
    // it.
    void type(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    Session session;
    FakeDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    TCopyForm* copy = nullptr;
};

} // namespace

// From starts at the displayed number of the current patch and To at the next one, with From
// focused and selected.
TEST_F(CopyClearTest, TheCopyDialogOpensBelowTheFileButtonWithTheCurrentPatch) {
    session.CurrentPatch = 7;
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(copy->isVisible());
    EXPECT_EQ(copy->windowTitle(), "Copy patch");
    EXPECT_EQ(copy->size(), QSize(137, 72));
    // The dialog's frame sits 112 pixels right of and 66 pixels below the form's frame corner.
    EXPECT_EQ(copy->frameGeometry().topLeft(), form->frameGeometry().topLeft() + QPoint(112, 66));
    EXPECT_EQ(from()->text(), "13");
    EXPECT_EQ(to()->text(), "14");
    EXPECT_EQ(copy->focusWidget(), from());
    EXPECT_EQ(from()->selectedText(), "13") << "typing replaces it";

    struct Control {
        const char* name;
        QRect geometry;
        const char* accessible;
    } controls[] = {
        {"Edit1", {8, 16, 57, 21}, "From"},
        {"Edit2", {72, 16, 57, 21}, "To"},
        {"OKBtn", {7, 44, 58, 25}, "OK"},
        {"CancelBtn", {71, 44, 58, 25}, "Cancel"},
    };
    for (const Control& c : controls) {
        auto* w = copy->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.geometry) << c.name;
        EXPECT_EQ(w->accessibleName(), c.accessible) << c.name;
    }
    EXPECT_EQ(copy->findChild<QLabel*>("Label1")->text(), "From:");
    EXPECT_EQ(copy->findChild<QLabel*>("Label2")->text(), "To:");
    EXPECT_TRUE(copy->findChild<QPushButton*>("OKBtn")->isDefault());

    // The main window takes no input while the dialog is open.
    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
    // PageUp sent to the disabled form leaves the current patch at 7.
    QTest::keyClick(form.get(), Qt::Key_PageUp);
    EXPECT_EQ(session.CurrentPatch, 7);

    QTest::keyClick(copy, Qt::Key_Escape);
    EXPECT_FALSE(copy->isVisible());
    EXPECT_TRUE(form->isEnabled());

    // At the last slot there is no next one.
    session.CurrentPatch = 40;
    trigger("CopyPatch1");
    EXPECT_EQ(from()->text(), "94");
    EXPECT_EQ(to()->text(), "");
    QTest::keyClick(from(), Qt::Key_Return);
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid patch number"});
    EXPECT_TRUE(copy->isVisible());
    // close() acts as the window's close box and enables the form again.
    copy->close(); // the close box
    EXPECT_TRUE(form->isEnabled());
}

// Slot 9 gets its own filler and name; the byte-for-byte check shows that From U21 chose slot 9
// and To 1 chose slot 1, the current slot.
TEST_F(CopyClearTest, OkCopiesTheWholeRecordAndShowsIt) {
    session.bank[9].fill29 = {7, 8, 9};
    session.bank[9].Name.assign("Source");
    trigger("CopyPatch1");
    type(from(), "U21");
    type(to(), "1");
    QTest::keyClick(to(), Qt::Key_Return);
    EXPECT_FALSE(copy->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(std::memcmp(&session.bank[1], &session.bank[9], sizeof(PatchRecord)), 0);
    EXPECT_EQ(form->findChild<ValueBox*>("Edit19")->text(), "9")
        << "the panel shows the copy onto the current slot";
    EXPECT_EQ(session.bank[2].Volume, 2);
}

TEST_F(CopyClearTest, AnInvalidNumberKeepsTheDialogOpenWithItsTexts) {
    const Bank before = session.bank;
    trigger("CopyPatch1");
    // Every pair contains a number the dialog rejects; after each OK the dialog stays open with
    // exactly the text that was typed.
    for (auto [f, t] : {std::pair{"5", "02"}, {"01", "95"}, {"UU01", " 01"}, {"10", "00"}}) {
        type(from(), QString::fromLatin1(f));
        type(to(), QString::fromLatin1(t));
        QTest::mouseClick(copy->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        EXPECT_TRUE(copy->isVisible()) << f << " " << t;
        EXPECT_EQ(from()->text(), f);
        EXPECT_EQ(to()->text(), t);
    }
    EXPECT_EQ(dialogs.errors.size(), 4) << "one box for each OK, even with both wrong";
    EXPECT_TRUE(before == session.bank);

    QTest::mouseClick(copy->findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
    EXPECT_FALSE(copy->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(before == session.bank);
}

// During an edit the menu item shows nothing and leaves the form enabled.
TEST_F(CopyClearTest, CopyIsRefusedDuringAnEdit) {
    session.EditMode = true;
    trigger("CopyPatch1");
    EXPECT_FALSE(copy->isVisible());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(CopyClearTest, ClearAsksFirstAndRedrawsEitherWay) {
    session.CurrentPatch = 5;
    // A 40-character name shows that clearing empties the name while its old characters stay in
    // the record.
    session.bank[5].Name.assign(std::string(40, 'n'));
    form->RefreshPanel();
    auto* volume = form->findChild<ValueBox*>("Edit19");

    dialogs.confirmAnswer = false;
    // Overwriting the box makes a redraw visible: it reads 5 again even when No is answered.
    volume->setText("marker");
    trigger("Patch1");
    EXPECT_EQ(dialogs.confirmations, QStringList{"Are you sure you want to delete this patch?"});
    EXPECT_EQ(volume->text(), "5") << "redrawn, unchanged";

    dialogs.confirmAnswer = true;
    trigger("Patch1");
    EXPECT_EQ(volume->text(), "100");
    EXPECT_TRUE(session.bank[5].Name.empty());
    EXPECT_EQ(session.bank[5].Name.chars[39], 'n') << "the old characters stay in the record";
    EXPECT_EQ(session.bank[5].fill29[2], 3);
    EXPECT_EQ(session.bank[4].Volume, 4);

    dialogs.confirmAnswer = false;
    trigger("Bank1");
    EXPECT_EQ(dialogs.confirmations.back(), "Are you sure you want to delete all patches?");
    EXPECT_EQ(session.bank[4].Volume, 4);
    dialogs.confirmAnswer = true;
    trigger("Bank1");
    // Clear bank sets every slot to the cleared volume of 100 and keeps the current patch at 5.
    for (int s = 1; s <= SlotCount; ++s)
        EXPECT_EQ(session.bank[s].Volume, 100) << s;
    EXPECT_EQ(session.CurrentPatch, 5);
}
