#include "file_types.h"

#include "desktop_entry.h"
#include "desktop_files.h"
#include "files/file_error.h"
#include "files/safe_file.h"
#include "mimeapps_list.h"
#include "platform/native_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <filesystem>
#include <system_error>

namespace tonevault {

namespace {

namespace fs = std::filesystem;

// mimeapps.list is a short list of lines; one far larger is not one to edit.
constexpr std::size_t MimeAppsLimit = 4 * 1024 * 1024;

QString mimePackagePath(const DesktopFolders& f) {
    return f.dataHome + QStringLiteral("/mime/packages/tonevault.xml");
}

QString desktopEntryPath(const DesktopFolders& f) {
    return f.dataHome + QStringLiteral("/applications/") + DesktopId;
}

QString iconPath(const DesktopFolders& f, const QString& relative) {
    return f.dataHome + QStringLiteral("/icons/") + relative;
}

QString mimeAppsPath(const DesktopFolders& f) {
    return f.configHome + QStringLiteral("/mimeapps.list");
}

const std::vector<std::string>& ourTypes() {
    static const std::vector<std::string> types{PatchMimeType.toStdString(),
                                                BankMimeType.toStdString()};
    return types;
}

void writeFile(const QString& name, std::string_view bytes) {
    const fs::path path = nativePath(name);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        throw FileError(path.parent_path(), ec.message());
    writeFileAtomically(path, bytes);
}

void writeFile(const QString& name, const QByteArray& bytes) {
    writeFile(name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The file's text, or nothing when there is no file.
std::optional<std::string> readMimeApps(const fs::path& path) {
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found)
        return std::nullopt;
    std::string text = readFilePrefix(path, MimeAppsLimit + 1);
    if (text.size() > MimeAppsLimit)
        throw FileError(path, "File too large");
    return text;
}

void refreshCaches(const DesktopFolders& f, const DesktopToolRunner& run) {
    run(QStringLiteral("update-mime-database"), {f.dataHome + QStringLiteral("/mime")});
    run(QStringLiteral("update-desktop-database"),
        {QStringLiteral("-q"), f.dataHome + QStringLiteral("/applications")});
    // An icon cache that is not refreshed hides new icons, but a new one
    // would hide later icons of programs that never refresh it: only one that
    // is already there is kept up to date.
    const QString theme = f.dataHome + QStringLiteral("/icons/hicolor");
    if (QFile::exists(theme + QStringLiteral("/icon-theme.cache")))
        run(QStringLiteral("gtk-update-icon-cache"),
            {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("-t"), theme});
}

} // namespace

DesktopFolders DesktopFolders::forCurrentUser() {
    // A relative path in either variable is invalid and is ignored.
    auto folder = [](const char* variable, const char* fallback) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty() && QDir::isAbsolutePath(value))
            return value;
        return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
    };
    return {folder("XDG_DATA_HOME", ".local/share"), folder("XDG_CONFIG_HOME", ".config")};
}

void runDesktopTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (!tool.waitForStarted())
        return;
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished(5000);
    }
}

void registerFreedesktopFileTypes(const DesktopFolders& f, const QString& program,
                                  const DesktopToolRunner& run) {
    writeFile(mimePackagePath(f), mimePackage());
    writeFile(desktopEntryPath(f), desktopEntryText(desktopEntryTemplate(), program).toUtf8());
    for (const QString& icon : iconFiles())
        writeFile(iconPath(f, icon), iconFile(icon));

    const fs::path mimeApps = nativePath(mimeAppsPath(f));
    const std::string before = readMimeApps(mimeApps).value_or(std::string());
    const std::string after = addDefaultApplication(before, ourTypes(), DesktopId.toStdString());
    if (after != before)
        writeFile(mimeAppsPath(f), after);

    refreshCaches(f, run);
}

void unregisterFreedesktopFileTypes(const DesktopFolders& f, const DesktopToolRunner& run) {
    bool removed = false;
    auto remove = [&](const QString& name) {
        std::error_code ec;
        removed = fs::remove(nativePath(name), ec) || removed;
    };
    remove(mimePackagePath(f));
    remove(desktopEntryPath(f));
    for (const QString& icon : iconFiles())
        remove(iconPath(f, icon));

    try {
        const fs::path mimeApps = nativePath(mimeAppsPath(f));
        if (const std::optional<std::string> before = readMimeApps(mimeApps)) {
            const std::string after =
                removeDefaultApplication(*before, ourTypes(), DesktopId.toStdString());
            if (after != *before) {
                // A file left with nothing in it was made by registering.
                if (after.find_first_not_of(" \t\r\n") == std::string::npos)
                    remove(mimeAppsPath(f));
                else
                    writeFileAtomically(mimeApps, after);
                removed = true;
            }
        }
    } catch (const std::exception&) {
        // Unregistering reports nothing; what could not be undone stays.
    }

    if (removed)
        refreshCaches(f, run);
}

#ifndef Q_OS_WIN

void RegisterFiletypes() {
    registerFreedesktopFileTypes(DesktopFolders::forCurrentUser(),
                                 QCoreApplication::applicationFilePath());
}

void UnregisterFiletypes() {
    unregisterFreedesktopFileTypes(DesktopFolders::forCurrentUser());
}

#endif

} // namespace tonevault
