// The Bank window driven as a user drives it: the mouse, the keys, the
// context menu and files dropped from a file manager.
#include "app/named_file.h"
#include "fake_dialogs.h"
#include "fake_hooks.h"
#include "files/bank_file.h"
#include "files/patch_text_writer.h"
#include "platform/native_path.h"
#include "qt_print.h"
#include "ui/bank/bank_form.h"
#include "ui/main/main_form.h"
#include "ui/main/value_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <deque>
#include <set>

using namespace tonevault;

namespace {

// Builds a main window and its Bank window over one Session, with fake dialogs and hooks. Slot s
// holds a patch named "Ps" with volume s, so a shown name or volume tells which patch landed
// where: after dragging slot 5 to slot 1, slot 1 shows volume "5".
class BankFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A file dropped on the list is opened through OpenNamedFile, with the fake dialogs
        // answering. The last drop test relies on this to see other.ktb open as the bank.
        hooks.onDroppedFile = [this](TMainForm& f, const std::filesystem::path& name) {
            OpenNamedFile(f, dialogs, name, &f);
        };
        form = std::make_unique<TMainForm>(session, dialogs, hooks);
        bank = new TBankForm(session, *form, form.get());
        form->setBankWindow(bank);
        // Records each question and answers with the next queued number. With the queue empty it
        // returns nothing, so a command that asks more often than the test queued gets no answer.
        bank->askPatchNumber = [this](QWidget*, const QString& question) -> std::optional<QString> {
            questions << question;
            if (numbers.empty())
                return std::nullopt;
            QString answer = numbers.front();
            numbers.pop_front();
            return answer;
        };
        // Every export goes into the temporary directory, so the test can read the files back.
        bank->askFolder = [this](QWidget*) -> std::optional<QString> { return dir.path(); };
        for (int s = 1; s <= SlotCount; ++s) {
            session.bank[s].Name.assign(QStringLiteral("P%1").arg(s).toStdString());
            session.bank[s].Volume = static_cast<std::uint8_t>(s);
        }
        // Gives the bank a file name so the status line reads "live.ktb", or "live.ktb, unsaved
        // changes" after a change.
        form->bankFileOpened("/sets/live.ktb"); // as if opened from there
        form->history().reset(session);
        form->show();
        form->RefreshPanel();
        // Makes the main window active before any key clicks are sent to it.
        QApplication::setActiveWindow(form.get());
    }

    void showBank() {
        // The list is built only once the window shows (the first test checks that), so list() is
        // asserted after Ctrl+B, not before.
        QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
        ASSERT_TRUE(bank->isVisible());
        ASSERT_NE(list(), nullptr);
    }

    QTableWidget* list() const { return bank->list(); }
    QWidget* viewport() const { return list()->viewport(); }
    // Rows count from 0 and slots from 1. Column 0 holds the "*" of a changed slot, column 1 the
    // patch number and column 2 the name.
    QString cell(int slot, int column) const { return list()->item(slot - 1, column)->text(); }
    QString name(int slot) const { return cell(slot, 2); }
    // The names of slots first..last, as the list shows them.
    QString names(int first, int last) const {
        QStringList n;
        for (int s = first; s <= last; ++s)
            n << name(s);
        return n.join(' ');
    }
    // The value box Edit19 shows the current patch's volume, which here equals the number of the
    // slot it came from.
    QString volume() const { return form->findChild<ValueBox*>("Edit19")->text(); }
    QPoint rowPoint(int slot, int dy = 0) const {
        // Scrolls the row into view first, because a row scrolled out of the viewport has a
        // rectangle outside it and a click there would miss (slots near 40).
        list()->scrollToItem(list()->item(slot - 1, 2));
        return list()->visualItemRect(list()->item(slot - 1, 2)).center() + QPoint(0, dy);
    }
    int rowHeight() const { return list()->rowHeight(0); }

    // Presses on one row, drags to the upper edge of another, lets go.
    void drag(int fromSlot, int toSlot) {
        const QPoint from = rowPoint(fromSlot);
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        // The drag ends 2 pixels below the target row's top edge. With a row 30 pixels high that
        // is 13 pixels above its centre, so the drop falls on the row's upper part.
        const QPoint to = rowPoint(toSlot, -rowHeight() / 2 + 2);
        // A short first move in the drag's direction, then the target, each with the left button
        // held in the buttons field, so the view sees a drag in progress.
        for (QPoint at : {from + QPoint(0, to.y() > from.y() ? 8 : -8), to}) {
            QMouseEvent move(QEvent::MouseMove, at, viewport()->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport(), &move);
        }
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    }
    void click(int slot, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(viewport(), Qt::LeftButton, mods, rowPoint(slot));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(list(), k, mods); }

    // Opens the context menu over a row and clicks one of its items.
    void menuItem(int slot, const char* item) {
        // The event carries both the viewport position and the global position of the row. The
        // menu is then taken from the Bank window, and its items are found by object name.
        QContextMenuEvent e(QContextMenuEvent::Mouse, rowPoint(slot),
                            viewport()->mapToGlobal(rowPoint(slot)));
        QApplication::sendEvent(viewport(), &e);
        QMenu* menu = bank->popupMenu();
        ASSERT_TRUE(menu->isVisible());
        QAction* a = menu->findChild<QAction*>(item);
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        // Clicks the centre of the item's geometry; a chosen item must close the menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        EXPECT_FALSE(menu->isVisible());
    }
    QString menuText(int slot, const char* item) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, rowPoint(slot),
                            viewport()->mapToGlobal(rowPoint(slot)));
        QApplication::sendEvent(viewport(), &e);
        QMenu* menu = bank->popupMenu();
        QString text = menu->findChild<QAction*>(item)->text();
        // Reads an item's text and closes the menu without choosing, so the next call opens it
        // afresh.
        menu->close();
        return text;
    }

    // Drops local files onto a row; true when the list took them.
    bool dropFiles(const QStringList& files, int slot) {
        // Sends drag-enter and then drop at the row. Both must be accepted, and during an edit the
        // test expects the list to refuse.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        const QPoint at = rowPoint(slot);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    }
    QString writePatch(const char* file, const char* patchName, int volume) {
        // A cleared patch with only a name and volume set, written as patch text.
        PatchRecord rec{};
        ClearPatch(rec);
        rec.Name.assign(patchName);
        rec.Volume = static_cast<std::uint8_t>(volume);
        QString path = dir.filePath(QString::fromLatin1(file));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(patchText(rec)));
        return path;
    }

    QTemporaryDir dir;
    Session session;
    FakeDialogs dialogs;
    FakeHooks hooks;
    std::unique_ptr<TMainForm> form;
    TBankForm* bank = nullptr;
    // Answers for askPatchNumber, taken from the front; questions logs every prompt in order.
    std::deque<QString> numbers;
    QStringList questions;
};

} // namespace

