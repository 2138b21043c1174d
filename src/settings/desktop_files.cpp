#include "desktop_files.h"

#include <QDirIterator>
#include <QFile>

#include <stdexcept>

namespace tonevault {

namespace {

const QString DesktopRoot = QStringLiteral(":/tonevault/desktop/");
const QString IconRoot = QStringLiteral(":/tonevault/icons/");

// The resources are compiled into the program: a missing one is a fault of
// the build, reported like any failed command.
QByteArray resource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("The program was built without " + path.toStdString());
    return f.readAll();
}

} // namespace

QByteArray mimePackage() {
    return resource(DesktopRoot + QStringLiteral("tonevault.xml"));
}

QString desktopEntryTemplate() {
    return QString::fromUtf8(resource(DesktopRoot + QStringLiteral("tonevault.desktop.in")));
}

QStringList iconFiles() {
    QStringList files;
    QDirIterator it(IconRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(IconRoot.size());
    files.sort();
    return files;
}

QByteArray iconFile(const QString& relativePath) {
    return resource(IconRoot + relativePath);
}

QStringList programIconResources() {
    QStringList paths;
    for (const QString& file : iconFiles())
        if (file.endsWith(QLatin1String("/apps/tonevault.png")))
            paths << IconRoot + file;
    return paths;
}

} // namespace tonevault
