// The settings suite runs with a core application (QSettings and QProcess
// want one) and with private desktop folders, so that no test reads or
// writes the settings, file types or caches of the user running it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(variable, QFile::encodeName(home.filePath(QString::fromLatin1(variable))));
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
