#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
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

// The per-user folders of the desktop's data and configuration, and the
// system's data folders, where an installed program's entry lives.
struct DesktopFolders {
    QString dataHome;       // $XDG_DATA_HOME, or ~/.local/share
    QString configHome;     // $XDG_CONFIG_HOME, or ~/.config
    QStringList dataDirs{}; // $XDG_DATA_DIRS, or /usr/local/share and /usr/share

    static DesktopFolders forCurrentUser();
};

// Runs one of the desktop's cache tools. A tool that is missing, fails or
// hangs is no error: the caches are the desktop's own and it can rebuild them.
using DesktopToolRunner = std::function<void(const QString& program, const QStringList& arguments)>;
void runDesktopTool(const QString& program, const QStringList& arguments);

// Writes, replacing what is there: the MIME package, the icons, the desktop
// entry starting `program`, and the program as both types' default
// application in mimeapps.list; then refreshes the caches. `program` is the
// path as the file system spells it; one that a desktop entry cannot hold
// (not UTF-8, or with a control character other than a tab or a line end)
// is refused with a FileError naming it and why, and nothing is written.
//
// A program installed system-wide (at PREFIX/bin, with PREFIX/share one of
// the data folders and its tonevault.desktop there) has its entry, types and
// icons from its package: then only the default application is set, to that
// entry, and a copy for the user that an earlier Register wrote (which would
// hide it) is removed. Nothing is left that points at the program once the
// package is gone.
void registerProgramFileTypes(const DesktopFolders& folders, const std::filesystem::path& program,
                              const DesktopToolRunner& run = runDesktopTool);
// The same for a program named as a dialog names a file.
void registerFreedesktopFileTypes(const DesktopFolders& folders, const QString& program,
                                  const DesktopToolRunner& run = runDesktopTool);

// Removes exactly what registering writes, either way, ignoring what is
// missing or cannot be removed, and refreshes the caches when it removed
// anything.
void unregisterFreedesktopFileTypes(const DesktopFolders& folders,
                                    const DesktopToolRunner& run = runDesktopTool);

} // namespace tonevault
