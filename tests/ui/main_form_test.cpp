/*
 * Checks the main window as built at start-up against fixed expectations: the cleared patch in the
 * 44 value boxes, the fixed layout, captions, hints and accessible names, the fonts, browsing with
 * the patch picture and its description, how values are shown, the File menu, and how the
 * companion windows, About, Copy and the start-up hooks are wired. SetUp builds a new TMainForm
 * over the fixture's own Session, FakeDialogs and FakeHooks, so nothing set in one test reaches
 * another.
 */
#include "fake_companions.h"
#include "fake_dialogs.h"
#include "fake_hooks.h"
#include "model/parameter_table.h"
#include "ui/main/copy_form.h"
#include "ui/main/main_form.h"
#include "ui/main/patch_number_pictures.h"
#include "ui/main/value_box.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace tonevault;

namespace {

class MainFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TMainForm>(session, dialogs, hooks);
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    ValueBox* box(const char* name) const { return form->findChild<ValueBox*>(name); }
    QToolButton* button(const char* name) const { return form->findChild<QToolButton*>(name); }
    // Converting the pixmap to an image lets the picture be compared pixel by pixel with
    // makePatchNumberPictures().
    QImage picture() const { return form->findChild<QLabel*>("Image1")->pixmap().toImage(); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    Session session;
    FakeDialogs dialogs;
    FakeHooks hooks;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(MainFormTest, ShowsTheClearedPatchAfterStartUp) {
    const std::pair<const char*, const char*> expected[] = {
        {"Edit2", "OFF"},  {"Edit3", "LO"},    {"Edit5", "OFF"},  {"Edit6", "0"},
        {"Edit7", "0"},    {"Edit8", "OFF"},   {"Edit9", "Odr"},  {"Edit10", "00.6"},
        {"Edit11", "0"},   {"Edit12", "0"},    {"Edit14", "OFF"}, {"Edit15", "LO"},
        {"Edit16", "0"},   {"Edit17", "0.00"}, {"Edit19", "100"}, {"Edit20", "0.02"},
        {"Edit21", "0"},   {"Edit22", "0.02"}, {"Edit23", "0"},   {"Edit24", "0.13"},
        {"Edit25", "0"},   {"Edit26", "OFF"},  {"Edit27", "1"},   {"Edit32", "OFF"},
        {"Edit33", "1"},   {"Edit34", "127"},  {"Edit38", "OFF"}, {"Edit39", "CHO"},
        {"Edit40", "0"},   {"Edit41", "0"},    {"Edit42", "0"},   {"Edit43", "0"},
        {"Edit44", "OFF"}, {"Edit45", "1"},    {"Edit46", "0"},   {"Edit47", "0"},
        {"Edit48", "0"},   {"Edit49", "0"},    {"Edit50", "OFF"}, {"Edit51", "CLU"},
        {"Edit52", "0"},   {"Edit53", "0.02"}, {"Edit54", "0"},   {"Edit55", "1"},
    };
    // Asserting the count first keeps a dropped row from passing unnoticed.
    ASSERT_EQ(std::size(expected), 44u);
    for (auto [name, text] : expected) {
        ASSERT_NE(box(name), nullptr) << name;
        EXPECT_EQ(box(name)->text(), text) << name;
        // Every box reports itself read-only to screen readers, because values change only through
        // the step commands.
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(box(name))->state().readOnly) << name;
    }
    // A cleared patch's modulation type keeps the third value enabled.
    EXPECT_TRUE(box("Edit43")->isEnabled());
    // The pictures are indexed from 0 while slots are numbered from 1, so slot 1 is picture 0.
    EXPECT_EQ(picture(), makePatchNumberPictures().at(0).toImage()) << "U01";
    EXPECT_EQ(session.CurrentPatch, 1);
    EXPECT_TRUE(session.ShowLoadInfo);
    EXPECT_FALSE(session.InfoShown);
    EXPECT_FALSE(session.EqShown);
}

TEST_F(MainFormTest, WindowAndTopStripAreLaidOutLikeThePanel) {
    EXPECT_EQ(form->windowTitle(), "Tonevault");
    // The panel is fixed at 334 by 170, and equal minimum and maximum sizes stop resizing.
    EXPECT_EQ(form->size(), QSize(334, 170));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the window cannot be resized";
    // A fixed window asks for no maximise button; minimise and close stay.
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_EQ(form->windowType(), Qt::Window);
    // Because CustomizeWindowHint is set, the window shows only the buttons whose hints are set;
    // since maximise is absent, no maximise button appears.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "only the buttons asked for";
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);