TEST_F(BankFormTest, CtrlBAndTheFileMenuShowTheFortySlots) {
    // Stays null while hidden, even after a bank change is reported.
    EXPECT_EQ(list(), nullptr) << "nothing is built while the window is hidden";
    form->bankChanged("nothing");
    EXPECT_EQ(list(), nullptr);

    showBank();
    EXPECT_EQ(bank->windowTitle(), "Bank");
    EXPECT_EQ(bank->accessibleName(), "Bank");
    EXPECT_EQ(list()->accessibleName(), "Bank");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Table);
    EXPECT_EQ(list()->rowCount(), 40);
    // Patch numbers go four slots to a group. Slot s shows U, then (s-1)/4, then (s-1)%4+1: slot 5
    // gives U11 and slot 40 gives U94.
    EXPECT_EQ(cell(1, 1), "U01");
    EXPECT_EQ(cell(5, 1), "U11");
    EXPECT_EQ(cell(40, 1), "U94");
    EXPECT_EQ(name(7), "P7");
    for (int c = 0; c < list()->columnCount(); ++c)
        EXPECT_FALSE(
            list()->horizontalHeaderItem(c)->data(Qt::AccessibleTextRole).toString().isEmpty())
            << "column " << c;
    EXPECT_EQ(bank->statusLine()->text(), "live.ktb");
    EXPECT_FALSE(bank->statusLine()->accessibleName().isEmpty());
    EXPECT_EQ(bank->selectedSlots(), std::vector<int>{1}) << "the current slot is selected";

    // File > Bank List closes it again; Ctrl+B works during an edit too.
    form->fileMenu()->findChild<QAction*>("BankList1")->trigger();
    EXPECT_FALSE(bank->isVisible());
    // E starts an edit. The list is disabled until a second E ends it.
    QTest::keyClick(form.get(), Qt::Key_E);
    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(bank->isVisible());
    EXPECT_FALSE(list()->isEnabled()) << "during an edit the current patch stays";
    QTest::keyClick(form.get(), Qt::Key_E);
    EXPECT_TRUE(list()->isEnabled());
}

