#pragma once

#include <chrono>
#include <filesystem>
#include <utility>

namespace tonevault {

// How long a writer waits for another one to finish with the same file.
inline constexpr std::chrono::milliseconds WriteLockWait{5000};

// An advisory lock on a file that is about to be rewritten, held from before
// the file is read until after the new one is in place, so that two writers
// of the same file (tonevault-cli commands, the editor's Save) take turns
// and each keeps the other's change.
//
// The lock is a hidden file ".NAME.lock" beside the file the save replaces,
// locked with flock(). The save replaces the file itself by a rename, so the
// file's own inode could not carry the lock. The lock file is removed when
// the lock is released; one left behind by a program that died holds no
// lock (the system drops a dead process's locks) and is removed by the next
// writer. Other programs that do not take the lock are not held back.
class WriteLock {
  public:
    WriteLock() = default;
    WriteLock(WriteLock&& other) noexcept;
    WriteLock& operator=(WriteLock&& other) noexcept;
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    ~WriteLock();

    // False where no lock could be made (see lockForWriting).
    bool held() const { return fd_ >= 0; }
    void release();

  private:
    friend WriteLock lockForWriting(const std::filesystem::path& path,
                                    std::chrono::milliseconds wait);
    WriteLock(int fd, std::filesystem::path lockFile) : fd_(fd), lockFile_(std::move(lockFile)) {}

    int fd_ = -1;
    std::filesystem::path lockFile_;
};

// Takes the lock for rewriting `path` (through a symbolic link, for the file
// a save would replace), waiting up to `wait` for another writer to finish;
// then throws FileError(path, "locked by another process"). Where no lock
// file can be made (the folder is missing, read-only or not the user's to
// write), the lock is not held and the save itself reports why it cannot
// write there. Throws FileError for a symbolic link a save would not follow.
WriteLock lockForWriting(const std::filesystem::path& path,
                         std::chrono::milliseconds wait = WriteLockWait);

} // namespace tonevault