    // Geometries are relative to the form, and captions and hints are compared exactly, with an
    // empty caption for the arrow buttons.
    struct Control {
        const char* name;
        QRect geometry;
        const char* caption;
        const char* hint;
        const char* accessible;
    } controls[] = {
        {"StoreButton", {59, 6, 33, 33}, "Store", "Store this patch", "Store"},
        {"ValueUpButton", {92, 6, 25, 17}, "", "Value Up", "Value Up"},
        {"ValueDownButton", {92, 22, 25, 17}, "", "Value Down", "Value Down"},
        {"EditButton", {117, 6, 33, 33}, "Edit", "Edit this patch", "Edit"},
        {"ParamLeftButton", {154, 6, 17, 33}, "", "Parameter select", "Parameter Left"},
        {"ParamUpButton", {171, 6, 25, 17}, "", "Parameter select", "Parameter Up"},
        {"ParamDownButton", {171, 22, 25, 17}, "", "Parameter select", "Parameter Down"},
        {"ParamRightButton", {196, 6, 17, 33}, "", "Parameter select", "Parameter Right"},
        {"FileButton", {216, 6, 41, 33}, "File", "", "File"},
        {"EQButton", {260, 6, 33, 33}, "EQ", "View EQ", "EQ"},
        {"InfoButton", {296, 6, 33, 33}, "Info", "Additional info", "Info"},
    };
    for (const Control& c : controls) {
        QToolButton* b = button(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->geometry(), c.geometry) << c.name;
        EXPECT_EQ(b->text(), c.caption) << c.name;
        EXPECT_EQ(b->toolTip(), c.hint) << c.name;
        EXPECT_EQ(b->accessibleName(), c.accessible) << c.name;
        // Keys go to the form itself, so no button may take the focus.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << c.name;
        // Only captioned buttons are checked for the bold italic 12-pixel font.
        if (*c.caption) {
            EXPECT_TRUE(b->font().bold() && b->font().italic()) << c.name;
            EXPECT_EQ(b->font().pixelSize(), 12) << c.name;
        }
    }
    EXPECT_EQ(form->findChild<QWidget*>("Image1")->geometry(), QRect(5, 9, 49, 28));
    EXPECT_EQ(form->findChild<QWidget*>("Bevel1")->geometry(), QRect(0, 0, 334, 45));
    EXPECT_EQ(form->findChild<QWidget*>("Bevel2")->toolTip(), "Patch");

    // Each label is placed at its own point, and the column captions are 36 pixels apart.
    const std::tuple<const char*, const char*, QPoint> labels[] = {
        {"Label1", "Comp.", {6, 46}},    {"Label2", "Dist", {42, 46}},
        {"Label3", "Silen.", {78, 46}},  {"Label4", "EQ", {114, 46}},
        {"Label5", "Speak.", {150, 46}}, {"Label6", "Wah", {186, 46}},
        {"Label7", "M/P", {222, 46}},    {"Label8", "Delay", {258, 46}},
        {"Label9", "Rev.", {294, 46}},   {"Label10", "CC", {6, 98}},
        {"Label11", "Vol.", {78, 134}},
    };
    for (auto [name, text, pos] : labels) {
        auto* l = form->findChild<QLabel*>(name);
        ASSERT_NE(l, nullptr) << name;
        EXPECT_EQ(l->text(), text) << name;
        EXPECT_EQ(l->pos(), pos) << name;
        EXPECT_TRUE(l->font().bold()) << name;
    }
}

