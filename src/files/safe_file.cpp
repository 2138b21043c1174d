#include "safe_file.h"

#include "file_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <sys/stat.h>
#else
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

namespace tonevault {

namespace {

constexpr const char* NotRegularFile = "Not a regular file";
// A tag carries a path or a short word; anything longer is not one of ours.
constexpr std::size_t TagLimit = std::size_t{64} * 1024;

// A name in the target's own folder, so the final rename never crosses file
// systems, and hidden, so a file manager does not show it while it exists.
std::filesystem::path temporaryName(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    std::filesystem::path leaf(".");
    leaf += target.filename();
    leaf += ".tmp" + std::to_string(salt) + "-" + std::to_string(counter++);
    std::filesystem::path name = target;
    name.replace_filename(leaf);
    return name;
}

#ifdef _WIN32

std::string systemReason(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

std::string errnoReason(int error) {
    return std::generic_category().message(error);
}

struct FileCloser {
    explicit FileCloser(std::FILE* file) : f(file) {}
    std::FILE* f;
    std::FILE* handle() const { return f; }
    ~FileCloser() {
        if (f)
            std::fclose(f);
    }
    // Closes what it holds once: never copied or moved.
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    FileCloser(FileCloser&&) = delete;
    FileCloser& operator=(FileCloser&&) = delete;
};

std::FILE* openForReading(const std::filesystem::path& path, std::uintmax_t& size) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec)
        throw FileError(path, ec.message());
    if (status.type() != std::filesystem::file_type::regular)
        throw FileError(path, NotRegularFile);
    std::FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        throw FileError(path, errnoReason(errno));
    struct _stat64 st {};
    size = _fstat64(_fileno(f), &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
    return f;
}

std::size_t readSome(const std::filesystem::path& path, std::FILE* f, char* buffer,
                     std::size_t size) {
    const std::size_t n = std::fread(buffer, 1, size, f);
    if (n == 0 && std::ferror(f))
        throw FileError(path, errnoReason(errno));
    return n;
}

#else

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

struct FileCloser {
    explicit FileCloser(int handle) : fd(handle) {}
    int fd;
    int handle() const { return fd; }
    ~FileCloser() {
        if (fd >= 0)
            ::close(fd);
    }
    // Closes what it holds once: never copied or moved.
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    FileCloser(FileCloser&&) = delete;
    FileCloser& operator=(FileCloser&&) = delete;
};

// One look-up of the path: it is opened without waiting (a FIFO would
// otherwise block until a writer came) and without becoming the controlling
// terminal, and what was opened is checked before anything is read, so a
// folder, FIFO or device is refused and never read. Checking the open file
// itself leaves no moment in which the path could change between a check and
// the open.
int openForReading(const std::filesystem::path& path, std::uintmax_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // A folder or device the user may not open is still named for what
        // it is.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            throw FileError(path, NotRegularFile);
        throw FileError(path, systemReason(error));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(path, NotRegularFile);
    }
    size = static_cast<std::uintmax_t>(st.st_size);
    return fd;
}

std::size_t readSome(const std::filesystem::path& path, int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw FileError(path, systemReason(errno));
    }
}

#endif

// Reads into `buffer` until it is full or the file ends; `offset` bytes of
// the file were read before. The size the file had when it was opened tells
// where it ends, so a whole file usually takes one read. A file that reports
// no size (as some system files do) is read until the system says it ended.
template <typename Handle>
std::size_t fill(const std::filesystem::path& path, Handle handle, std::uintmax_t size,
                 std::size_t offset, char* buffer, std::size_t room) {
    std::size_t got = 0;
    while (got < room) {
        const std::size_t want = room - got;
        const std::size_t n = readSome(path, handle, buffer + got, want);
        if (n == 0)
            break;
        got += n;
        if (n < want && size > 0 && offset + got >= size)
            break;
    }
    return got;
}

} // namespace

std::string readFilePrefix(const std::filesystem::path& path, std::size_t limit) {
    std::uintmax_t size = 0;
    FileCloser file{openForReading(path, size)};
    // One byte more than the file holds, so a file that grew since it was
    // opened is noticed; then doubling, up to the limit.
    std::string bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1, limit)), '\0');
    std::size_t got = fill(path, file.handle(), size, 0, bytes.data(), bytes.size());
    while (got == bytes.size() && bytes.size() < limit) {
        bytes.resize(std::min(limit, std::max<std::size_t>(bytes.size() * 2, 4096)));
        got += fill(path, file.handle(), size, got, bytes.data() + got, bytes.size() - got);
    }
    bytes.resize(got);
    return bytes;
}