TEST_F(BankFormTest, ChoosingARowBrowsesThere) {
    showBank();
    click(7);
    EXPECT_EQ(session.CurrentPatch, 7);
    EXPECT_EQ(volume(), "7");
    key(Qt::Key_Down);
    EXPECT_EQ(session.CurrentPatch, 8);
    EXPECT_EQ(volume(), "8");
    // And the list follows the main window's browsing.
    QTest::keyClick(form.get(), Qt::Key_PageUp);
    EXPECT_EQ(bank->selectedSlots(), std::vector<int>{9});
}

TEST_F(BankFormTest, DraggingARowMovesItAndTheOthersShift) {
    showBank();
    // P5 is put before P1, and P1..P4 shift down one slot. Slots 1..5 change and get a "*"; slot 6
    // keeps none.
    drag(5, 1);
    EXPECT_EQ(names(1, 6), "P5 P1 P2 P3 P4 P6");
    EXPECT_EQ(session.CurrentPatch, 1) << "the moved patch stays the current one";
    EXPECT_EQ(volume(), "5");
    EXPECT_EQ(bank->selectedSlots(), std::vector<int>{1});
    EXPECT_EQ(bank->statusLine()->text(), "live.ktb, unsaved changes");
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(cell(s, 0), s <= 5 ? "*" : "") << "slot " << s;
    EXPECT_EQ(menuText(1, "Undo1"), "Undo Move U11 to U01\tCtrl+Z");

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(names(1, 6), "P1 P2 P3 P4 P5 P6");
    EXPECT_EQ(bank->statusLine()->text(), "live.ktb");
    EXPECT_EQ(cell(1, 0), "");
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(names(1, 6), "P5 P1 P2 P3 P4 P6");
    key(Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z redoes like Ctrl+Y.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(names(1, 6), "P5 P1 P2 P3 P4 P6");

    // Down the list, to below the last row.
    drag(2, 40);
    // Dropping on the top of row 40 puts the moved patch before it, at 39. Slots 3..39 shift up
    // one, and P40 stays put.
    EXPECT_EQ(name(39), "P1") << "dropped above the last row";
    EXPECT_EQ(name(40), "P40");
}

TEST_F(BankFormTest, ABlockOfRowsMovesAsOne) {
    showBank();
    click(5);
    click(7, Qt::ShiftModifier);
    EXPECT_EQ(bank->selectedSlots(), (std::vector<int>{5, 6, 7}));
    // Dragged by its middle row, the block 5..7 goes before slot 2 as one piece.
    drag(6, 2);
    EXPECT_EQ(names(1, 8), "P1 P5 P6 P7 P2 P3 P4 P8");
    EXPECT_EQ(bank->selectedSlots(), (std::vector<int>{2, 3, 4})) << "the block stays selected";
    EXPECT_EQ(form->history().undoLabel(), "Move U11-U13 to U02");

    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(names(1, 8), "P1 P2 P5 P6 P7 P3 P4 P8");
    key(Qt::Key_Up, Qt::AltModifier);
    key(Qt::Key_Up, Qt::AltModifier);
    // Down then Up, Up moves the block from 2..4 to 3..5, 2..4 and 1..3. The third Up at the top
    // adds no undo step, hence a count of 4 with the drag.
    key(Qt::Key_Up, Qt::AltModifier); // at the top: nothing
    EXPECT_EQ(names(1, 8), "P5 P6 P7 P1 P2 P3 P4 P8");
    EXPECT_EQ(form->history().undoCount(), 4u);

    // Rows apart do not move.
    click(1);
    click(3, Qt::ControlModifier);
    // Slots 1 and 3 are not adjacent, so Alt+Down moves neither.
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(names(1, 3), "P5 P6 P7");
}

TEST_F(BankFormTest, TheContextMenuSwapsCopiesClearsAndExports) {
    showBank();
    click(3);
    // "U11" names slot 5, so slots 3 and 5 swap. The current slot, 3, follows its patch to 5.
    numbers = {"U11"};
    menuItem(3, "SwapWith1");
    EXPECT_EQ(questions.last(), "Swap U03 with:");
    EXPECT_EQ(names(3, 5), "P5 P4 P3");
    EXPECT_EQ(session.CurrentPatch, 5) << "the current patch is followed";

    click(1);
    // "02" is taken without the U; a single "5" is refused with an error.
    numbers = {"02"};
    menuItem(1, "CopyTo1");
    EXPECT_EQ(names(1, 2), "P1 P1");
    numbers = {"5"};
    menuItem(1, "CopyTo1");
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid patch number"});

    // A block copies onto the slots from the one named, if it fits.
    click(9);
    click(10, Qt::ShiftModifier);
    // U94 is slot 40, one slot short for two patches; U93, slot 39, fits both.
    numbers = {"U94"};
    menuItem(9, "CopyTo1");
    EXPECT_EQ(dialogs.errors.last(), "2 patches do not fit from U94 on");
    numbers = {"U93"};
    menuItem(9, "CopyTo1");
    EXPECT_EQ(questions.last(), "Copy U21-U22 to:");
    EXPECT_EQ(names(39, 40), "P9 P10");
    EXPECT_EQ(form->history().undoLabel(), "Copy U21-U22 to U93");

    click(8);
    // With the confirmation answered No the patch stays; answered Yes it is emptied, and its
    // volume box shows 100.
    dialogs.confirmAnswer = false;
    menuItem(8, "Clear1");
    EXPECT_EQ(dialogs.confirmations.last(), "Are you sure you want to delete this patch?");
    EXPECT_EQ(name(8), "P8");
    dialogs.confirmAnswer = true;
    menuItem(8, "Clear1");
    EXPECT_EQ(name(8), "");
    EXPECT_EQ(volume(), "100");

    EXPECT_EQ(menuText(8, "Undo1"), "Undo Clear U14\tCtrl+Z");
    menuItem(8, "Undo1");
    EXPECT_EQ(name(8), "P8");
    EXPECT_EQ(menuText(8, "Redo1"), "Redo Clear U14\tCtrl+Shift+Z");
    menuItem(8, "Redo1");
    EXPECT_EQ(name(8), "");

    // The menu key opens the menu too.
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(4, 4),
                            list()->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(list(), &byKey);
    EXPECT_TRUE(bank->popupMenu()->isVisible());
    // A menu opened by key pops up at the centre of the current row, not at the event's position.
    EXPECT_EQ(bank->popupMenu()->pos(),
              viewport()->mapToGlobal(list()->visualRect(list()->currentIndex()).center()))
        << "at the current row";
    bank->popupMenu()->close();

    // Export: one file per selected slot, named as unpack names them.
    click(1);
    click(2, Qt::ShiftModifier);
    menuItem(1, "Export1");
    // After the earlier copy, slots 1 and 2 both hold P1, so both files equal slot 1's patch text.
    for (const char* file : {"01.kt9", "02.kt9"}) {
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        EXPECT_EQ(f.readAll().toStdString(), patchText(session.bank[1])) << file;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("04.kt9")));
    // Replacing them asks first.
    dialogs.confirmAnswer = false;
    // Changed behind the list's back. The export is then refused at the confirmation, which names
    // both existing files.
    session.bank[1].Volume = 1; // not shown: export takes the bank as it is
    menuItem(1, "Export1");
    EXPECT_TRUE(dialogs.confirmations.last().contains("01.kt9, 02.kt9"));
}