// The names, hints and cells are what outside tools and screen readers use;
// written out here rather than taken from the parameter table, so that a
// swap in the table shows.
TEST_F(MainFormTest, ValueBoxesSitOnTheGridAndNameThemselves) {
    // The table covers all 44 boxes; the cells missing from the grid, such as (1,3), have no box.
    struct Box {
        int column, row;
        const char* name;
        const char* hint;
    } boxes[] = {
        {1, 1, "Edit2", "On/Off"},         {1, 2, "Edit3", "Threshold"},
        {1, 4, "Edit5", "Type"},           {1, 5, "Edit6", "Max Value"},
        {1, 6, "Edit7", "Min Value"},      {2, 1, "Edit8", "On/Off"},
        {2, 2, "Edit9", "Type"},           {2, 3, "Edit10", "Gain"},
        {2, 4, "Edit11", "On Level"},      {2, 5, "Edit12", "Off Level"},
        {3, 1, "Edit14", "On/Off"},        {3, 2, "Edit15", "Threshold"},
        {3, 3, "Edit16", "Attenuation"},   {3, 4, "Edit17", "Attack Time"},
        {3, 6, "Edit19", "Level (CC1)"},   {4, 1, "Edit20", "Freq 1 (Q=0.5) kHz"},
        {4, 2, "Edit21", "Gain 1"},        {4, 3, "Edit22", "Freq 2 (Q=1.0) kHz"},
        {4, 4, "Edit23", "Gain 2"},        {4, 5, "Edit24", "Freq 3 (Q=2.0) kHz"},
        {4, 6, "Edit25", "Gain 3"},        {5, 1, "Edit26", "On/Off"},
        {5, 2, "Edit27", "Type"},          {6, 1, "Edit32", "On/Off"},
        {6, 2, "Edit33", "Type"},          {6, 3, "Edit34", "Position (CC2)"},
        {7, 1, "Edit38", "On/Off"},        {7, 2, "Edit39", "Type"},
        {7, 3, "Edit40", "Level (CC3)"},   {7, 4, "Edit41", "Value 1 (CC4)"},
        {7, 5, "Edit42", "Value 2 (CC5)"}, {7, 6, "Edit43", "Value 3 (CC6)"},
        {8, 1, "Edit44", "On/Off"},        {8, 2, "Edit45", "Type"},
        {8, 3, "Edit46", "Level (CC7)"},   {8, 4, "Edit47", "Delay 1"},
        {8, 5, "Edit48", "Delay 2"},       {8, 6, "Edit49", "Feedback"},
        {9, 1, "Edit50", "On/Off"},        {9, 2, "Edit51", "Type"},
        {9, 3, "Edit52", "Level (CC8)"},   {9, 4, "Edit53", "EQ Freq (kHz)"},
        {9, 5, "Edit54", "EQ Gain"},       {9, 6, "Edit55", "Decay Time"},
    };
    const char* columns[] = {"Comp.", "Dist", "Silen.", "EQ",  "Speak.",
                             "Wah",   "M/P",  "Delay",  "Rev."};
    ASSERT_EQ(std::size(boxes), 44u);
    EXPECT_EQ(form->findChildren<ValueBox*>().size(), 44);
    for (const Box& b : boxes) {
        ValueBox* e = box(b.name);
        ASSERT_NE(e, nullptr) << b.name;
        EXPECT_EQ(form->valueBox(b.column, b.row), e) << b.name;
        // The box sits at x = 6 + 36·(column−1) and y = 58 + 18·(row−1), 33 by 17; Edit55 at (9,6)
        // gives (294,148). mapTo measures from the form even if the box has a parent of its own.
        EXPECT_EQ(QRect(e->mapTo(form.get(), QPoint(0, 0)), e->size()),
                  QRect(6 + 36 * (b.column - 1), 58 + 18 * (b.row - 1), 33, 17))
            << b.name;
        EXPECT_EQ(e->toolTip(), b.hint) << b.name;
        // The accessible name joins the column caption and the hint, for example "Rev. Decay
        // Time".
        EXPECT_EQ(e->accessibleName(), QString(columns[b.column - 1]) + ' ' + b.hint) << b.name;
    }
    // The window's designed place, before stored settings move it.
    EXPECT_EQ(form->pos(), QPoint(409, 147));

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box("Edit19"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Value), "100");
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_TRUE(a->state().readOnly);
    QAccessibleTextInterface* text = a->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), "100");
    // Hit testing at the centre of character 1 must return offset 1, so a reader's pointer matches
    // the drawn text.
    EXPECT_EQ(text->offsetAtPoint(text->characterRect(1).center()), 1);
    const QFont f = box("Edit10")->font();
    EXPECT_TRUE(f.bold() && f.italic());
    EXPECT_EQ(f.pixelSize(), 12);
    // A box without the cursor shows the form's Button colour; the editing tests depend on this
    // when they find the highlight.
    EXPECT_EQ(box("Edit10")->palette().color(QPalette::Base),
              form->palette().color(QPalette::Button));
}