std::size_t readFileInto(const std::filesystem::path& path, std::span<char> buffer) {
    std::uintmax_t size = 0;
    FileCloser file{openForReading(path, size)};
    return fill(path, file.handle(), size, 0, buffer.data(), buffer.size());
}

#ifdef _WIN32

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const AtomicWrite& how) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (!how.replace)
            return false;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            throw FileError(path, NotRegularFile);
        // Keep the user's protection: replacing by rename would get around it.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            throw FileError(path, systemReason(ERROR_ACCESS_DENIED));
    }
    const std::filesystem::path temp = temporaryName(path);
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw FileError(path, systemReason(GetLastError()));
    auto fail = [&](DWORD error) {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        DeleteFileW(temp.c_str());
        throw FileError(path, systemReason(error));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data() + done, want, &written, nullptr))
            fail(GetLastError());
        done += written;
    }
    if (how.durable && !FlushFileBuffers(h))
        fail(GetLastError());
    if (!CloseHandle(h)) {
        h = INVALID_HANDLE_VALUE;
        fail(GetLastError());
    }
    h = INVALID_HANDLE_VALUE;
    if (how.tag) {
        // An alternate data stream moves with the file when it is renamed.
        std::filesystem::path stream = temp;
        stream += ":" + how.tag->name;
        HANDLE s = CreateFileW(stream.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (s != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(s, how.tag->value.data(), static_cast<DWORD>(how.tag->value.size()), &written,
                      nullptr);
            CloseHandle(s);
        }
    }
    DWORD flags = how.replace ? MOVEFILE_REPLACE_EXISTING : 0;
    if (how.durable)
        flags |= MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExW(temp.c_str(), path.c_str(), flags)) {
        const DWORD error = GetLastError();
        if (!how.replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
            DeleteFileW(temp.c_str());
            return false;
        }
        fail(error);
    }
    return true;
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    writeFileAtomically(path, bytes, AtomicWrite{});
}

std::filesystem::path saveTarget(const std::filesystem::path& path) {
    return path;
}

// Each rename is written through on its own; there is no folder to sync.
void writeFilesAtomically(const std::vector<FileContent>& files) {
    for (const FileContent& f : files)
        writeFileAtomically(f.path, f.bytes);
}

std::optional<std::string> readFileTag(const std::filesystem::path& path, const std::string& name) {
    std::filesystem::path stream = path;
    stream += ":" + name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return std::nullopt;
    try {
        return readFilePrefix(stream, TagLimit);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

#else

namespace {

// A target checked and resolved, and the temporary file that will replace it.
struct PendingWrite {
    std::filesystem::path path;   // as the caller named it, for messages
    std::filesystem::path target; // what the rename replaces
    std::filesystem::path temp;
};

// What is there must be a regular file the user may write.
std::filesystem::path checkedTarget(const std::filesystem::path& path, struct stat& st,
                                    bool& exists) {
    std::filesystem::path target = saveTarget(path);
    exists = false;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw FileError(path, NotRegularFile);
        // A rename would replace a read-only file as easily as any other; the
        // user's protection is kept by refusing what could not be written in
        // place.
        if (::access(target.c_str(), W_OK) != 0)
            throw FileError(path, systemReason(errno));
        exists = true;
    } else if (errno != ENOENT) {
        throw FileError(path, systemReason(errno));
    }
    return target;
}

// Writes `bytes` to a new temporary file beside the target and makes them
// durable. On failure nothing is left behind.
PendingWrite writeTemporary(const std::filesystem::path& path, std::string_view bytes,
                            const AtomicWrite& how = {}) {
    struct stat st {};
    bool exists = false;
    PendingWrite w{path, checkedTarget(path, st, exists), {}};

    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        w.temp = temporaryName(w.target);
        fd = ::open(w.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw FileError(path, systemReason(errno));

    auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(w.temp.c_str());
        throw FileError(path, systemReason(error));
    };
    if (exists) {
        // The replacement keeps the old file's permissions and, where allowed,
        // its owner.
        if (::fchmod(fd, st.st_mode & 07777) != 0) {
            // not fatal: the content is what the user asked to save
        }
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // only the owner or root may give a file away
        }
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
#ifdef __linux__
    if (how.tag) {
        const std::string name = "user." + how.tag->name;
        if (::fsetxattr(fd, name.c_str(), how.tag->value.data(), how.tag->value.size(), 0) != 0) {
            // a file system without extended attributes: the file goes without
        }
    }
#endif
    if (how.durable && ::fsync(fd) != 0)
        fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        fail(errno);
    return w;
}

void commit(const PendingWrite& w) {
    if (::rename(w.temp.c_str(), w.target.c_str()) != 0) {
        const int error = errno;
        ::unlink(w.temp.c_str());
        throw FileError(w.path, systemReason(error));
    }
}

// Puts the file in place only where nothing is: a hard link fails when the
// name is taken, even by another process an instant before, where a rename
// would replace it. Returns false when the name was taken.
bool commitNew(const PendingWrite& w) {
    bool placed = ::link(w.temp.c_str(), w.target.c_str()) == 0;
    const int error = errno;
    if (!placed && error != EEXIST) {
        // A file system without hard links: look, then rename.
        struct stat st {};
        if (::lstat(w.target.c_str(), &st) != 0 && errno == ENOENT) {
            commit(w);
            return true;
        }
    }
    ::unlink(w.temp.c_str());
    return placed;
}

std::filesystem::path folderOf(const PendingWrite& w) {
    std::filesystem::path folder = w.target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Makes the renames in a folder durable; a failure here loses nothing.
void syncFolder(const std::filesystem::path& folder) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        if (::fsync(dirFd) != 0) {
            // the data itself is already on disk
        }
        ::close(dirFd);
    }
}

} // namespace

