// The value grid on its own, on a plain window: what it sets when a record is
// shown, and what a click reports. Its place in the main window (names,
// pixels, one repaint per value step) is checked through the window.
#include "fake_dialogs.h"
#include "model/bank.h"
#include "model/parameter_table.h"
#include "paint_counter.h"
#include "ui/main/panel_grid.h"
#include "ui/main/value_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace tonevault;

namespace tonevault {
// The dialogs the application's error handler reports into; the click test reads its errors.
FakeDialogs& applicationDialogs();
} // namespace tonevault

namespace {

// Stands in for the grid's owner: it records each reported (column, row) and, if set, then runs
// onClick. The cell is recorded before onClick, so it is kept even when onClick throws.
struct Owner final : PanelGridOwner {
    std::vector<std::pair<int, int>> cells;
    std::function<void()> onClick;
    void cellClicked(int column, int row) override {
        cells.emplace_back(column, row);
        if (onClick)
            onClick();
    }
};

class PanelGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The grid is a child of the window, which deletes it.
        grid = new PanelGrid(owner, &window);
        // Starts the session from reset, and the grid shows slot 1 before any test step.
        session.reset();
        grid->showRecord(session.bank[1]);
        window.show();
        // Paints counted only after the window is exposed come from changes, not from the first
        // showing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Every parameter's box is watched for paints.
        for (const Parameter& p : Parameters)
            painted.watch(box(p.box));
    }

    ValueBox* box(const char* name) const { return grid->findChild<ValueBox*>(name); }

    // Forgets the paints so far: after this, a box that paints was changed.
    void forgetPaints() {
        // Paints still pending from earlier steps are delivered before the count is cleared.
        QApplication::processEvents();
        painted.paints.clear();
    }
    QStringList boxesPainted() {
        QApplication::processEvents();
        QStringList names;
        // The map is keyed by object name, so the list comes out sorted by name, as "Edit10",
        // "Edit23", "Edit51".
        for (const auto& [name, count] : painted.paints)
            names << name;
        return names;
    }

    // Declared before the window, so the filter object outlives the boxes it watches; the owner
    // outlives the grid that reports to it.
    PaintCounter painted;
    Session session;
    Owner owner;
    QWidget window;
    PanelGrid* grid = nullptr;
};

} // namespace

TEST_F(PanelGridTest, ShowingARecordRepaintsOnlyTheBoxesThatChanged) {
    const struct {
        const char* what;
        std::function<void(PatchRecord&)> change;
        QStringList set;
        bool thirdModValueShown = true;
    } cases[] = {
        {"nothing", [](PatchRecord&) {}, {}},
        {"one value", [](PatchRecord& r) { r.Volume = 99; }, {"Edit19"}},
        {"a value shown the same", [](PatchRecord& r) { r.CompOn = 3; }, {}}, // "On" either way
        {"the type greys a value it has no use for, its text kept",
         [](PatchRecord& r) { r.ModType = 3; },
         {"Edit39", "Edit43"},
         false},
        {"three values",
         [](PatchRecord& r) {
             r.DistGain = 255;
             r.EqGain2 = 5;
             r.RevType = 2;
         },
         {"Edit10", "Edit23", "Edit51"}},
    };
    for (const auto& c : cases) {
        // Each case first shows a record with CompOn 1 and ModType 2, so only the case's change
        // differs from what is on screen.
        PatchRecord before = session.bank[1];
        before.CompOn = 1;
        before.ModType = 2;
        grid->showRecord(before);
        PatchRecord after = before;
        c.change(after);
        forgetPaints();
        grid->showRecord(after);
        EXPECT_EQ(boxesPainted(), c.set) << c.what;
        for (const Parameter& p : Parameters)
            EXPECT_EQ(box(p.box)->text().toStdString(), panelText(p, after)) << c.what << p.box;
        // Only ModType 3 greys Edit43, and the other cases leave it enabled.
        EXPECT_EQ(box("Edit43")->isEnabled(), c.thirdModValueShown) << c.what;
    }
}

TEST_F(PanelGridTest, ALeftClickReportsItsCellAndNothingElseDoes) {
    QTest::mouseClick(box("Edit46"), Qt::LeftButton);
    QTest::mouseClick(box("Edit2"), Qt::LeftButton);
    QTest::mouseClick(box("Edit55"), Qt::RightButton);
    QTest::mouseClick(box("Edit55"), Qt::MiddleButton);
    // Only the two left clicks are reported: Edit46 is column 8, row 3 and Edit2 is column 1, row
    // 1. The right and middle clicks report nothing.
    EXPECT_EQ(owner.cells, (std::vector<std::pair<int, int>>{{8, 3}, {1, 1}}));
    EXPECT_FALSE(box("Edit2")->hasFocus()) << "the window takes the focus back";
    // The clicked box keeps the window's button colour as its base colour.
    EXPECT_EQ(box("Edit2")->palette().color(QPalette::Base),
              window.palette().color(QPalette::Button))
        << "the grid does not move the highlight itself";

    // The report runs as a command: what it throws ends there, in the
    // application's error box.
    FakeDialogs& dialogs = applicationDialogs();
    dialogs.errors.clear();
    // A throwing owner: the exception must end in the application's error box, not in the test.
    owner.onClick = [] { throw std::runtime_error("refused"); };
    QTest::mouseClick(box("Edit19"), Qt::LeftButton);
    EXPECT_EQ(dialogs.errors, QStringList{"refused"});
    dialogs.errors.clear();
    // Edit19 is column 3, row 6, and the cell was recorded before the throw.
    EXPECT_EQ(owner.cells.back(), (std::pair<int, int>{3, 6}));
}