// The captions and boxes name the face Arial resolved to rather than Arial
// itself, and the labels are sized from their font's metrics: what they are
// drawn in must stay Arial's face, size and style, at the labels' widths.
TEST_F(MainFormTest, CaptionsBoxesAndLabelsAreDrawnInArialsFace) {
    // QFontInfo resolves what Arial becomes on this system, so the test holds where Arial is
    // substituted.
    auto arialFace = [](int pixels, bool italic) {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(pixels);
        f.setBold(true);
        f.setItalic(italic);
        return QFontInfo(f).family();
    };
    const QWidget* drawn[] = {button("StoreButton"), button("InfoButton"), box("Edit2"),
                              box("Edit55")};
    for (const QWidget* w : drawn) {
        const QFontInfo info(w->font());
        EXPECT_EQ(info.family(), arialFace(12, true)) << w->objectName().toStdString();
        EXPECT_EQ(info.pixelSize(), 12) << w->objectName().toStdString();
        EXPECT_TRUE(info.bold() && info.italic()) << w->objectName().toStdString();
    }
    // Each label is exactly as wide as its text (its size hint), 14 high.
    for (const QLabel* l : form->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        // Labels without text are skipped; each of the others must be as wide as its size hint and
        // 14 high.
        if (!l->text().isEmpty()) {
            EXPECT_EQ(l->size(), QSize(l->sizeHint().width(), 14)) << l->text().toStdString();
        }
    }
    const QFontInfo label(form->findChild<QLabel*>("Label1")->font());
    EXPECT_EQ(label.family(), arialFace(11, false));
    EXPECT_EQ(label.pixelSize(), 11);
}

TEST_F(MainFormTest, BrowsesTheFortySlots) {
    const auto pictures = makePatchNumberPictures();
    // Outside an edit ValueUp browses, and slot 2 shows its own CompOn as "On".
    session.bank[2].CompOn = 1;
    click("ValueUpButton");
    EXPECT_EQ(session.CurrentPatch, 2);
    EXPECT_EQ(box("Edit2")->text(), "On");
    EXPECT_EQ(picture(), pictures.at(1).toImage());

    // From slot 39 one step reaches slot 40, the last slot.
    session.CurrentPatch = 39;
    session.bank[40].Volume = 40;
    click("ValueUpButton");
    EXPECT_EQ(session.CurrentPatch, 40);
    EXPECT_EQ(box("Edit19")->text(), "40");
    EXPECT_EQ(picture(), pictures.at(39).toImage()) << "U94";

    // At the ends nothing changes and nothing is redrawn.
    box("Edit19")->setText("marker");
    // The marker text shows whether a redraw happened: a step held at the end leaves it in place.
    click("ValueUpButton");
    EXPECT_EQ(session.CurrentPatch, 40);
    EXPECT_EQ(box("Edit19")->text(), "marker");

    click("ValueDownButton");
    EXPECT_EQ(session.CurrentPatch, 39);
    EXPECT_EQ(picture(), pictures.at(38).toImage());

    session.CurrentPatch = 1;
    box("Edit19")->setText("marker");
    click("ValueDownButton");
    EXPECT_EQ(session.CurrentPatch, 1);
    EXPECT_EQ(box("Edit19")->text(), "marker");
}

