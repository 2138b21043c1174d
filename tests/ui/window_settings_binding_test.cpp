/*
 * Checks that WindowSettingsBinding restores the main window's position, the Info and EQ windows'
 * positions and visibility, and the "Show Patch Load Info" tick from a settings store, and writes
 * them back when the main window closes. The fixture builds the binding first, hands it to the
 * main form, restores the main window and then shows it. startWithCompanions also creates the real
 * Info and EQ windows and restores them before showing. The cases cover a first run over an empty
 * store, a restart, coordinates off every screen and a store whose commit fails.
 */
#include "app/companions.h"
#include "app/window_settings_binding.h"
#include "fake_dialogs.h"
#include "settings/memory_settings_store.h"
#include "ui/companions/eq_form.h"
#include "ui/companions/info_form.h"
#include "ui/main/main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace tonevault;

namespace {

// The main window started and closed as the program does it, over a store in
// memory; two plain windows stand in for the Info and EQ windows.
class WindowSettingsBindingTest : public ::testing::Test {
  protected:
    // The form takes the binding, so the binding is made first; the main window is restored before
    // it is first shown.
    void start() {
        binding = std::make_unique<WindowSettingsBinding>(store, session, dialogs);
        form = std::make_unique<TMainForm>(session, dialogs, *binding);
        binding->restoreMainWindow(*form);
        form->show();
    }

    // As the program starts, with the real Info and EQ windows.
    void startWithCompanions() {
        binding = std::make_unique<WindowSettingsBinding>(store, session, dialogs);
        form = std::make_unique<TMainForm>(session, dialogs, *binding);
        binding->restoreMainWindow(*form);
        companions.create(*form, session);
        binding->restoreInfoWindow(*companions.info());
        binding->restoreEqWindow(*companions.eq());
        form->show();
    }

    void click(const char* button) { form->findChild<QToolButton*>(button)->click(); }

    QAction* showPatchInfo() const {
        // Finds the menu action by its object name.
        return form->fileMenu()->findChild<QAction*>("Showpatchloadinginfo1");
    }

    MemorySettingsStore store;
    Session session;
    FakeDialogs dialogs;
    std::unique_ptr<WindowSettingsBinding> binding;
    // Members are destroyed in reverse order, so the form goes before companions.
    Companions companions; // outlives the main window, which owns Info and EQ
    std::unique_ptr<TMainForm> form;
    // Plain widgets handed to restoreInfoWindow and restoreEqWindow in the tests that run without
    // companion windows.
    QWidget info;
    QWidget eq;
};

// What a closed first run with nothing changed writes: the main window's design position is left
// 409, top 147, which is (409, 147) as a QPoint.
const QMap<QString, QVariant> FirstRunValues{
    {"MainTop", 147}, {"MainLeft", 409}, {"EQVisible", 0},
    {"EQTop", 152},   {"EQLeft", 607},   {"InfoVisible", 0},
    {"InfoTop", 303}, {"InfoLeft", 235}, {"Show Patch Load Info", 1},
};

} // namespace

