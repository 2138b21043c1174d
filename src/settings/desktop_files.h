#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tonevault {

// The desktop files built into the program, the same ones the install rules
// put under share/.

// The file types, as a shared-mime-info package.
QByteArray mimePackage();
// The desktop entry with its Exec line's program left as a placeholder.
QString desktopEntryTemplate();
// The icons as paths below an icon folder ("hicolor/48x48/apps/tonevault.png"),
// sorted; iconFile() gives one's content.
QStringList iconFiles();
QByteArray iconFile(const QString& relativePath);
// The program icon's PNG files, as resource paths for a QIcon, each with its
// width and height in pixels, known from its folder's name without reading it.
struct IconResource {
    QString path;
    int size = 0;
};
QList<IconResource> programIconResources();

inline const QString PatchMimeType = QStringLiteral("application/x-tonevault-patch");
inline const QString BankMimeType = QStringLiteral("application/x-tonevault-bank");
inline const QString DesktopId = QStringLiteral("tonevault.desktop");

} // namespace tonevault