// The hint stays "Patch"; the description tells the number and name that the
// dim segments show, and follows every browse and every change of the name.
TEST_F(MainFormTest, PatchPictureDescribesTheNumberAndName) {
    auto* image = form->findChild<QLabel*>("Image1");
    session.bank[1].Name.assign("Welcome Clean Chorus");
    // The bytes are Windows-1252 with trailing blanks. The description decodes é and drops the
    // blanks.
    session.bank[2].Name.assign("Lead \xE9t\xE9  "); // Windows-1252, blanks at the end
    form->RefreshPanel();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(image);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Description), "U01 Welcome Clean Chorus");
    EXPECT_EQ(a->text(QAccessible::Name), "Patch");
    EXPECT_EQ(image->toolTip(), "Patch");

    click("ValueUpButton");
    EXPECT_EQ(image->accessibleDescription(), QString::fromUtf8("U02 Lead \u00e9t\u00e9"));
    session.CurrentPatch = 39;
    click("ValueUpButton");
    // Slot 40 is still cleared, so its description is the number alone.
    EXPECT_EQ(image->accessibleDescription(), "U94") << "a cleared patch has no name";
    click("ValueDownButton");
    EXPECT_EQ(image->accessibleDescription(), "U93");

    session.bank[39].Name.assign("Renamed");
    // The name is read again on each refresh, so a rename shows without browsing.
    form->RefreshPanel(); // as after a load, a copy or a Store
    EXPECT_EQ(image->accessibleDescription(), "U93 Renamed");
}

TEST_F(MainFormTest, ThirdModulationValueIsGreyedForTypesWithoutIt) {
    // With type 3 the box is greyed but still shows its stored value of 55.
    session.bank[1].ModValue3 = 55;
    session.bank[1].ModType = 2;
    form->RefreshPanel();
    EXPECT_TRUE(box("Edit43")->isEnabled());
    session.bank[1].ModType = 3;
    form->RefreshPanel();
    EXPECT_FALSE(box("Edit43")->isEnabled());
    EXPECT_EQ(box("Edit43")->text(), "55");
    EXPECT_EQ(box("Edit39")->text(), "trE");
}

TEST_F(MainFormTest, OutOfRangeValuesFromABankFileShowAsNumbers) {
    // Each field below holds a value out of its range. Some show a name for it (CompOn 2 as "On",
    // DistOnLevel −65 as "-oo"), others the bare number (ModType 9, DlyTime1 65535), and SilAttack
    // 123 is shown as 1.23.
    PatchRecord& r = session.bank[1];
    r.CompOn = 2;
    r.DistType = 2;
    r.SilThreshold = 2;
    r.CompThreshold = 200;
    r.ModType = 9;
    r.RevType = 10;
    r.EqFreq1 = 29;
    r.DistGain = 255;
    r.DistOnLevel = -65;
    r.DistOffLevel = -64;
    r.DlyTime1 = 65535;
    r.SilAttack = 123;
    form->RefreshPanel();
    const std::pair<const char*, const char*> expected[] = {
        {"Edit2", "On"},   {"Edit9", "GrU"},  {"Edit15", "HI"},    {"Edit3", "200"},
        {"Edit39", "9"},   {"Edit51", "10"},  {"Edit20", "29"},    {"Edit10", "255"},
        {"Edit11", "-oo"}, {"Edit12", "-64"}, {"Edit47", "65535"}, {"Edit17", "1.23"},
    };
    for (auto [name, text] : expected)
        EXPECT_EQ(box(name)->text(), text) << name;
    EXPECT_FALSE(box("Edit43")->isEnabled()) << "type 9 has no third value";
}

