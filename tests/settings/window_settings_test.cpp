/*
 * Tests reading and writing window positions and flags through an in-memory store that records
 * each key read and written and counts commits. Readers fall back to design defaults one value at
 * a time. A write hands over nine base values in a fixed order, then five Bank window values only
 * when they are set, and commits once. keepOnScreen returns a window to its design position when
 * no part of its frame lies on any screen.
 */
#include "files/file_error.h"
#include "settings/memory_settings_store.h"
#include "settings/window_settings.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tonevault;

namespace {

// The nine values as a first run writes them: the windows' design positions,
// both companion windows closed, the load report on.
const QMap<QString, QVariant> FirstRunValues{
    {"MainTop", 147}, {"MainLeft", 409}, {"EQVisible", 0},
    {"EQTop", 152},   {"EQLeft", 607},   {"InfoVisible", 0},
    {"InfoTop", 303}, {"InfoLeft", 235}, {"Show Patch Load Info", 1},
};

} // namespace

// An empty store must give the defaults without a single key being read. The write order and the
// single commit are checked exactly.
TEST(WindowSettingsTest, FirstRunReadsNothingAndCloseWritesTheNineValuesInOrder) {
    MemorySettingsStore store;
    EXPECT_EQ(readMainWindowSettings(store), MainWindowSettings{});
    EXPECT_EQ(readInfoWindowSettings(store), (CompanionWindowSettings{{235, 303}, false}));
    EXPECT_EQ(readEqWindowSettings(store), (CompanionWindowSettings{{607, 152}, false}));
    EXPECT_TRUE(store.reads.isEmpty()) << "no settings, nothing to read";

    writeWindowSettings(store, WindowSettings{});
    EXPECT_EQ(store.values, FirstRunValues);
    EXPECT_EQ(store.writes,
              (QStringList{"MainTop", "MainLeft", "EQVisible", "EQTop", "EQLeft", "InfoVisible",
                           "InfoTop", "InfoLeft", "Show Patch Load Info"}));
    EXPECT_EQ(store.commits, 1);
}

// The main window reads its position, both companion flags and the load-info flag. Each companion
// reads only its own top, left and visible flag.
TEST(WindowSettingsTest, EachWindowReadsItsOwnValuesInItsOrder) {
    MemorySettingsStore store;
    store.values = FirstRunValues;
    readMainWindowSettings(store);
    EXPECT_EQ(store.reads, (QStringList{"MainTop", "MainLeft", "InfoVisible", "EQVisible",
                                        "Show Patch Load Info"}));
    store.reads.clear();
    readInfoWindowSettings(store);
    readEqWindowSettings(store);
    EXPECT_EQ(store.reads,
              (QStringList{"InfoTop", "InfoLeft", "InfoVisible", "EQTop", "EQLeft", "EQVisible"}));
}

// Positions are {left, top}, and off-screen values come back unchanged. MainWindowSettings is
// position, info flag, EQ flag, load-info flag, matching the read order above.
TEST(WindowSettingsTest, WhatWasWrittenIsReadBack) {
    MemorySettingsStore store;
    WindowSettings s;
    s.main = {-1200, 40};
    s.info = {10, 20};
    s.eq = {1900, -5};
    s.infoVisible = true;
    s.eqVisible = true;
    s.showLoadInfo = false;
    writeWindowSettings(store, s);
    EXPECT_EQ(readMainWindowSettings(store), (MainWindowSettings{{-1200, 40}, true, true, false}));
    EXPECT_EQ(readInfoWindowSettings(store), (CompanionWindowSettings{{10, 20}, true}));
    EXPECT_EQ(readEqWindowSettings(store), (CompanionWindowSettings{{1900, -5}, true}));
}