TEST_F(BankFormTest, DroppedPatchFilesFillTheSlotsFromTheRow) {
    showBank();
    const QStringList files{writePatch("a.kt9", "Dropped A", 61),
                            writePatch("b.kt9", "Dropped B", 62),
                            writePatch("c.kt9", "Dropped C", 63)};
    // Three files dropped on slot 5 fill slots 5..7 in order, and the current slot stays 1.
    ASSERT_TRUE(dropFiles(files, 5));
    EXPECT_EQ(names(4, 8), "P4 Dropped A Dropped B Dropped C P8");
    EXPECT_EQ(session.CurrentPatch, 1) << "the current slot stays";
    EXPECT_EQ(form->history().undoLabel(), "Drop 3 files into U11-U13");
    EXPECT_TRUE(dialogs.informations.isEmpty()) << "files without problems report nothing";
    form->undoBankStep();
    EXPECT_EQ(names(5, 7), "P5 P6 P7");

    // A file with problems has its load report, named.
    const QString broken = dir.filePath("broken.kt9");
    QFile::copy(QStringLiteral(TONEVAULT_FIXTURES "/cli-two-failures.kt9"), broken);
    // The copy is made readable and writable by its owner.
    QFile::setPermissions(broken, QFile::ReadOwner | QFile::WriteOwner);
    // From slot 39 only two slots are left. The broken file fills 39 and a.kt9 fills 40, b.kt9 is
    // reported as not read, and the broken file's load report comes first.
    ASSERT_TRUE(dropFiles({broken, files[0], files[1]}, 39));
    EXPECT_EQ(name(39), "Broken lead");
    EXPECT_EQ(name(40), "Dropped A");
    ASSERT_EQ(dialogs.informations.size(), 2);
    EXPECT_TRUE(dialogs.informations[0].startsWith("broken.kt9\nFailed on"))
        << dialogs.informations[0].toStdString();
    EXPECT_FALSE(dialogs.informationDetails[0].isEmpty());
    EXPECT_TRUE(dialogs.informations[1].contains("not read"));

    // A bank dropped on the list opens the bank.
    Bank other;
    other.clearAll();
    other[2].Name.assign("From the drop");
    SaveBankFile(nativePath(dir.filePath("other.ktb")), other);
    // A bank file replaces the whole bank and names the status line, whichever row it is dropped
    // on.
    ASSERT_TRUE(dropFiles({dir.filePath("other.ktb")}, 9));
    EXPECT_EQ(name(2), "From the drop");
    EXPECT_EQ(bank->statusLine()->text(), "other.ktb");

    // Nothing is taken during an edit.
    QTest::keyClick(form.get(), Qt::Key_E);
    EXPECT_FALSE(dropFiles(files, 3));
    // Slot 3 is empty because the opened bank was cleared except slot 2, and the refused drop
    // leaves it so.
    EXPECT_EQ(name(3), "");
}