TEST_F(MainFormTest, FileMenuHoldsEveryItemInOrder) {
    struct Item {
        const char* name;
        const char* text; // caption and, after a tab, the shortcut shown
    };
    // The menu must hold exactly these items, in this order; an item with empty text must be a
    // separator.
    auto check = [](QMenu* menu, std::initializer_list<Item> items) {
        const auto actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size()))
            << menu->objectName().toStdString();
        int i = 0;
        for (const Item& item : items) {
            QAction* a = actions.at(i++);
            EXPECT_EQ(a->objectName(), item.name);
            if (*item.text)
                EXPECT_EQ(a->text(), item.text) << item.name;
            else
                EXPECT_TRUE(a->isSeparator()) << item.name;
        }
    };
    QMenu* menu = form->fileMenu();
    EXPECT_EQ(menu->objectName(), "PopupMenu1");
    check(menu, {{"LoadBank_Patch", "Open...\tCtrl+O"},
                 {"SaveBank_Patch", "Save...\tCtrl+S"},
                 {"Clear1", "Clear"},
                 {"CopyPatch1", "Copy...\tCtrl+C"},
                 {"BankList1", "Bank List\tCtrl+B"},
                 {"N2", ""},
                 {"Options", "Options"},
                 {"About1", "About..."},
                 {"N1", ""},
                 {"Exit1", "Exit\tAlt+F4"}});
    check(menu->findChild<QAction*>("Clear1")->menu(),
          {{"Patch1", "Patch..."}, {"Bank1", "Bank..."}});
    QMenu* options = menu->findChild<QAction*>("Options")->menu();
    check(options, {{"RegisterFiletypes1", "Register Filetypes"},
                    {"UnregisterFiletypes1", "Unregister Filetypes"},
                    {"N3", ""},
                    {"Showpatchloadinginfo1", "Show Patch Info"}});
    QAction* tick = options->findChild<QAction*>("Showpatchloadinginfo1");
    EXPECT_TRUE(tick->isChecked());
    // Unticking the item clears the session flag and the tick at once.
    tick->trigger();
    EXPECT_FALSE(session.ShowLoadInfo);
    EXPECT_FALSE(tick->isChecked());
}

TEST_F(MainFormTest, FileButtonOpensTheMenuBelowItself) {
    // With the window away from the screen's edge, the menu is not pushed aside and sits at its
    // designed offset of (218,60) from the frame.
    form->move(100, 100); // room for the whole menu on the screen
    click("FileButton");
    QMenu* menu = form->fileMenu();
    ASSERT_TRUE(menu->isVisible());
    const QRect outer = form->frameGeometry();
    EXPECT_EQ(menu->pos(), QPoint(outer.left() + 218, outer.top() + 60));
    menu->close();
}

TEST_F(MainFormTest, ExitClosesUnlessAnEditRuns) {
    QAction* exit = form->fileMenu()->findChild<QAction*>("Exit1");
    // While an edit runs, Exit leaves the window open.
    session.EditMode = true;
    exit->trigger();
    EXPECT_TRUE(form->isVisible());
    session.EditMode = false;
    exit->trigger();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, ValueBoxesNeverKeepTheFocus) {
    form->activateWindow();
    // A click on a box hands the focus to the form, and the box is never reached by Tab.
    QTest::mouseClick(box("Edit20"), Qt::LeftButton);
    EXPECT_FALSE(box("Edit20")->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), form.get());
    EXPECT_EQ(box("Edit20")->focusPolicy() & Qt::TabFocus, 0);
}

