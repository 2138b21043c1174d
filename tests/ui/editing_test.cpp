// The editing paths through the real main window, once each: the rules
// themselves are tested by table in tests/editing.
#include "fake_companions.h"
#include "fake_dialogs.h"
#include "fake_hooks.h"
#include "model/parameter_table.h"
#include "paint_counter.h"
#include "qt_print.h"
#include "ui/main/copy_form.h"
#include "ui/main/main_form.h"
#include "ui/main/value_box.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <cstring>
#include <map>

using namespace tonevault;

namespace {

// Each test gets a new, shown main window over its own Session, fake dialogs and fake hooks, so
// nothing carries over between tests.
class EditingTest : public ::testing::Test {
  protected:
    void SetUp() override { makeForm(); }

    void makeForm() {
        // The form holds the session, dialogs and hooks it is given; they are declared before
        // form, so they are destroyed after it.
        form = std::make_unique<TMainForm>(session, dialogs, hooks);
        form->show();
        // Making the form the active window gives the focus checks (QApplication::focusWidget) a
        // window to test against.
        QApplication::setActiveWindow(form.get());
        // Bytes an edit must carry: fill bytes and characters behind a length.
        for (int s = 1; s <= SlotCount; ++s) {
            // These bytes are set after the form is built, because building the form clears the
            // bank; set earlier, they would be wiped before any test reads them.
            session.bank[s].fill15 = 0xA5;
            session.bank[s].fill1847 = 0x5A;
            // Position 30 lies behind the author's text length. Only sameBytes sees it, so a
            // Cancel that rebuilt the record from its texts would fail the comparison.
            session.bank[s].Author.chars[30] = 'k';
        }
    }

    // findChild returns null for an unknown name, and the tests dereference the result directly.
    ValueBox* box(const char* name) const { return form->findChild<ValueBox*>(name); }
    QToolButton* button(const char* name) const { return form->findChild<QToolButton*>(name); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(form.get(), key, mods);
    }

    // A highlighted box takes the form's Base colour; the others show the Button colour, as the
    // main form tests check.
    QColor windowColour() const { return form->palette().color(QPalette::Base); }
    QColor buttonFace() const { return form->palette().color(QPalette::Button); }

    // The names of the boxes shown in the window colour.
    QStringList highlighted() const {
        QStringList names;
        // Walking the parameter table gives a fixed order, so an expected list of one name
        // compares exactly.
        for (const Parameter& p : Parameters)
            if (box(p.box)->palette().color(QPalette::Base) == windowColour())
                names << p.box;
        return names;
    }

