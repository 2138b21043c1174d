#include "app/application.h"
#include "fake_dialogs.h"
#include "ui/main/command_guard.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace tonevault {
FakeDialogs& applicationDialogs();
}

using namespace tonevault;

// The last resort: an exception that a handler let through into the event
// dispatch still gets its error box, and is counted. A plain event to a plain
// object stands in for the handler here: through a widget's mouse handling
// the same throw would leak Qt's own objects, which is why no handler of the
// program lets one through.
TEST(Application, ShowsAnErrorThatEscapesItsCommandAndCarriesOn) {
    struct Throwing : QObject {
        int events = 0;
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            ++events;
            throw std::runtime_error("Disk full: /tmp/bank.ktb");
        }
    } receiver;
    FakeDialogs& dialogs = applicationDialogs();
    dialogs.errors.clear();
    auto* app = static_cast<Application*>(QCoreApplication::instance());
    const int pastBefore = app->exceptionsPastTheirCommand();
    QEvent first(QEvent::User);
    QEvent second(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &first));
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &second));
    EXPECT_EQ(receiver.events, 2) << "the program carries on after the first error";
    EXPECT_EQ(dialogs.errors,
              (QStringList{"Disk full: /tmp/bank.ktb", "Disk full: /tmp/bank.ktb"}));
    EXPECT_EQ(app->exceptionsPastTheirCommand(), pastBefore + 2);
}

// A command run through the guard hands its exception to the same handler
// and returns normally.
TEST(Application, CommandsHandTheirErrorsToTheGeneralHandler) {
    FakeDialogs& dialogs = applicationDialogs();
    dialogs.errors.clear();
    int after = 0;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, guarded([&] {
        throw std::runtime_error("No space left on device: /tmp/x.kt9");
    }));
    QObject::connect(&button, &QPushButton::clicked, [&] { ++after; });
    auto* app = static_cast<Application*>(QCoreApplication::instance());
    const int pastBefore = app->exceptionsPastTheirCommand();
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(dialogs.errors, QStringList{"No space left on device: /tmp/x.kt9"});
    EXPECT_EQ(after, 1) << "the click's other slots still run";
    EXPECT_EQ(app->exceptionsPastTheirCommand(), pastBefore);
    EXPECT_NO_THROW(runCommand([] { throw 42; }));
    EXPECT_EQ(dialogs.errors.back(), "Unknown error");
}

TEST(Application, GuardsStartUpSteps) {
    FakeDialogs& dialogs = applicationDialogs();
    dialogs.errors.clear();
    auto* app = static_cast<Application*>(QCoreApplication::instance());
    EXPECT_TRUE(app->runStep([] {}));
    EXPECT_FALSE(app->runStep([] { throw std::runtime_error("File not found: x"); }));
    EXPECT_EQ(dialogs.errors, QStringList{"File not found: x"});
    EXPECT_EQ(QApplication::applicationDisplayName(), "Tonevault");
}

TEST(Application, SetsNoDisplayNameOfItsOwn) {
    // With one, Qt would add " — Tonevault" to the captions of the Info, EQ
    // and Copy windows; the name alone serves the message boxes' title.
    EXPECT_EQ(QApplication::applicationName(), "Tonevault");
    QApplication::setApplicationName(QStringLiteral("Renamed"));
    EXPECT_EQ(QApplication::applicationDisplayName(), "Renamed") << "follows the name";
    QApplication::setApplicationName(QStringLiteral("Tonevault"));
}