TEST_F(MainFormTest, InfoAndEqButtonsShowTheirWindowsByTheirFlags) {
    // Before the windows exist only the flags change.
    click("InfoButton");
    // Before the windows are set, the buttons only flip the session flags.
    EXPECT_TRUE(session.InfoShown);
    click("InfoButton");
    EXPECT_FALSE(session.InfoShown);

    std::vector<std::string> log;
    FakeInfoWindow info(log);
    FakeEqWindow eq(log);
    form->setCompanionWindows(&info, &eq, nullptr);
    session.bank[1].Name.assign("first");

    click("InfoButton");
    click("EQButton");
    // Clearing the flag as a close box would leaves the window hidden, so the call shows it again.
    session.InfoShown = false; // as the Info window's close box leaves it
    form->InfoButtonClick();   // shows it again, as a click does
    click("InfoButton");
    click("EQButton");
    // Showing EQ also refills Info, because Info is shown; showing Info again repaints the curve,
    // because EQ is shown.
    EXPECT_EQ(log, (std::vector<std::string>{"info:shown", "info:fill:first",             // Info on
                                             "eq:shown", "info:fill:first", "eq:repaint", // EQ on
                                             "info:shown", "info:fill:first",
                                             "eq:repaint",                  // Info on again
                                             "info:hidden", "eq:hidden"})); // both off
    EXPECT_FALSE(session.InfoShown);
    EXPECT_FALSE(session.EqShown);
}

TEST_F(MainFormTest, AboutAndCopyDisableTheMainEqAndInfoWindowsThroughOneHelper) {
    std::vector<std::string> log;
    FakeInfoWindow info(log);
    FakeEqWindow eq(log);
    FakeAboutWindow about;
    QAction* about1 = form->fileMenu()->findChild<QAction*>("About1");
    // Without an About window, About opens nothing and the form stays enabled.
    about1->trigger();
    EXPECT_TRUE(form->isEnabled()) << "nothing to open yet";

    form->setCompanionWindows(&info, &eq, &about);
    about1->trigger();
    EXPECT_EQ(about.opened, 1);
    EXPECT_FALSE(form->isEnabled());
    // The main window is disabled first, then EQ and then Info, in that order.
    EXPECT_EQ(log, (std::vector<std::string>{"eq:disabled", "info:disabled"}));
    log.clear();
    about.closeBox();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(log, (std::vector<std::string>{"eq:enabled", "info:enabled"}));

    log.clear();
    // Copy goes through the same helper: the same log as About, and closing the copy form with
    // reject enables everything again.
    form->CopyPatch1Click();
    EXPECT_FALSE(form->isEnabled());
    form->copyForm()->reject();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(log, (std::vector<std::string>{"eq:disabled", "info:disabled", "eq:enabled",
                                             "info:enabled"}));
}

TEST_F(MainFormTest, StartUpStepsRunInOrderAndAFailureIsShown) {
    std::vector<std::string> order;
    // The form clears the bank before the hooks run, so the settings hook sees the cleared volume
    // of 100, not 1.
    session.bank[1].Volume = 1; // cleared before any hook runs
    hooks.onReadSettings = [&] {
        order.push_back("settings:" + std::to_string(session.bank[1].Volume));
        session.ShowLoadInfo = false;
    };
    hooks.onStartupArgument = [&](TMainForm&) {
        order.push_back("argument");
        throw std::runtime_error("Read beyond end of file: /tmp/x.ktb");
    };
    // This new form replaces the one from SetUp, so the hooks run in its constructor.
    form = std::make_unique<TMainForm>(session, dialogs, hooks);
    EXPECT_EQ(order, (std::vector<std::string>{"settings:100", "argument"}));
    EXPECT_FALSE(form->fileMenu()->findChild<QAction*>("Showpatchloadinginfo1")->isChecked());
    // The constructor catches the argument's failure and shows the message as an error instead of
    // throwing.
    EXPECT_EQ(dialogs.errors, QStringList{"Read beyond end of file: /tmp/x.ktb"});
}
