// Register Filetypes and Unregister Filetypes on Windows: the shell's
// machine-wide file associations under HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
#include "file_types.h"

#include "files/file_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace tonevault {

namespace {

const QString ClassesRoot = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes");

// Sets the default value of one key, creating it, and flushes it, so that a
// value that cannot be written ends the command there.
void setDefault(const QString& key, const QString& value) {
    QSettings classes(ClassesRoot, QSettings::NativeFormat);
    classes.setValue(key + QStringLiteral("/."), value);
    classes.sync();
    if (classes.status() != QSettings::NoError)
        throw FileError(
            std::filesystem::path((ClassesRoot + QLatin1Char('\\') + key).toStdWString()),
            "Access is denied");
}

// The path of the running program, taken afresh for each value.
QString program() {
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

QString openCommand() {
    return QLatin1Char('"') + program() + QStringLiteral("\" \"%1\"");
}

} // namespace

void RegisterFiletypes() {
    setDefault(QStringLiteral(".kt8"), QStringLiteral("Tonevault.Patch"));
    setDefault(QStringLiteral(".kt9"), QStringLiteral("Tonevault.Patch"));
    setDefault(QStringLiteral("Tonevault.Patch"), QStringLiteral("Tonevault Patch"));
    setDefault(QStringLiteral("Tonevault.Patch/DefaultIcon"), program() + QStringLiteral(",2"));
    setDefault(QStringLiteral("Tonevault.Patch/shell/open/command"), openCommand());
    setDefault(QStringLiteral(".ktb"), QStringLiteral("Tonevault.Bank"));
    setDefault(QStringLiteral("Tonevault.Bank"), QStringLiteral("Tonevault Bank"));
    setDefault(QStringLiteral("Tonevault.Bank/DefaultIcon"), program() + QStringLiteral(",1"));
    setDefault(QStringLiteral("Tonevault.Bank/shell/open/command"), openCommand());
}

void UnregisterFiletypes() {
    QSettings classes(ClassesRoot, QSettings::NativeFormat);
    for (const char* key : {".kt8", ".kt9", "Tonevault.Patch", ".ktb", "Tonevault.Bank"})
        classes.remove(QString::fromLatin1(key));
    classes.sync(); // what cannot be deleted is passed over
}

} // namespace tonevault
