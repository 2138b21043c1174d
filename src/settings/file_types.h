#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tonevault {

// The menu commands Register Filetypes and Unregister Filetypes for the
// running program and the current user's desktop. Register asks and reports
// nothing when it succeeds; a file it cannot write ends it with a FileError
// naming the file and the reason, and what was written before stays.
// Unregister never fails and never reports.
void RegisterFiletypes();
void UnregisterFiletypes();

// The freedesktop.org side, with its folders and tools given, for tests.

// The per-user folders of the desktop's data and configuration.
struct DesktopFolders {
    QString dataHome;   // $XDG_DATA_HOME, or ~/.local/share
    QString configHome; // $XDG_CONFIG_HOME, or ~/.config

    static DesktopFolders forCurrentUser();
};

// Runs one of the desktop's cache tools. A tool that is missing, fails or
// hangs is no error: the caches are the desktop's own and it can rebuild them.
using DesktopToolRunner = std::function<void(const QString& program, const QStringList& arguments)>;
void runDesktopTool(const QString& program, const QStringList& arguments);

// Writes, replacing what is there: the MIME package, the icons, the desktop
// entry starting `program`, and the program as both types' default
// application in mimeapps.list; then refreshes the caches.
void registerFreedesktopFileTypes(const DesktopFolders& folders, const QString& program,
                                  const DesktopToolRunner& run = runDesktopTool);

// Removes exactly what registering writes, ignoring what is missing or
// cannot be removed, and refreshes the caches when it removed anything.
void unregisterFreedesktopFileTypes(const DesktopFolders& folders,
                                    const DesktopToolRunner& run = runDesktopTool);

} // namespace tonevault
