/*
 * Checks the editor's window rules as free functions over a Session: which file commands an edit
 * blocks, which extension a save appends, how the Info and EQ buttons flip their flags, and how an
 * OwnerBlock turns a dialog's repeated open and close reports into one notice each to its
 * DialogOwner.
 */
#include "editing/companion_windows.h"
#include "editing/window_rules.h"

#include <gtest/gtest.h>

#include <string>

using namespace tonevault;

TEST(WindowRules, AnEditShutsOffExitOpenSaveAndCopy) {
    const struct {
        FileCommand command;
        const char* name;
    } commands[] = {{FileCommand::Exit, "Exit"},
                    {FileCommand::Open, "Open"},
                    {FileCommand::Save, "Save"},
                    {FileCommand::Copy, "Copy"}};
    // Each command gets a fresh Session, so the first check shows it allowed by default and only
    // the EditMode flag turns it off.
    for (const auto& c : commands) {
        Session s;
        EXPECT_TRUE(fileCommandAllowed(s, c.command)) << c.name;
        s.EditMode = true;
        EXPECT_FALSE(fileCommandAllowed(s, c.command)) << c.name << " during an edit";
    }
}

TEST(WindowRules, SaveAppendsTheExtensionOfItsKindOnlyWhenTheNameHasNone) {
    const struct {
        const char* chosen;
        bool bank;
        const char* appended;
    } cases[] = {
        {"/home/me/live", true, ".ktb"},
        {"/home/me/live.ktb", true, ""},
        {"/home/me/MyBank.KTB", true, ".ktb"}, // case-sensitive
        {"/home/me/x.ktb/live", true, ""},     // anywhere in the path
        {"/home/me/live.kt9", true, ".ktb"},   // a patch text's name for a bank
        {"/home/me/lead", false, ".kt9"},
        {"/home/me/lead.kt9", false, ""},
        {"/home/me/lead.kt8", false, ""}, // the older extension is kept
        {"/home/me/Lead.KT9", false, ".kt9"},
        {"/home/me/lead.ktb", false, ".kt9"},
        {"/home/me/x.kt8/lead", false, ""},
        {"/home/me/caf\xc3\xa9", false, ".kt9"}, // UTF-8 names
    };
    // The kind's own extension is looked for anywhere in the chosen path and with exact case, so
    // "x.ktb/live" appends nothing while "MyBank.KTB" still gets ".ktb"; a patch text also accepts
    // the older ".kt8", and the other kind's extension does not count.
    for (const auto& c : cases)
        EXPECT_EQ(savedExtension(c.chosen, c.bank), c.appended)
            << c.chosen << (c.bank ? " as a bank" : " as a patch text");
}

TEST(WindowRules, InfoAndEqButtonsFlipTheirOwnFlag) {
    const struct {
        Companion which;
        // Pointers to Session members let one loop body read and write whichever flag each row
        // names, so both windows share the same checks.
        bool Session::*flag;
        bool Session::*other;
        const char* name;
    } windows[] = {{Companion::Info, &Session::InfoShown, &Session::EqShown, "Info"},
                   {Companion::Eq, &Session::EqShown, &Session::InfoShown, "EQ"}};
    for (const auto& w : windows) {
        // Running once with the other window hidden and once shown proves a toggle touches only
        // its own flag.
        for (const bool otherShown : {false, true}) {
            Session s;
            s.*w.other = otherShown;
            const CompanionToggle on = toggleCompanion(s, w.which);
            EXPECT_TRUE(on.shown) << w.name;
            EXPECT_TRUE(on.refreshPanel) << w.name << ": a window just shown takes the patch";
            EXPECT_TRUE(s.*w.flag) << w.name;
            const CompanionToggle off = toggleCompanion(s, w.which);
            EXPECT_FALSE(off.shown) << w.name;
            EXPECT_FALSE(off.refreshPanel) << w.name << ": hiding redraws nothing";
            EXPECT_FALSE(s.*w.flag) << w.name;
            EXPECT_EQ(s.*w.other, otherShown) << w.name << " leaves the other window's flag";
        }
    }
}

namespace {

struct CountingOwner final : DialogOwner {
    int opened = 0;
    int closed = 0;
    void dialogOpened() override { ++opened; }
    void dialogClosed() override { ++closed; }
};

} // namespace

// A dialog reports its opening and closing by several ways at once (a hide
// after OK, then the close box's event); its owner hears each once.
TEST(OwnerBlock, TellsTheOwnerOnceForEachShowing) {
    CountingOwner owner;
    OwnerBlock block;
    // closed() takes no owner: the block tells the one it was given in opened(), and before any
    // open there is none to tell.
    block.closed();
    EXPECT_EQ(owner.closed, 0) << "never opened: nothing to end";

    block.opened(owner);
    block.opened(owner);
    EXPECT_EQ(owner.opened, 1);
    block.closed();
    block.closed();
    EXPECT_EQ(owner.closed, 1);

    // After a close the block is ready for a new showing, so this pair reaches the owner again.
    block.opened(owner);
    block.closed();
    EXPECT_EQ(owner.opened, 2);
    EXPECT_EQ(owner.closed, 2);
}
