/*
 * Checks the equalizer companion window through what it shows. The fixture clears the session's
 * bank, builds a TEQForm over that session and waits until it is exposed, so each test starts from
 * a fresh, visible window. Tests set band values in session.current() and grab the painted widget
 * as an RGB32 image. They compare single pixels with the palette's Window and Dark colours and
 * with black, and read the pointer read-out from the tool tip and the accessible description. They
 * also check that closing hides the window and clears session.EqShown, unless input is disabled.
 */
#include "ui/companions/eq_form.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>

using namespace tonevault;

namespace {

class EqFormTest : public ::testing::Test {
  protected:
    // Clearing the bank before the form is built gives every test the same starting record.
    // Waiting for exposure keeps grab() from capturing a window that has not been painted yet.
    void SetUp() override {
        session.bank.clearAll();
        form = std::make_unique<TEQForm>(session);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Converting to Format_RGB32 makes pixel() values comparable with qRgb() and the palette's
    // rgb(), whatever format the grab produced.
    QImage picture() const { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QString accessibleDescription() const {
        // Reads the Description text through the widget's accessibility interface; the read-out
        // test expects it to match the tool tip.
        return QAccessible::queryAccessibleInterface(form.get())->text(QAccessible::Description);
    }

    Session session;
    std::unique_ptr<TEQForm> form;
};

// A band frequency index, used as its name says, for a band at 500 Hz.
constexpr std::uint8_t Hz500 = 13;

} // namespace

TEST_F(EqFormTest, IsAFixedToolWindow) {
    EXPECT_EQ(form->windowTitle(), "KT9 Parametric Equalizer");
    EXPECT_EQ(form->size(), QSize(413, 213));
    // Equal minimum and maximum sizes fix the window's size.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form->hasMouseTracking());
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_TRUE(form->font().bold() && form->font().italic());
}

TEST_F(EqFormTest, DrawsCurvesGridAndLabels) {
    // Band 1 at 500 Hz, -10: the bell bottoms out at y = 99 + 40 in column
    // 198. Band 2 at 16 kHz, +10, lifts the right side; in column 298 the
    // bands stand at y = 103 and 93 and their sum at 97. At the right edge
    // everything is back near 0 dB.
    session.current().EqFreq1 = Hz500;
    session.current().EqGain1 = -10;
    session.current().EqFreq2 = 28;
    session.current().EqGain2 = 10;
    const QImage img = picture();
    const QRgb face = form->palette().color(QPalette::Window).rgb();
    const QRgb dark = form->palette().color(QPalette::Dark).rgb();
    const QRgb black = qRgb(0, 0, 0);
    // The pixel checks below can only tell grid from background if these two colours differ.
    ASSERT_NE(face, dark);

    const struct {
        const char* what;
        QPoint at;
        QRgb colour;
    } pixels[] = {
        {"background", {300, 150}, face},
        {"grid row +15 from its start", {4, 39}, dark},
        {"to one before its end", {403, 39}, dark},
        {"not before", {3, 39}, face},
        {"nor at its end", {404, 39}, face},
        {"grid row -15", {100, 159}, dark},
        {"grid column 20 Hz from its top", {47, 16}, dark},
        {"to one before its bottom", {47, 205}, dark},
        {"not above", {47, 15}, face},
        {"nor at its bottom", {47, 206}, face},
        {"grid column 16 kHz", {360, 120}, dark},
        {"the sum, two pixels thick, at the bell's bottom", {198, 139}, black},
        {"", {198, 138}, black},
        {"", {198, 140}, face},
        {"", {198, 137}, face},
        {"the grid drawn over the sum", {200, 138}, dark},
        {"band 1 in grey", {298, 103}, dark},
        {"band 2 in grey", {298, 93}, dark},
        {"their sum in black", {298, 97}, black},
        {"", {298, 96}, black},
        {"nothing else in that column", {298, 110}, face},
        {"", {298, 85}, face},
    };
    // Each failure names the feature and its coordinates. Entries with an empty label continue the
    // feature listed above them.
    for (const auto& p : pixels)
        EXPECT_EQ(img.pixel(p.at), p.colour) << p.what << " at " << p.at.x() << "," << p.at.y();

    // The labels' letters stand in the top rows only, cut off at the top.
    for (const auto& [left, width] : {std::pair{32, 26}, std::pair{184, 32}, std::pair{344, 32}}) {
        // Counts the non-background pixels in rows 0 to 11 of each label's columns. More than 20
        // shows that text was drawn, and the row-12 check that follows requires the text to stop
        // there.
        int inked = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = left; x < left + width; ++x)
                inked += img.pixel(x, y) != face;
        EXPECT_GT(inked, 20) << "label at " << left;
        for (int x = left; x < left + width; ++x)
            EXPECT_EQ(img.pixel(x, 12), face) << "label at " << left;
    }
}

// Disabling input must not grey out the drawing: the image taken after setInputEnabled(false) has
// to equal the enabled one pixel for pixel.
TEST_F(EqFormTest, PaintsTheSameWhileDisabled) {
    session.current().EqFreq2 = Hz500;
    session.current().EqGain2 = 12;
    const QImage enabled = picture();
    form->setInputEnabled(false);
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(picture(), enabled);
}

// The read-out follows the pointer without any click. x 196 reads 519 Hz and x 0 reads 8 Hz. The
// gain does not follow y: it is 0 before band 1 is raised, 15 near 500 Hz after, and 0 again at
// the left edge.
TEST_F(EqFormTest, PointerMovesSetTheReadOut) {
    QTest::mouseMove(form.get(), QPoint(196, 50));
    EXPECT_EQ(form->toolTip(), "519 Hz; Gain: 0");
    EXPECT_EQ(accessibleDescription(), "519 Hz; Gain: 0");

    session.current().EqFreq1 = Hz500;
    session.current().EqGain1 = 15;
    QTest::mouseMove(form.get(), QPoint(196, 120));
    EXPECT_EQ(form->toolTip(), "519 Hz; Gain: 15");
    QTest::mouseMove(form.get(), QPoint(0, 120));
    EXPECT_EQ(form->toolTip(), "8 Hz; Gain: 0");
    EXPECT_EQ(accessibleDescription(), "8 Hz; Gain: 0");
}

// A visible, enabled window closes and clears session.EqShown. Once input is disabled, close() is
// refused and the flag stays set.
TEST_F(EqFormTest, CloseBoxHidesTheWindowAndClearsItsFlag) {
    session.EqShown = true;
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(session.EqShown);

    // Shows the window again for the second half, where input is disabled.
    form->setWindowShown(true);
    session.EqShown = true;
    form->setInputEnabled(false);
    EXPECT_FALSE(form->close()) << "a disabled window takes no input";
    EXPECT_TRUE(session.EqShown);
}
