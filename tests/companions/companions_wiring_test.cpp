#include "app/companions.h"
#include "fake_dialogs.h"
#include "paint_counter.h"
#include "qt_print.h"
#include "ui/companions/about_form.h"
#include "ui/companions/eq_form.h"
#include "ui/companions/info_form.h"
#include "ui/main/copy_form.h"
#include "ui/main/main_form.h"
#include "ui/main/value_box.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>

using namespace tonevault;

namespace {

// The companions as the editor makes them: after the main window, which
// drives them.
class CompanionsWiringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TMainForm>(session, dialogs);
        companions.create(*form, session);
        session.bank[1].Name.assign("first");
        session.bank[2].Name.assign("second");
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void click(const char* name) {
        QTest::mouseClick(form->findChild<QToolButton*>(name), Qt::LeftButton);
    }
    QLineEdit* infoBox(const char* name) const {
        return companions.info()->findChild<QLineEdit*>(name);
    }
    QPlainTextEdit* memo() const { return companions.info()->findChild<QPlainTextEdit*>("Memo1"); }
    QString shownName() const { return infoBox("Edit1")->text(); }

    Session session;
    FakeDialogs dialogs;
    Companions companions; // outlives the main window, which uses its windows
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(CompanionsWiringTest, CompanionsAreMadeAsToolWindowsOfTheMainWindow) {
    for (QWidget* w :
         {static_cast<QWidget*>(companions.info()), static_cast<QWidget*>(companions.eq())}) {
        // Children of the main window, so that they close with it; but not
        // kept above it: a click on the main window raises it over them.
        EXPECT_EQ(w->parentWidget(), form.get()) << w->objectName().toStdString();
        EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint) << w->objectName().toStdString();
#if !defined(Q_OS_WIN)
        // A Qt tool window is made transient for its owner on X11, which a
        // window manager keeps above the owner.
        EXPECT_EQ(w->windowType(), Qt::Window) << w->objectName().toStdString();
#endif
        EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint) << w->objectName().toStdString();
        EXPECT_FALSE(w->windowFlags() &
                     (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
            << w->objectName().toStdString();
    }
    // About stays enabled while it disables the main window, so it is not
    // the main window's child; it never keeps the program running.
    EXPECT_EQ(companions.about()->parentWidget(), nullptr);
    EXPECT_FALSE(companions.about()->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(companions.info()->isVisible());
    EXPECT_FALSE(companions.eq()->isVisible());
}

TEST_F(CompanionsWiringTest, InfoButtonShowsTheWindowAndBrowsingRefillsIt) {
    click("InfoButton");
    EXPECT_TRUE(session.InfoShown);
    EXPECT_TRUE(companions.info()->isVisible());
    EXPECT_EQ(shownName(), "first");

    click("ValueUpButton");
    EXPECT_EQ(shownName(), "second");

    click("InfoButton");
    EXPECT_FALSE(session.InfoShown);
    EXPECT_FALSE(companions.info()->isVisible());
    click("ValueDownButton");
    EXPECT_EQ(shownName(), "second") << "a hidden window is not refilled";

    // The handler itself follows the flag, however it is reached.
    form->InfoButtonClick();
    EXPECT_TRUE(companions.info()->isVisible());
    EXPECT_EQ(shownName(), "first");
    // Its own close box clears the flag, so the next click shows it again.
    companions.info()->close();
    EXPECT_FALSE(session.InfoShown);
    click("InfoButton");
    EXPECT_TRUE(companions.info()->isVisible());
    EXPECT_TRUE(session.InfoShown);
}

TEST_F(CompanionsWiringTest, EqButtonShowsAndHidesTheCurve) {
    click("EQButton");
    EXPECT_TRUE(session.EqShown);
    EXPECT_TRUE(companions.eq()->isVisible());
    click("EQButton");
    EXPECT_FALSE(session.EqShown);
    EXPECT_FALSE(companions.eq()->isVisible());

    form->EQButtonClick();
    EXPECT_TRUE(companions.eq()->isVisible());
    companions.eq()->close();
    EXPECT_FALSE(session.EqShown);
    click("EQButton");
    EXPECT_TRUE(companions.eq()->isVisible());
    EXPECT_TRUE(session.EqShown);
}

TEST_F(CompanionsWiringTest, AnEditFillsTheInfoWindowAndKeepsWhatIsTypedUntilCancel) {
    session.bank[2].Notes[0].assign("second's notes");
    // Hidden while browsing, the window still shows slot 1.
    click("InfoButton");
    click("InfoButton");
    click("ValueUpButton");
    EXPECT_EQ(shownName(), "first");

    // Entering the edit fills it from slot 2, shown or not, editable.
    click("EditButton");
    click("InfoButton");
    EXPECT_EQ(shownName(), "second");
    EXPECT_EQ(memo()->toPlainText(), "second's notes");
    EXPECT_FALSE(infoBox("Edit1")->isReadOnly());
    EXPECT_FALSE(memo()->isReadOnly());

    infoBox("Edit1")->end(false);
    QTest::keyClicks(infoBox("Edit1"), " typed");
    memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo(), ", more");
    // A value step redraws the panel but leaves what is typed, also across
    // hiding and showing the window.
    click("ValueUpButton");
    EXPECT_EQ(form->valueBox(1, 1)->text(), "On");
    click("InfoButton");
    click("InfoButton");
    EXPECT_EQ(shownName(), "second typed");
    EXPECT_EQ(memo()->toPlainText(), "second's notes, more");

    // Cancel puts the record's texts back, read-only.
    click("EditButton");
    EXPECT_EQ(shownName(), "second");
    EXPECT_EQ(memo()->toPlainText(), "second's notes");
    EXPECT_TRUE(infoBox("Edit1")->isReadOnly());
    EXPECT_TRUE(memo()->isReadOnly());
    EXPECT_EQ(session.bank[2].Name.text(), "second");
}

TEST_F(CompanionsWiringTest, StoreTakesTheInfoWindowsTextsWithTheMemoLinesAsDisplayed) {
    click("InfoButton");
    click("EditButton");
    infoBox("Edit1")->selectAll();
    QTest::keyClicks(infoBox("Edit1"), "Lead");
    QTest::keyClicks(infoBox("Edit2"), "Sam Player");
    memo()->clear();
    // One paragraph of words, wider than the memo, then an unbroken word that
    // is wider too: the memo wraps both, and Store takes its lines as shown.
    QString paragraph;
    for (int i = 1; i <= 16; ++i)
        paragraph += QString("word%1 ").arg(i, 2, 10, QLatin1Char('0'));
    paragraph = paragraph.trimmed(); // 16 words of 6: 111 characters
    const QString unbroken(90, QLatin1Char('x'));
    QTest::keyClicks(memo(), paragraph);
    QTest::keyClick(memo(), Qt::Key_Return);
    QTest::keyClicks(memo(), unbroken);

    const std::vector<std::string> shown = companions.info()->texts().lines;
    ASSERT_EQ(shown.size(), 4u) << "each paragraph shown as two lines";
    const std::size_t wrapAt = shown[2].size(); // where the memo breaks a word
    ASSERT_GT(wrapAt, 61u);
    ASSERT_LT(wrapAt, 90u);

    click("StoreButton");
    const PatchRecord& rec = session.bank[1];
    EXPECT_EQ(rec.Name.text(), "Lead");
    EXPECT_EQ(rec.Author.text(), "Sam Player");
    // Words break at the last blank within 61 columns; the line the memo
    // broke inside the long word is broken hard at 61, and what is left of
    // it goes in front of the memo's next line, one blank between.
    const std::string words = paragraph.toStdString();
    EXPECT_EQ(rec.Notes[0].text(), words.substr(0, 55)); // word01 .. word08
    EXPECT_EQ(rec.Notes[1].text().substr(0, 6), "word09");
    EXPECT_EQ(rec.Notes[1].text().substr(rec.Notes[1].text().size() - 6), "word16");
    EXPECT_EQ(rec.Notes[2].text(), std::string(61, 'x'));
    EXPECT_EQ(rec.Notes[3].text(),
              std::string(wrapAt - 61, 'x') + ' ' + std::string(90 - wrapAt, 'x'));
    EXPECT_EQ(rec.Notes[4].text(), "");

    // The window shows what was stored, read-only.
    EXPECT_FALSE(session.EditMode);
    EXPECT_TRUE(memo()->isReadOnly());
    EXPECT_EQ(memo()->toPlainText().split('\n').at(2), QString(61, QLatin1Char('x')));
}

TEST_F(CompanionsWiringTest, AboutAndCopyBlockTheOtherWindowsUntilTheyClose) {
    const struct {
        const char* what;
        std::function<void()> open;
        QWidget* dialog;
        std::function<void()> close;
    } ways[] = {
        {"About...", [this] { form->findChild<QAction*>("About1")->trigger(); }, companions.about(),
         [this] { companions.about()->close(); }},
        {"Copy... (Ctrl+C)",
         [this] { QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier); }, form->copyForm(),
         [this] { QTest::keyClick(form->copyForm(), Qt::Key_Escape); }},
    };
    click("EQButton"); // EQ shown, Info hidden: both are blocked
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        way.open();
        QWidget* dialog = way.dialog;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->isEnabled());
        EXPECT_FALSE(form->isEnabled());
        EXPECT_FALSE(companions.eq()->isEnabled());
        EXPECT_FALSE(companions.info()->isEnabled());

        click("InfoButton");
        EXPECT_FALSE(session.InfoShown) << "the main window takes no clicks";
        EXPECT_FALSE(companions.eq()->close()) << "nor the EQ window its close box";
        EXPECT_TRUE(companions.eq()->isVisible()) << "still shown";
        EXPECT_TRUE(session.EqShown);

        way.close();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(form->isEnabled());
        EXPECT_TRUE(companions.eq()->isEnabled());
        EXPECT_TRUE(companions.info()->isEnabled());
    }
    EXPECT_TRUE(companions.eq()->close());
    EXPECT_FALSE(session.EqShown);
}