std::filesystem::path saveTarget(const std::filesystem::path& path) {
    // Followed one link at a time, as the system does, so that every link on
    // the way is held to the rule of the folder it lies in.
    constexpr int MaxLinks = 40;
    std::filesystem::path current = path;
    for (int links = 0; links < MaxLinks; ++links) {
        struct stat link {};
        // A link to nothing (or to what cannot be looked at) is replaced
        // itself by the save, as is a name that is no link.
        if (::lstat(current.c_str(), &link) != 0)
            return path;
        if (!S_ISLNK(link.st_mode))
            return current;
        std::filesystem::path folder = current.parent_path();
        if (folder.empty())
            folder = ".";
        struct stat dir {};
        if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
            (dir.st_mode & S_IWOTH) && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid)
            throw FileError(path, "Symbolic link in a shared folder belongs to another user; "
                                  "not followed");
        std::string to(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : PATH_MAX) + 1,
                       '\0');
        const ssize_t n = ::readlink(current.c_str(), to.data(), to.size());
        if (n < 0 || static_cast<std::size_t>(n) >= to.size())
            return path;
        to.resize(static_cast<std::size_t>(n));
        const std::filesystem::path next(to);
        // A relative link is read from its own folder; the folder part is
        // joined as written, for the system to resolve as it would.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return path; // a loop of links: the save reports it
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    writeFileAtomically(path, bytes, AtomicWrite{});
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const AtomicWrite& how) {
    if (!how.replace) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0)
            return false;
        if (errno != ENOENT)
            throw FileError(path, systemReason(errno));
    }
    const PendingWrite w = writeTemporary(path, bytes, how);
    if (how.replace)
        commit(w);
    else if (!commitNew(w))
        return false;
    if (how.durable)
        syncFolder(folderOf(w));
    return true;
}

void writeFilesAtomically(const std::vector<FileContent>& files) {
    std::vector<PendingWrite> pending;
    pending.reserve(files.size());
    // Temporary files from here on are still to be renamed (a failed commit
    // removes its own).
    std::size_t firstLeft = 0;
    try {
        for (const FileContent& f : files)
            pending.push_back(writeTemporary(f.path, f.bytes));
        while (firstLeft < pending.size()) {
            const PendingWrite& w = pending[firstLeft++];
            commit(w);
        }
    } catch (...) {
        for (std::size_t i = firstLeft; i < pending.size(); ++i)
            ::unlink(pending[i].temp.c_str());
        throw;
    }
    std::vector<std::filesystem::path> folders;
    for (const PendingWrite& w : pending)
        if (std::find(folders.begin(), folders.end(), folderOf(w)) == folders.end())
            folders.push_back(folderOf(w));
    for (const std::filesystem::path& folder : folders)
        syncFolder(folder);
}

std::optional<std::string> readFileTag(const std::filesystem::path& path, const std::string& name) {
#ifdef __linux__
    const std::string attribute = "user." + name;
    std::string value(256, '\0');
    for (;;) {
        const ssize_t n = ::getxattr(path.c_str(), attribute.c_str(), value.data(), value.size());
        if (n >= 0) {
            value.resize(static_cast<std::size_t>(n));
            return value;
        }
        if (errno != ERANGE || value.size() >= TagLimit)
            return std::nullopt;
        value.resize(TagLimit);
    }
#else
    (void)path;
    (void)name;
    return std::nullopt;
#endif
}

#endif

} // namespace tonevault
