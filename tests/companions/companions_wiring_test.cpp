#include "app/companions.h"
#include "fake_dialogs.h"
#include "ui/companions/about_form.h"
#include "ui/companions/eq_form.h"
#include "ui/companions/info_form.h"
#include "ui/main/main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tonevault;

namespace {

// The companions as the editor makes them: after the main window, tied to
// its hooks and buttons.
class CompanionsWiringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        companions.attach(hooks);
        form = std::make_unique<TMainForm>(session, dialogs, hooks);
        companions.create(*form, session);
        session.bank[1].Name.assign("first");
        session.bank[2].Name.assign("second");
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void click(const char* name) {
        QTest::mouseClick(form->findChild<QToolButton*>(name), Qt::LeftButton);
    }
    QString shownName() const { return companions.info()->findChild<QLineEdit*>("Edit1")->text(); }

    Session session;
    FakeDialogs dialogs;
    MainFormHooks hooks;
    Companions companions;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(CompanionsWiringTest, CompanionsAreMadeAsToolWindowsOfTheMainWindow) {
    EXPECT_EQ(companions.info()->parentWidget(), form.get());
    EXPECT_EQ(companions.eq()->parentWidget(), form.get());
    EXPECT_EQ(companions.info()->windowType(), Qt::Tool);
    EXPECT_EQ(companions.eq()->windowType(), Qt::Tool);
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

    // Its own close box clears the flag, so the next click shows it again.
    click("InfoButton");
    EXPECT_EQ(shownName(), "first");
    companions.info()->close();
    EXPECT_FALSE(session.InfoShown);
    click("InfoButton");
    EXPECT_TRUE(companions.info()->isVisible());
}

TEST_F(CompanionsWiringTest, EqButtonShowsAndHidesTheCurve) {
    click("EQButton");
    EXPECT_TRUE(session.EqShown);
    EXPECT_TRUE(companions.eq()->isVisible());
    click("EQButton");
    EXPECT_FALSE(session.EqShown);
    EXPECT_FALSE(companions.eq()->isVisible());

    click("EQButton");
    companions.eq()->close();
    EXPECT_FALSE(session.EqShown);
    click("EQButton");
    EXPECT_TRUE(companions.eq()->isVisible());
}

TEST_F(CompanionsWiringTest, AboutBlocksTheOtherWindowsUntilItCloses) {
    click("EQButton"); // EQ shown, Info hidden: both are blocked
    form->findChild<QAction*>("About1")->trigger();
    EXPECT_TRUE(companions.about()->isVisible());
    EXPECT_TRUE(companions.about()->isEnabled());
    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(companions.eq()->isEnabled());
    EXPECT_FALSE(companions.info()->isEnabled());
    EXPECT_TRUE(companions.eq()->isVisible()) << "still shown";

    click("InfoButton");
    EXPECT_FALSE(session.InfoShown) << "the main window takes no clicks";

    companions.about()->close();
    EXPECT_FALSE(companions.about()->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(companions.eq()->isEnabled());
    EXPECT_TRUE(companions.info()->isEnabled());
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