TEST_F(CompanionsWiringTest, EqStepsRepaintTheCurveOnlyWithTheCursorInTheEqColumn) {
    click("EQButton");
    TEQForm* eq = companions.eq();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(eq));
    PaintCounter counter;
    counter.watch(eq);
    auto paintsAfter = [&](const char* button) {
        QApplication::processEvents();
        counter.paints.clear();
        click(button);
        QApplication::processEvents();
        return counter.paints[eq->objectName()];
    };
    const QImage flat = eq->grab().toImage();

    click("EditButton");
    for (const char* move :
         {"ParamRightButton", "ParamRightButton", "ParamRightButton", "ParamDownButton"})
        click(move); // (4,2): the first band's gain
    EXPECT_GT(paintsAfter("ValueUpButton"), 0);
    EXPECT_GT(paintsAfter("ValueUpButton"), 0);
    EXPECT_EQ(session.current().EqGain1, 2);
    EXPECT_NE(eq->grab().toImage(), flat) << "the curve follows the gain";

    click("ParamLeftButton"); // (3,2)
    EXPECT_EQ(paintsAfter("ValueUpButton"), 0) << "nothing of the EQ can change here";
    // Cancel puts the gain back and repaints, whatever the column.
    EXPECT_GT(paintsAfter("EditButton"), 0);
    EXPECT_EQ(eq->grab().toImage(), flat);
}

TEST_F(CompanionsWiringTest, ClosingTheMainWindowEndsTheProgramWithCompanionsOpen) {
    click("InfoButton");
    click("EQButton");
    bool lastClosed = false;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, form.get(),
                     [&] { lastClosed = true; });
    // Only a running event loop ends; the guard stops a loop that would not.
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
    guard.start(10000);
    QApplication::exec();
    EXPECT_TRUE(lastClosed);
    EXPECT_TRUE(guard.isActive()) << "the loop ended because the last window closed";
}
