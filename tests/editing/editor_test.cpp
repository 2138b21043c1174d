/*
 * Tests the Editor, which turns button presses into changes on a shared Session and returns a
 * Redraw naming the parts of the window to repaint. Outside an edit, the value buttons browse the
 * bank's slots and the other commands do nothing. edit() starts an edit by copying the current
 * record into SpareRecord and putting the cursor on (1,1). A second edit() cancels by copying it
 * back. store() ends an edit and keeps the changes, and while the Info window is shown it also
 * writes typed texts through a callback. panelTargets decides from the session which boxes a
 * repaint fills.
 */
#include "editing/editor.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tonevault;

namespace {

class EditorTest : public ::testing::Test {
  protected:
    // Marks each slot with bytes no value command writes: its own number in fill3, and a character
    // past any text length in Name. A byte-wise comparison then catches a command that rewrites or
    // restores the wrong bytes.
    void SetUp() override {
        session.bank.clearAll();
        // Bytes no command may lose: a fill byte and characters behind a length.
        for (int s = 1; s <= SlotCount; ++s) {
            session.bank[s].fill3 = static_cast<std::uint8_t>(s);
            session.bank[s].Name.chars[39] = 'z';
        }
    }

    // Compares the whole record byte for byte, so fill bytes that no field check covers count too.
    bool sameBytes(const PatchRecord& a, const PatchRecord& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    Session session;
    // Declared after session, so it is built on a session that already exists, since members are
    // initialised in declaration order.
    Editor editor{session};
};

} // namespace

TEST_F(EditorTest, ValueButtonsBrowseOutsideAnEditWithoutWrapping) {
    EXPECT_EQ(editor.valueDown(), Redraw{}) << "at slot 1 nothing is redrawn";
    EXPECT_EQ(session.CurrentPatch, 1);
    // Browsing redraws the panel and the patch number. At slot 1 going down and at slot 40 going
    // up, nothing changes and nothing is redrawn.
    EXPECT_EQ(editor.valueUp(), (Redraw{.panel = true, .patchNumber = true}));
    EXPECT_EQ(session.CurrentPatch, 2);
    session.CurrentPatch = 40;
    EXPECT_EQ(editor.valueUp(), Redraw{});
    EXPECT_EQ(session.CurrentPatch, 40);
    EXPECT_EQ(editor.move(Move::Left), Redraw{}) << "the arrows do nothing outside an edit";
    EXPECT_EQ(editor.setSelectedTo(Extreme::Maximum), Redraw{});
    EXPECT_EQ(editor.select(2, 2), Redraw{});
    EXPECT_EQ(session.SelColumn, 1);
}

TEST_F(EditorTest, AnEditStartsOnTheFirstCellAndCancellingRestoresEveryByte) {
    session.CurrentPatch = 5;
    session.SelColumn = 8;
    session.SelRow = 5;
    const PatchRecord before = session.bank[5];
    EXPECT_EQ(editor.edit(), (Redraw{.highlight = true, .editMode = true}));
    EXPECT_TRUE(session.EditMode);
    EXPECT_EQ(session.SelColumn, 1);
    EXPECT_EQ(session.SelRow, 1);
    EXPECT_TRUE(sameBytes(session.SpareRecord, before));

    // Steps redraw the panel every time, also at the end of a range, and
    // never move the cursor or change the slot.
    EXPECT_EQ(editor.valueUp(), Redraw{.panel = true});
    EXPECT_EQ(editor.valueUp(), Redraw{.panel = true});
    EXPECT_EQ(session.bank[5].CompOn, 1);
    // Right from (1,1), then two Downs, reach (2,3), the DistGain cell, whose maximum is 52.
    editor.move(Move::Right);
    editor.move(Move::Down);
    editor.move(Move::Down);
    EXPECT_EQ(session.SelColumn, 2);
    EXPECT_EQ(session.SelRow, 3);
    EXPECT_EQ(editor.setSelectedTo(Extreme::Maximum), Redraw{.panel = true});
    EXPECT_EQ(session.bank[5].DistGain, 52);
    EXPECT_EQ(editor.valueDown(), Redraw{.panel = true});
    EXPECT_EQ(session.bank[5].DistGain, 51);
    EXPECT_EQ(session.CurrentPatch, 5);

    // The second edit() cancels. It restores bank[5] from SpareRecord, so the CompOn and DistGain
    // changes vanish, and it also asks for a panel repaint.
    EXPECT_EQ(editor.edit(), (Redraw{.highlight = true, .panel = true, .editMode = true}));
    EXPECT_FALSE(session.EditMode);
    EXPECT_TRUE(sameBytes(session.bank[5], before));
    EXPECT_EQ(session.SelColumn, 2) << "the cursor keeps its place until the next edit";
}

TEST_F(EditorTest, StoreKeepsTheChangesAndTakesANewUndoCopyNextTime) {
    editor.edit();
    editor.valueUp(); // CompOn on
    EXPECT_EQ(editor.store({}), (Redraw{.highlight = true, .panel = true, .editMode = true}));
    EXPECT_FALSE(session.EditMode);
    EXPECT_EQ(session.bank[1].CompOn, 1);

    const PatchRecord stored = session.bank[1];
    // This edit copies the stored record afresh. Cancelling after valueDown therefore returns to
    // CompOn 1, not to the cleared value.
    editor.edit();
    editor.valueDown();
    editor.edit();
    EXPECT_TRUE(sameBytes(session.bank[1], stored)) << "the cancel restores the stored values";
}

TEST_F(EditorTest, StoreTakesTheInfoTextsOnlyWhileTheInfoWindowIsShown) {
    // A callback that writes texts into the record it is given. store() runs it only while
    // InfoShown is set.
    const auto typed = [](PatchRecord& rec) { storeInfoTexts(rec, "Typed", "", "", {"note"}); };
    editor.edit();
    EXPECT_EQ(editor.store(typed).panel, true);
    EXPECT_EQ(session.bank[1].Name.text(), "") << "the Info window is hidden";

    session.InfoShown = true;
    editor.edit();
    // An empty callback is accepted and writes nothing.
    editor.store({});
    EXPECT_EQ(session.bank[1].Name.text(), "") << "nothing to take";

    // Outside an edit, Store still takes the texts and redraws.
    EXPECT_EQ(editor.store(typed), Redraw{.panel = true});
    EXPECT_EQ(session.bank[1].Name.text(), "Typed");
    EXPECT_EQ(session.bank[1].Notes[0].text(), "note");
    // fill3 still holds its SetUp mark, so storing the texts left the other bytes alone.
    EXPECT_EQ(session.bank[1].fill3, 1);
}

TEST_F(EditorTest, AClickOnABoxSelectsItsCellDuringAnEdit) {
    editor.edit();
    EXPECT_EQ(editor.select(4, 3), Redraw{.highlight = true});
    EXPECT_EQ(session.SelColumn, 4);
    EXPECT_EQ(session.SelRow, 3);
    EXPECT_EQ(editor.select(5, 4), Redraw{}) << "a hole";
    // ModType 3 turns (7,6) into a hole, as in the cursor tests, so a click there is refused.
    session.bank[1].ModType = 3;
    EXPECT_EQ(editor.select(7, 6), Redraw{}) << "no third value for this type";
    EXPECT_EQ(session.SelColumn, 4);
    EXPECT_EQ(session.SelRow, 3);
}

TEST(PanelTargets, TheInfoBoxesKeepWhatIsTypedDuringAnEdit) {
    struct Case {
        bool infoShown, eqShown, editMode;
        int column;
        bool fillInfo, repaintEq;
    } cases[] = {
        {true, true, false, 2, true, true},   {true, true, true, 2, false, false},
        {true, true, true, 4, false, true},   {false, false, false, 4, false, false},
        {false, true, true, 4, false, true},  {true, false, false, 1, true, false},
        {false, true, true, 5, false, false}, // right of the EQ column during an edit
    };
    for (const Case& c : cases) {
        Session s;
        s.InfoShown = c.infoShown;
        s.EqShown = c.eqShown;
        s.EditMode = c.editMode;
        s.SelColumn = static_cast<std::uint8_t>(c.column);
        // In these cases, fillInfo needs the Info window shown and no edit running. repaintEq
        // needs the EQ shown and, during an edit, column 4 selected.
        const PanelTargets t = panelTargets(s);
        EXPECT_EQ(t.fillInfo, c.fillInfo) << c.infoShown << c.eqShown << c.editMode << c.column;
        EXPECT_EQ(t.repaintEq, c.repaintEq) << c.infoShown << c.eqShown << c.editMode << c.column;
    }
}
