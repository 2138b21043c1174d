#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tonevault {

// Replaces the file at `path` with `bytes`: written to a temporary file in
// the same folder, flushed, then renamed over the target. On failure throws
// FileError, the old file is intact and no temporary file is left behind.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads at most `limit` bytes of a regular file. A folder, FIFO or device is
// refused with a FileError before anything is read, so nothing blocks or
// runs forever.
std::string readFilePrefix(const std::filesystem::path& path, std::size_t limit);

// Hands a regular file to `sink` in pieces, from the start, until the file
// ends or `sink` returns false; refuses what is not a regular file as
// readFilePrefix does. Lets a reader that stops early (after a number of
// lines) keep only what it needs in memory.
void readFileChunks(const std::filesystem::path& path,
                    const std::function<bool(std::string_view)>& sink);

} // namespace tonevault
