#include "app/application.h"
#include "fake_dialogs.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace tonevault {
FakeDialogs& applicationDialogs();
}

using namespace tonevault;

TEST(Application, ShowsAnErrorThatEscapesACommandAndCarriesOn) {
    FakeDialogs& dialogs = applicationDialogs();
    dialogs.errors.clear();
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        throw std::runtime_error("Disk full: /tmp/bank.ktb");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2) << "the program carries on after the first error";
    EXPECT_EQ(dialogs.errors,
              (QStringList{"Disk full: /tmp/bank.ktb", "Disk full: /tmp/bank.ktb"}));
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
