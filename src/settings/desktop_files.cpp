#include "desktop_files.h"

#include <QDir>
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

QList<IconResource> programIconResources() {
    // One folder a size ("48x48"); a look at each is cheaper than walking
    // every icon, which the window system's first question would wait for.
    QList<IconResource> icons;
    const QString theme = IconRoot + QStringLiteral("hicolor/");
    for (const QString& folder : QDir(theme).entryList(QDir::Dirs, QDir::Name)) {
        const QString path = theme + folder + QStringLiteral("/apps/tonevault.png");
        const int size = folder.section(QLatin1Char('x'), 0, 0).toInt();
        if (size > 0 && QFile::exists(path))
            icons.push_back({path, size});
    }
    return icons;
}

} // namespace tonevault
