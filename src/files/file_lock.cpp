#include "file_lock.h"

#include "file_error.h"
#include "safe_file.h"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tonevault {

WriteLock::WriteLock(WriteLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lockFile_(std::move(other.lockFile_)) {}

WriteLock& WriteLock::operator=(WriteLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        lockFile_ = std::move(other.lockFile_);
    }
    return *this;
}

WriteLock::~WriteLock() {
    release();
}

#ifdef _WIN32

// Windows refuses to replace a file another program holds open for writing;
// no lock file is kept there.
void WriteLock::release() {}

WriteLock lockForWriting(const std::filesystem::path&, std::chrono::milliseconds) {
    return {};
}

#else

void WriteLock::release() {
    if (fd_ < 0)
        return;
    // Removed while still locked: a writer that opened this lock file and
    // waits for it sees, once it has it, that the name is gone, and takes a
    // new one; so only one writer at a time holds the lock that the name
    // stands for.
    ::unlink(lockFile_.c_str());
    ::close(fd_);
    fd_ = -1;
}

namespace {

int openLockFile(const std::filesystem::path& lockFile) {
    constexpr int Flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(lockFile.c_str(), Flags | O_CREAT, 0644);
    // Another user's lock file in a shared folder may refuse O_CREAT; it can
    // still be locked.
    if (fd < 0 && (errno == EACCES || errno == EPERM))
        fd = ::open(lockFile.c_str(), Flags);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the name still stands for the file that `fd` locked.
bool stillNamed(int fd, const std::filesystem::path& lockFile) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(lockFile.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

WriteLock lockForWriting(const std::filesystem::path& path, std::chrono::milliseconds wait) {
    const std::filesystem::path target = saveTarget(path);
    std::filesystem::path lockFile = target;
    lockFile.replace_filename("." + target.filename().native() + ".lock");

    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const int fd = openLockFile(lockFile);
        if (fd < 0)
            return {};
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                break;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                ::close(fd);
                return {};
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(fd);
                throw FileError(path, "locked by another process");
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
        if (stillNamed(fd, lockFile))
            return WriteLock(fd, lockFile);
        // The writer before released it and removed the name: try the file
        // that stands for the lock now.
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline)
            throw FileError(path, "locked by another process");
    }
}

#endif

} // namespace tonevault