TEST_F(WindowSettingsBindingTest, AFirstRunClosedUnchangedWritesTheDesignValues) {
    // The store is empty, so the design values apply.
    start();
    EXPECT_EQ(form->pos(), QPoint(409, 147));
    EXPECT_TRUE(showPatchInfo()->isChecked());
    form->close();
    EXPECT_EQ(store.values, FirstRunValues);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(WindowSettingsBindingTest, ARestartRestoresPositionsVisibilityAndTheTick) {
    // EQVisible 7 counts as shown; after the close it is written back as 1.
    store.values = {{"MainTop", 120}, {"MainLeft", 60}, {"EQVisible", 7},
                    {"EQTop", 300},   {"EQLeft", 500},  {"InfoVisible", 1},
                    {"InfoTop", 40},  {"InfoLeft", 20}, {"Show Patch Load Info", 0}};
    start();
    EXPECT_EQ(form->pos(), QPoint(60, 120));
    EXPECT_TRUE(session.InfoShown);
    EXPECT_TRUE(session.EqShown);
    EXPECT_FALSE(session.ShowLoadInfo);
    EXPECT_FALSE(showPatchInfo()->isChecked());

    binding->restoreInfoWindow(info);
    binding->restoreEqWindow(eq);
    EXPECT_EQ(info.pos(), QPoint(20, 40));
    EXPECT_EQ(eq.pos(), QPoint(500, 300));
    EXPECT_TRUE(info.isVisible());
    EXPECT_TRUE(eq.isVisible());

    // The user closes the Info window with its close box, moves the others
    // and switches the report back on.
    info.close();
    eq.move(510, 310);
    form->move(70, 130);
    showPatchInfo()->trigger();
    form->close();
    EXPECT_EQ(store.values, (QMap<QString, QVariant>{{"MainTop", 130},
                                                     {"MainLeft", 70},
                                                     {"EQVisible", 1},
                                                     {"EQTop", 310},
                                                     {"EQLeft", 510},
                                                     {"InfoVisible", 0},
                                                     {"InfoTop", 40},
                                                     {"InfoLeft", 20},
                                                     {"Show Patch Load Info", 1}}));
}

TEST_F(WindowSettingsBindingTest, UntickingShowPatchInfoIsRememberedByTheNextRun) {
    start();
    showPatchInfo()->trigger();
    form->close();
    EXPECT_EQ(store.values.value("Show Patch Load Info"), 0);

    start();
    EXPECT_FALSE(session.ShowLoadInfo);
    EXPECT_FALSE(showPatchInfo()->isChecked());
}

TEST_F(WindowSettingsBindingTest, WithoutCompanionWindowsTheirValuesGoBackAsRead) {
    // Nothing restores Info or EQ, so their stored positions are written back unchanged. Clicking
    // EQButton sets the session flag, and that flag is what EQVisible records.
    store.values = FirstRunValues;
    store.values.insert("InfoTop", 10);
    store.values.insert("EQLeft", 20);
    start();
    form->findChild<QToolButton*>("EQButton")->click();
    form->close();
    EXPECT_EQ(store.values.value("InfoTop"), 10);
    EXPECT_EQ(store.values.value("EQLeft"), 20);
    EXPECT_EQ(store.values.value("EQVisible"), 1) << "the run-time flag stands in";
}

TEST_F(WindowSettingsBindingTest, AWindowStoredOffEveryScreenOpensAtItsDesignPosition) {
    store.values = FirstRunValues;
    // Coordinates this far out lie on no screen, so both windows fall back to the design positions
    // in FirstRunValues.
    store.values.insert("MainLeft", 40000);
    store.values.insert("InfoTop", -40000);
    start();
    binding->restoreInfoWindow(info);
    EXPECT_EQ(form->pos(), QPoint(409, 147));
    EXPECT_EQ(info.pos(), QPoint(235, 303));
}

TEST_F(WindowSettingsBindingTest, AFailedWriteIsShownOnceAndTheWindowClosesAnyway) {
    // The memory store's commit fails with this text. The close must still succeed and report the
    // failure in exactly one error message.
    store.commitFailure = "No space left on device";
    start();
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("No space left on device"))
        << dialogs.errors[0].toStdString();
}

TEST_F(WindowSettingsBindingTest, TheInfoAndEqWindowsComeBackWhereAndAsTheyWere) {
    store.values = FirstRunValues;
    store.values.insert("EQVisible", 1);
    store.values.insert("EQTop", 300);
    store.values.insert("EQLeft", 500);
    store.values.insert("InfoTop", 40);
    store.values.insert("InfoLeft", 20);
    startWithCompanions();
    TEQForm* eq = companions.eq();
    TInfoForm* info = companions.info();
    EXPECT_TRUE(eq->isVisible());
    EXPECT_EQ(eq->pos(), QPoint(500, 300));
    EXPECT_FALSE(info->isVisible());
    EXPECT_EQ(info->pos(), QPoint(20, 40));

    click("EQButton"); // one press closes what the last run left open
    EXPECT_FALSE(eq->isVisible());
    EXPECT_FALSE(session.EqShown);
    click("InfoButton");
    EXPECT_TRUE(info->isVisible());
    info->move(30, 50);
    form->close();
    // EQ was not moved, so EQTop stays 300; Info moved to (30, 50), so InfoTop is 50 and InfoLeft
    // is 30.
    EXPECT_EQ(store.values.value("EQVisible"), 0);
    EXPECT_EQ(store.values.value("InfoVisible"), 1);
    EXPECT_EQ(store.values.value("InfoTop"), 50);
    EXPECT_EQ(store.values.value("InfoLeft"), 30);
    EXPECT_EQ(store.values.value("EQTop"), 300);
}
