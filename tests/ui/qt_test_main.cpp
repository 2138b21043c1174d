// One application object for the whole GUI suite, made before any test runs:
// the program's own, so that its general error handler is under test too.
#include "app/application.h"
#include "fake_dialogs.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace tonevault {
FakeDialogs& applicationDialogs() {
    static FakeDialogs dialogs;
    return dialogs;
}
} // namespace tonevault

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    tonevault::Application app(argc, argv, tonevault::applicationDialogs());
    return RUN_ALL_TESTS();
}
