#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tonevault {

// Replaces the file at `path` with `bytes`: written to a temporary file in
// the same folder, flushed, then renamed over the target. On failure throws
// FileError, the old file is intact and no temporary file is left behind.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads at most `limit` bytes of a regular file into one buffer sized from
// the file's size. A folder, FIFO or device is refused with a FileError
// before anything is read, so nothing blocks or runs forever.
std::string readFilePrefix(const std::filesystem::path& path, std::size_t limit);

// Reads the start of a regular file into `buffer`, as far as the buffer and
// the file go, and returns how many bytes were read; refuses what is not a
// regular file as readFilePrefix does.
std::size_t readFileInto(const std::filesystem::path& path, std::span<char> buffer);

} // namespace tonevault