    bool sameBytes(const PatchRecord& a, const PatchRecord& b) const {
        // The comparison covers the whole record, including the fill bytes and the character
        // behind the length set in makeForm.
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    Session session;
    FakeDialogs dialogs;
    FakeHooks hooks;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(EditingTest, StepsThenCancelRestoreTheSlotByteForByte) {
    session.CurrentPatch = 3;
    form->RefreshPanel();
    const PatchRecord before = session.bank[3];
    // If the two colours were equal, highlighted() would report every box and the checks below
    // would mean nothing.
    ASSERT_NE(windowColour(), buttonFace());
    EXPECT_TRUE(highlighted().isEmpty());

    // The first click starts an edit with the cursor on column 1, row 1 (Edit2), and the File
    // button stays disabled until the edit ends.
    click("EditButton");
    EXPECT_TRUE(session.EditMode);
    EXPECT_EQ(highlighted(), QStringList{"Edit2"});
    EXPECT_FALSE(button("FileButton")->isEnabled());

    // During an edit ValueUp steps the selected value (OFF to On) instead of browsing slots.
    click("ValueUpButton");
    EXPECT_EQ(box("Edit2")->text(), "On");
    // Moving right goes to (2,1), and two moves down reach (2,3), which is Edit10.
    click("ParamRightButton");
    click("ParamDownButton");
    click("ParamDownButton");
    EXPECT_EQ(highlighted(), QStringList{"Edit10"});
    click("ValueUpButton");
    EXPECT_EQ(box("Edit10")->text(), "00.8");
    EXPECT_EQ(session.CurrentPatch, 3) << "the value buttons step values, not patches";

    // A second click on Edit without Store cancels; the slot must match the snapshot taken before
    // the edit, byte for byte.
    click("EditButton");
    EXPECT_FALSE(session.EditMode);
    EXPECT_TRUE(sameBytes(session.bank[3], before));
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_TRUE(button("FileButton")->isEnabled());
    EXPECT_EQ(box("Edit2")->text(), "OFF");
    EXPECT_EQ(box("Edit10")->text(), "00.6");
}

// CurrentPatch starts at 1, so PageUp steps Edit2 of slot 1 to On and Store writes CompOn = 1.
TEST_F(EditingTest, StoreKeepsTheChangesAndTheNextCancelRestoresThem) {
    click("EditButton");
    press(Qt::Key_PageUp);
    click("StoreButton");
    EXPECT_FALSE(session.EditMode);
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_TRUE(button("FileButton")->isEnabled());
    const PatchRecord stored = session.bank[1];
    EXPECT_EQ(stored.CompOn, 1);

    // The cursor is back on Edit2 even though the earlier edit was left there; this is checked
    // before any move.
    click("EditButton");
    EXPECT_EQ(highlighted(), QStringList{"Edit2"}) << "every edit starts on the first box";
    press(Qt::Key_PageDown);
    EXPECT_EQ(box("Edit2")->text(), "OFF");
    // Cancel goes back to what Store wrote, not to the cleared patch.
    click("EditButton");
    EXPECT_TRUE(sameBytes(session.bank[1], stored));
    EXPECT_EQ(box("Edit2")->text(), "On");
}

TEST_F(EditingTest, TheEditSwitchesTheInfoWindowAndStoreTakesItsTexts) {
    std::vector<std::string> log;
    FakeInfoWindow info(log);
    FakeEqWindow eq(log);
    // The About window is not needed here, so it is passed as null.
    form->setCompanionWindows(&info, &eq, nullptr);
    session.bank[1].Name.assign("old");
    // The first line is 70 characters: 57 x's, a blank and 12 y's. Store keeps the 57 x's as note
    // 0 and carries the 12 y's into note 1, joined to "  two" by one blank, which gives three
    // blanks before "two".
    info.typed = {.name = "Typed name",
                  .author = "Me",
                  .email = "",
                  .lines = {std::string(57, 'x') + ' ' + std::string(12, 'y'), "  two"}};

    // The Info button shows the window; the log is then cleared, so only the entries written by
    // the edit are counted.
    click("InfoButton");
    log.clear();
    // The edit fills the window from the record's name "old" and makes it editable. The value step
    // logs nothing, and Store makes it read-only and fills it again with the stored name.
    click("EditButton");
    click("ValueUpButton");
    click("StoreButton");
    // The edit starts from the record's texts; the step leaves what is typed
    // alone; Store shows what it stored.
    EXPECT_EQ(log, (std::vector<std::string>{"info:fill:old", "info:editable", "info:read-only",
                                             "info:fill:Typed name"}));
    const PatchRecord& rec = session.bank[1];
    EXPECT_EQ(rec.Name.text(), "Typed name");
    EXPECT_EQ(rec.Author.text(), "Me");
    // Each note line is compared through text(), so only the stored characters count.
    EXPECT_EQ(rec.Notes[0].text(), std::string(57, 'x'));
    EXPECT_EQ(rec.Notes[1].text(), std::string(12, 'y') + "   two");
    EXPECT_EQ(rec.CompOn, 1);

    // Cancelling refills the window, discarding what was typed.
    log.clear();
    // Edit followed by Edit is a cancel. The window is filled from the stored record both when the
    // edit starts and when it is cancelled, so whatever was typed is dropped.
    click("EditButton");
    click("EditButton");
    EXPECT_EQ(log, (std::vector<std::string>{"info:fill:Typed name", "info:editable",
                                             "info:read-only", "info:fill:Typed name"}));

    // Hidden, the window is still switched, and Store takes nothing from it.
    click("InfoButton");
    // The button has just hidden the window. The edit still fills and switches it, but Store
    // neither reads the typed texts nor fills it again, as the log and the unchanged name show.
    log.clear();
    info.typed.name = "not taken";
    click("EditButton");
    click("StoreButton");
    EXPECT_EQ(
        log, (std::vector<std::string>{"info:fill:Typed name", "info:editable", "info:read-only"}));
    EXPECT_EQ(rec.Name.text(), "Typed name");
}

TEST_F(EditingTest, KeysFollowTheKeyTable) {
    // Shift+S stores, Ctrl+S saves; E with any modifiers edits.
    press(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    // Ctrl+Alt+E still starts an edit, because E ignores modifiers.
    EXPECT_TRUE(session.EditMode);
    press(Qt::Key_S, Qt::ShiftModifier);
    EXPECT_FALSE(session.EditMode);
    // No file answer is queued, so the fake dialog returns nothing and the save is cancelled; only
    // the dialog's title is checked.
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs.fileDialogsShown.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogsShown[0].title, "Save Patch/Bank");

    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(form->copyForm()->isVisible()) << "Ctrl+Shift+C does nothing";

    // Arrows, Insert and Delete act only during an edit.
    const PatchRecord before = session.bank[1];
    // None of these keys may act outside an edit: the slot bytes, the column (1) and the highlight
    // all stay as they were.
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Insert, Qt::Key_Delete, Qt::Key_F1,
                      Qt::Key_Tab, Qt::Key_5, Qt::Key_X})
        press(k);
    EXPECT_TRUE(sameBytes(session.bank[1], before));
    EXPECT_EQ(session.SelColumn, 1);
    EXPECT_TRUE(highlighted().isEmpty());