TEST_F(BankFormTest, OnlyChangedRowsAreRedrawn) {
    showBank();
    std::set<int> touched;
    // Collects every 1-based slot whose row the model reports as changed.
    QObject::connect(list()->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         for (int r = from.row(); r <= to.row(); ++r)
                             touched.insert(r + 1);
                     });
    click(3);
    EXPECT_TRUE(touched.empty()) << "browsing changes no row";
    dialogs.confirmAnswer = true;
    // The file menu's Patch1, with confirmations answered Yes, changes the current slot, 3, and
    // only it.
    form->fileMenu()->findChild<QAction*>("Patch1")->trigger();
    EXPECT_EQ(touched, std::set<int>{3});

    // An edit's value steps change no row; its Store does.
    touched.clear();
    QTest::keyClick(form.get(), Qt::Key_E);
    // During an edit PageUp steps a value, and no row of the list changes.
    QTest::keyClick(form.get(), Qt::Key_PageUp);
    EXPECT_TRUE(touched.empty());
    // Renamed in the session directly; the row shows it only after S stores the edit and updates
    // row 3 alone.
    session.bank[3].Name.assign("Stored");
    QTest::keyClick(form.get(), Qt::Key_S);
    EXPECT_EQ(touched, std::set<int>{3});
    EXPECT_EQ(name(3), "Stored");
}
