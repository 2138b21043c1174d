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
#include <QStringDecoder>

#include <filesystem>
#include <system_error>

namespace tonevault {

namespace {

namespace fs = std::filesystem;

// mimeapps.list is a short list of lines; one far larger is not one to edit.
constexpr std::size_t MimeAppsLimit = std::size_t{4} * 1024 * 1024;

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

// The program's path as text for its desktop entry, which is UTF-8 and holds
// no control characters but the escaped tab and line ends. A path that
// cannot be written there is refused, rather than an entry written that
// starts nothing.
QString programForEntry(const fs::path& program) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(program.native());
#else
    const std::string& bytes = program.native();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArray::fromStdString(bytes));
    if (utf8.hasError())
        throw FileError(program, "Not registered: the program's path is not UTF-8, which a "
                                 "desktop entry cannot hold");
    for (const char c : bytes)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
            c == '\x7f')
            throw FileError(program, "Not registered: the program's path holds a control "
                                     "character, which a desktop entry cannot hold");
    return text;
#endif
}

// True when the program runs from where a package put it: PREFIX/bin, with
// PREFIX/share one of the system's data folders and its entry there.
bool installedSystemWide(const DesktopFolders& f, const fs::path& program) {
    const fs::path share = program.parent_path().parent_path() / "share";
    for (const QString& dir : f.dataDirs) {
        const fs::path data = nativePath(dir);
        std::error_code ec;
        if (fs::is_regular_file(data / "applications" / nativePath(DesktopId), ec) &&
            fs::equivalent(share, data, ec))
            return true;
    }
    return false;
}

// Removes the files Register writes for the user, passing over what is
// missing or cannot be removed; true when it removed any.
bool removeUserCopies(const DesktopFolders& f) {
    bool removed = false;
    auto remove = [&](const QString& name) {
        std::error_code ec;
        removed = fs::remove(nativePath(name), ec) || removed;
    };
    remove(mimePackagePath(f));
    remove(desktopEntryPath(f));
    for (const QString& icon : iconFiles())
        remove(iconPath(f, icon));
    return removed;
}

void addDefaultToMimeApps(const DesktopFolders& f) {
    const fs::path mimeApps = nativePath(mimeAppsPath(f));
    const std::string before = readMimeApps(mimeApps).value_or(std::string());
    const std::string after = addDefaultApplication(before, ourTypes(), DesktopId.toStdString());
    if (after != before)
        writeFile(mimeAppsPath(f), after);
}

} // namespace

DesktopFolders DesktopFolders::forCurrentUser() {
    // A relative path in either variable is invalid and is ignored.
    auto folder = [](const char* variable, const char* fallback) {
        QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty() && QDir::isAbsolutePath(value))
            return value;
        return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
    };
    QStringList dataDirs;
    for (const QString& dir :
         qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dataDirs << dir;
    if (dataDirs.isEmpty())
        dataDirs = QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return {folder("XDG_DATA_HOME", ".local/share"), folder("XDG_CONFIG_HOME", ".config"),
            dataDirs};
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

void registerProgramFileTypes(const DesktopFolders& f, const fs::path& program,
                              const DesktopToolRunner& run) {
    if (installedSystemWide(f, program)) {
        const bool removed = removeUserCopies(f);
        addDefaultToMimeApps(f);
        if (removed)
            refreshCaches(f, run);
        return;
    }
    const QString entry = desktopEntryText(desktopEntryTemplate(), programForEntry(program));
    writeFile(mimePackagePath(f), mimePackage());
    writeFile(desktopEntryPath(f), entry.toUtf8());
    for (const QString& icon : iconFiles())
        writeFile(iconPath(f, icon), iconFile(icon));
    addDefaultToMimeApps(f);
    refreshCaches(f, run);
}

void registerFreedesktopFileTypes(const DesktopFolders& f, const QString& program,
                                  const DesktopToolRunner& run) {
    registerProgramFileTypes(f, nativePath(program), run);
}

void unregisterFreedesktopFileTypes(const DesktopFolders& f, const DesktopToolRunner& run) {
    bool removed = removeUserCopies(f);
    auto remove = [&](const QString& name) {
        std::error_code ec;
        removed = fs::remove(nativePath(name), ec) || removed;
    };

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

namespace {

// The running program's path as its bytes: Qt's own answer is text, in
// which a name that is not UTF-8 has already lost its bytes.
fs::path runningProgram() {
#ifdef Q_OS_LINUX
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // A program replaced since it started (rebuilt, upgraded) reads as
    // "PATH (deleted)"; Qt knows to take that apart.
    if (!ec && self.is_absolute() && fs::exists(self, ec))
        return self;
#endif
    return nativePath(QCoreApplication::applicationFilePath());
}

} // namespace

void RegisterFiletypes() {
    registerProgramFileTypes(DesktopFolders::forCurrentUser(), runningProgram());
}

void UnregisterFiletypes() {
    unregisterFreedesktopFileTypes(DesktopFolders::forCurrentUser());
}

#endif

} // namespace tonevault