    press(Qt::Key_E);
    // Left from column 1 wraps to column 9.
    press(Qt::Key_Left); // to (9,1)
    press(Qt::Key_Down); // (9,2)
    // Insert steps the value up (CLU to SPr), and Shift+Delete steps it back down.
    press(Qt::Key_Insert);
    EXPECT_EQ(box("Edit51")->text(), "SPr");
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(box("Edit51")->text(), "CLU");
    // The first Up goes from (9,2) to (9,1); the second wraps to row 6, which is Edit55.
    press(Qt::Key_Up);
    press(Qt::Key_Up); // wraps to (9,6)
    EXPECT_EQ(highlighted(), QStringList{"Edit55"});
    // All three file shortcuts are ignored during the edit, so the count stays at the one dialog
    // shown earlier.
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_O, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(dialogs.fileDialogsShown.size(), 1u) << "no file command during an edit";
    EXPECT_FALSE(form->copyForm()->isVisible());
    EXPECT_TRUE(session.EditMode);
}

TEST_F(EditingTest, HomeAndEndAreTwoFullSteps) {
    // Home is two browse steps up: 39 goes to 40, and the second step is held at 40, the last
    // slot.
    session.CurrentPatch = 39;
    press(Qt::Key_Home);
    EXPECT_EQ(session.CurrentPatch, 40) << "the second step stops at the last slot";
    // End is two steps down: 2 goes to 1, and the second step is held at 1.
    session.CurrentPatch = 2;
    press(Qt::Key_End);
    EXPECT_EQ(session.CurrentPatch, 1);
    // The new volume in slot 1 is not redrawn, because End at slot 1 moves nowhere; the box keeps
    // the cleared patch's 100.
    session.bank[1].Volume = 7;
    press(Qt::Key_End);
    EXPECT_EQ(session.CurrentPatch, 1);
    EXPECT_EQ(box("Edit19")->text(), "100") << "at slot 1 nothing is redrawn";

    // The attenuation is set before the edit starts, so the edit's steps begin from 87.
    session.bank[1].SilAttenuation = 87;
    press(Qt::Key_E);
    // Right twice reaches (3,1), and Down twice reaches (3,3), which is Edit16.
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    press(Qt::Key_Down); // (3,3)
    // During an edit Home and End step the selected value instead of the slot: up to 100, then
    // back down to 87.
    press(Qt::Key_Home);
    EXPECT_EQ(box("Edit16")->text(), "100");
    press(Qt::Key_End);
    EXPECT_EQ(box("Edit16")->text(), "87");
}

TEST_F(EditingTest, TheCursorIsShownByColourAndToScreenReaders) {
    // Outside an edit the parameter buttons move nothing, so the column stays 1.
    click("ParamLeftButton");
    EXPECT_TRUE(highlighted().isEmpty()) << "nothing outside an edit";
    EXPECT_EQ(session.SelColumn, 1);

    // Type 3 greys Edit43, the third modulation value, which makes (7,6) a hole the cursor skips.
    session.bank[1].ModType = 3;
    form->RefreshPanel();
    click("EditButton");
    click("ParamLeftButton"); // (9,1)
    click("ParamUpButton");   // (9,6)
    click("ParamLeftButton"); // (8,6)
    // From (8,6) the next column's row 6 is greyed, so the cursor lands on row 5 of column 7,
    // Edit42.
    click("ParamLeftButton"); // (7,5): no third value for this type
    EXPECT_EQ(highlighted(), QStringList{"Edit42"});
    EXPECT_EQ(session.SelColumn, 7);
    EXPECT_EQ(session.SelRow, 5);

    QAccessibleInterface* selected = QAccessible::queryAccessibleInterface(box("Edit42"));
    QAccessibleInterface* other = QAccessible::queryAccessibleInterface(box("Edit41"));
    ASSERT_TRUE(selected && other);
    // The selected box describes itself as "Selected"; the others give their hint.
    EXPECT_EQ(selected->text(QAccessible::Description), "Selected");
    EXPECT_EQ(other->text(QAccessible::Description), "Value 1 (CC4)");

    // SelectCell(0,0) removes the highlight but leaves SelColumn and SelRow alone. The interface
    // queried earlier then reports the box's hint again.
    form->SelectCell(0, 0);
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_EQ(session.SelColumn, 7) << "removing the highlight keeps the cursor";
    EXPECT_EQ(selected->text(QAccessible::Description), "Value 2 (CC5)");
}

TEST_F(EditingTest, AClickPutsTheCursorOnABoxAndNeverSelectsItsText) {
    // Outside an edit, clicking a box moves no cursor.
    QTest::mouseClick(box("Edit46"), Qt::LeftButton);
    EXPECT_TRUE(highlighted().isEmpty()) << "outside an edit a click does nothing";

    click("EditButton");
    // A click in an edit moves the cursor to the box's cell, (8,3), without giving the box the
    // focus.
    QTest::mouseClick(box("Edit46"), Qt::LeftButton);
    EXPECT_EQ(highlighted(), QStringList{"Edit46"});
    EXPECT_EQ(session.SelColumn, 8);
    EXPECT_EQ(session.SelRow, 3);
    EXPECT_NE(QApplication::focusWidget(), box("Edit46"));

    // Type 4 greys Edit43 too, and a click on a greyed box leaves the cursor where it was.
    session.bank[1].ModType = 4;
    form->RefreshPanel();
    QTest::mouseClick(box("Edit43"), Qt::LeftButton);
    EXPECT_EQ(highlighted(), QStringList{"Edit46"}) << "a greyed box is a hole";

    ValueBox* gain = box("Edit21");
    // A double click and a drag across the text could select it in a plain line edit. Here they
    // only move the cursor, and the focus stays off the box.
    QTest::mouseDClick(gain, Qt::LeftButton);
    QTest::mousePress(gain, Qt::LeftButton, {}, QPoint(1, 8));
    QTest::mouseMove(gain, QPoint(30, 8));
    QTest::mouseRelease(gain, Qt::LeftButton, {}, QPoint(30, 8));
    EXPECT_EQ(highlighted(), QStringList{"Edit21"}) << "a drag is a click on the box it starts on";
    EXPECT_NE(QApplication::focusWidget(), gain);
    // What a screen reader sees: no box holds a selection.
    for (const Parameter& p : Parameters) {
        // The accessible text interface reports each box's selection, so every one of the 44 boxes
        // must report none.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box(p.box));
        ASSERT_TRUE(a && a->textInterface()) << p.box;
        EXPECT_EQ(a->textInterface()->selectionCount(), 0) << p.box;
    }
}

// A value step changes one box, and only that box is redrawn.
TEST_F(EditingTest, AValueStepRepaintsOneBox) {
    PaintCounter counter;
    // Without an exposed window no paint events arrive, and the count would be empty whatever
    // happened.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (const Parameter& p : Parameters)
        counter.watch(box(p.box));
    click("EditButton");
    // Moving to (1,2) repaints Edit2 and Edit3 as the highlight moves. Processing events and then
    // clearing the counter keeps those paints out of the count below.
    click("ParamDownButton");
    QApplication::processEvents();
    counter.paints.clear();

    // PageUp steps Edit3 from "LO" to "01", and exactly one paint of Edit3 may follow.
    press(Qt::Key_PageUp);
    QApplication::processEvents();
    EXPECT_EQ(box("Edit3")->text(), "01");
    EXPECT_EQ(counter.paints, (std::map<QString, int>{{"Edit3", 1}}));

    counter.paints.clear();
    // Refreshing with nothing changed must not repaint any box; setting the same text again would
    // add entries here.
    form->RefreshPanel();
    QApplication::processEvents();
    EXPECT_TRUE(counter.paints.empty()) << "an unchanged panel is not redrawn";
}
