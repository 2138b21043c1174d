#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tonevault {

// Replaces the file at `path` with `bytes`: written to a temporary file in
// the same folder, flushed, then renamed over the target. On failure throws
// FileError, the old file is intact and no temporary file is left behind.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The file a save to `path` replaces: the file a symbolic link points to,
// where the link may be followed, else `path` itself. In a folder that is
// sticky and writable by everyone (/tmp), a link is followed only where the
// system would follow it for open(): when it belongs to the user or to the
// folder's owner; any other is refused with FileError, since another user
// may have planted it to turn the save onto a file of theirs choosing.
std::filesystem::path saveTarget(const std::filesystem::path& path);

// A short text kept with a file but outside its bytes: an extended attribute
// ("user." + name) on POSIX, an alternate data stream on Windows. Where the
// file system keeps none, it is left out without a word, so it may only
// carry what a reader can do without.
struct FileTag {
    std::string name;
    std::string value;
};

// How writeFileAtomically's variant below saves.
struct AtomicWrite {
    // false: a file already at the path is left alone and the call returns
    // false, also when another process made it an instant before.
    bool replace = true;
    // false: no flush to the disk. A reader still sees the old file or the
    // new one whole, but after a power cut the new one may be lost; for
    // copies rewritten on every change, where that flush would cost more
    // than the copy is worth.
    bool durable = true;
    std::optional<FileTag> tag; // set on the file before it appears
};

// writeFileAtomically with choices; returns false only when `replace` is off
// and the path was taken. Throws FileError as writeFileAtomically does.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const AtomicWrite& how);

// The tag of that name on a file, or nothing when it has none or the file
// system keeps none.
std::optional<std::string> readFileTag(const std::filesystem::path& path, const std::string& name);

struct FileContent {
    std::filesystem::path path;
    std::string bytes;
};

// Replaces several files as writeFileAtomically does each, with one sync of
// each folder instead of one per file: every temporary file is written and
// flushed first, then all are renamed, then each folder is synced once. Each
// file appears whole or not at all. When a write fails, no target has been
// touched; when a rename fails, the files before it are already replaced.
// Throws FileError naming the file that failed; no temporary file is left.
void writeFilesAtomically(const std::vector<FileContent>& files);

// Reads at most `limit` bytes of a regular file into one buffer sized from
// the file's size. A folder, FIFO or device is refused with a FileError
// before anything is read, so nothing blocks or runs forever.
std::string readFilePrefix(const std::filesystem::path& path, std::size_t limit);

// Reads the start of a regular file into `buffer`, as far as the buffer and
// the file go, and returns how many bytes were read; refuses what is not a
// regular file as readFilePrefix does.
std::size_t readFileInto(const std::filesystem::path& path, std::span<char> buffer);

} // namespace tonevault