// Each bad value falls back alone. In the last case MainTop reverts to 147 while MainLeft 5 and
// the load-info 0 are kept. Strings and a double are not integers. A flag is true for any nonzero
// integer, 7 or -1 alike.
TEST(WindowSettingsTest, AFlagIsAnyNonZeroNumberAndABadValueGivesItsDefaultAlone) {
    struct Case {
        const char* what;
        QMap<QString, QVariant> changes; // over the first run's values
        MainWindowSettings main;
        CompanionWindowSettings eq;
    } cases[] = {
        {"EQVisible 7 counts as true",
         {{"EQVisible", 7}},
         {{409, 147}, false, true, true},
         {{607, 152}, true}},
        {"a negative flag too",
         {{"EQVisible", -1}},
         {{409, 147}, false, true, true},
         {{607, 152}, true}},
        {"missing values",
         {{"MainTop", QVariant()}, {"EQLeft", QVariant()}, {"Show Patch Load Info", QVariant()}},
         {{409, 147}, false, false, true},
         {{607, 152}, false}},
        {"values of another type",
         {{"MainLeft", QString("far left")}, {"EQVisible", QString("yes")}, {"EQTop", 3.5}},
         {{409, 147}, false, false, true},
         {{607, 152}, false}},
        {"a bad value next to good ones",
         {{"MainTop", QString("x")}, {"MainLeft", 5}, {"Show Patch Load Info", 0}},
         {{5, 147}, false, false, false},
         {{607, 152}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySettingsStore store;
        store.values = FirstRunValues;
        // An invalid QVariant in the changes deletes the key; any other value replaces it.
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it) {
            if (it.value().isValid())
                store.values.insert(it.key(), it.value());
            else
                store.values.remove(it.key());
        }
        EXPECT_EQ(readMainWindowSettings(store), c.main);
        EXPECT_EQ(readEqWindowSettings(store), c.eq);
        // No case changes the Info keys, so their first-run values must read back as they are.
        EXPECT_EQ(readInfoWindowSettings(store), (CompanionWindowSettings{{235, 303}, false}));
    }
}

// All nine values reach the store before the commit failure surfaces as a FileError.
TEST(WindowSettingsTest, AFailedCommitIsThrownAfterEveryValueWasHandedOver) {
    MemorySettingsStore store;
    store.commitFailure = "Permission denied";
    EXPECT_THROW(writeWindowSettings(store, WindowSettings{}), FileError);
    EXPECT_EQ(store.writes.size(), 9);
}

// The frame is 334×170 on a 1920×1040 screen. At {-333,-169} one pixel column and row stay at the
// screen's corner. At {-334,100} the right edge meets x=0 and nothing shows. At {100,1040} the top
// lies on the bottom edge. INT_MAX and INT_MIN must also give the design position. With no
// screens, the stored position is kept.
TEST(WindowSettingsTest, AWindowEntirelyOffEveryScreenGoesToItsDesignPosition) {
    const QSize frame(334, 170);
    const WindowPosition design{409, 147};
    const QList<QRect> one{QRect(0, 0, 1920, 1040)};
    // A second monitor to the left of the first, as after unplugging it the
    // stored positions would be negative.
    const QList<QRect> two{QRect(0, 0, 1920, 1040), QRect(-1280, 0, 1280, 1024)};
    struct Case {
        const char* what;
        WindowPosition stored;
        QList<QRect> screens;
        WindowPosition expected;
    } cases[] = {
        {"on the screen", {100, 200}, one, {100, 200}},
        {"partly off the right edge", {1800, 200}, one, {1800, 200}},
        {"partly above the top", {100, -150}, one, {100, -150}},
        {"one pixel on the screen", {-333, -169}, one, {-333, -169}},
        {"just off the left edge", {-334, 100}, one, design},
        {"just below the bottom", {100, 1040}, one, design},
        {"on the monitor unplugged since", {-900, 100}, one, design},
        {"on the second monitor", {-900, 100}, two, {-900, 100}},
        {"far away", {INT_MAX, INT_MAX}, one, design},
        {"far away the other way", {INT_MIN, INT_MIN}, one, design},
        {"no screen to compare with", {5000, 5000}, {}, {5000, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keepOnScreen(c.stored, frame, c.screens, design), c.expected);
    }
}

// The Bank window's five values follow the nine in the same commit, and a store without them reads
// the design defaults.
TEST(WindowSettingsTest, TheBankWindowsValuesComeAfterTheNine) {
    MemorySettingsStore store;
    EXPECT_EQ(readBankWindowSettings(store), BankWindowSettings{}) << "no key: the design";

    WindowSettings s;
    s.bank = BankWindowSettings{{30, 40}, true, QSize(300, 600)};
    writeWindowSettings(store, s);
    EXPECT_EQ(store.writes,
              (QStringList{"MainTop", "MainLeft", "EQVisible", "EQTop", "EQLeft", "InfoVisible",
                           "InfoTop", "InfoLeft", "Show Patch Load Info", "BankTop", "BankLeft",
                           "BankVisible", "BankWidth", "BankHeight"}));
    EXPECT_EQ(store.commits, 1);
    EXPECT_EQ(readBankWindowSettings(store), *s.bank);

    struct Case {
        const char* what;
        QMap<QString, QVariant> changes;
        BankWindowSettings read;
    } cases[] = {
        {"an older run's settings, without the Bank window's",
         {{"BankTop", QVariant()},
          {"BankLeft", QVariant()},
          {"BankVisible", QVariant()},
          {"BankWidth", QVariant()},
          {"BankHeight", QVariant()}},
         BankWindowSettings{}},
        {"a size too small to show a row", {{"BankHeight", 20}}, {{30, 40}, true, {340, 520}}},
        {"a flag of another type",
         {{"BankVisible", QString("yes")}},
         {{30, 40}, false, {300, 600}}},
    };
    // Restored before each case so the changes do not build on one another. BankHeight 20 replaces
    // the whole size with 340×520, width included. A string flag reads as false.
    const QMap<QString, QVariant> written = store.values;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.values = written;
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it) {
            if (it.value().isValid())
                store.values.insert(it.key(), it.value());
            else
                store.values.remove(it.key());
        }
        EXPECT_EQ(readBankWindowSettings(store), c.read);
    }
}
